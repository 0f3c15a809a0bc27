import { useEffect, useState } from "preact/hooks";
import { invoke, listen } from "../../bridge";
import { useStore } from "../../lib/store";
import type { HomeViewProps } from "../types";
import "./home.css";
import { dayHeading, localDate } from "./home_text";
import { createHomeStore, type HomeSources } from "./home_store";
import { LastEventPanel } from "./LastEventPanel";
import { LogPanel } from "./LogPanel";
import { ProjectCard } from "./ProjectCard";
import { WatchPanel } from "./WatchPanel";

/** The window's bridge, its capture event and its focus, and the clock. */
function windowSources(): HomeSources {
  return {
    invoke,
    onCapture: (fn) => listen("qtpd://capture", fn),
    focus: window,
    now: () => new Date(),
  };
}

/**
 * What the user sees first: the watch switch, a card per watched project with today's count,
 * "Log now" (unless the manual trigger is turned off in the settings), and the last captured
 * event. Its state and the commands that change it live in the home store; this draws them.
 */
export function HomeView({ folders, selected, onSelect, onManage }: HomeViewProps) {
  const [home] = useState(() => createHomeStore(windowSources()));
  const {
    watching,
    watchBusy,
    beat,
    counts,
    hint,
    capturing,
    captured,
    lastEvent,
    error,
    today,
    manualTrigger,
  } = useStore(home);
  useEffect(() => home.open(), [home]);
  useEffect(() => home.show(folders), [home, folders]);
  const capture = (project: string) => void home.capture(project);

  return (
    <div class="home" id="home">
      <header class="home__header">
        <div>
          <p class="eyebrow">Today</p>
          <h1 class="home__title">{dayHeading(today)}</h1>
        </div>
        <span class="home__date mono">{localDate(today)}</span>
      </header>

      <WatchPanel
        watching={watching}
        folderCount={folders.length}
        busy={watchBusy}
        beat={beat}
        onToggle={() => void home.toggleWatching()}
        onManage={onManage}
      />

      <section class="home__cards" aria-label="Projects">
        {folders.map((folder) => (
          <ProjectCard
            key={folder.path}
            folder={folder}
            selected={folder.name === selected}
            watching={watching === true}
            count={counts ? (counts[folder.name] ?? 0) : null}
            capturing={capturing[folder.name] === true}
            captured={captured[folder.name] === true}
            onSelect={() => onSelect(folder.name)}
            onLog={manualTrigger ? () => capture(folder.name) : undefined}
          />
        ))}
      </section>

      {manualTrigger && (
        <LogPanel
          project={selected}
          hint={hint}
          captured={captured[selected] === true}
          busy={capturing[selected] === true}
          onHint={home.setHint}
          onLog={() => capture(selected)}
        />
      )}

      <LastEventPanel event={lastEvent} />

      <div role="status">
        {error !== null && (
          <p class="error-line home__error" id="home-error">
            {error}
          </p>
        )}
      </div>
    </div>
  );
}
