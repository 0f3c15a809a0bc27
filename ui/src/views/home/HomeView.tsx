import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { invoke, listen } from "../../bridge";
import type { LastEvent } from "../../commands";
import type { HomeViewProps } from "../types";
import "./home.css";
import { countEntries, dayHeading, localDate, noteOf } from "./home_text";
import { LastEventPanel } from "./LastEventPanel";
import { LogPanel } from "./LogPanel";
import { ProjectCard } from "./ProjectCard";
import { useCaptured } from "./useCaptured";
import { useManualTrigger } from "./useManualTrigger";
import { WatchPanel } from "./WatchPanel";

/**
 * What the user sees first: the watch switch, a card per watched project with today's count,
 * "Log now" (unless the manual trigger is turned off in the settings), and the last captured
 * event.
 */
export function HomeView({ folders, selected, onSelect, onManage }: HomeViewProps) {
  const [watching, setWatching] = useState<boolean | null>(null);
  const [watchBusy, setWatchBusy] = useState(false);
  const [lastEvent, setLastEvent] = useState<LastEvent | null>(null);
  const [beat, setBeat] = useState(0);
  const [counts, setCounts] = useState<Record<string, number> | null>(null);
  const [hint, setHint] = useState("");
  const [capturing, setCapturing] = useState<Record<string, boolean>>({});
  const [captured, markCaptured] = useCaptured();
  const [error, setError] = useState<string | null>(null);
  const [today, setToday] = useState(() => new Date());
  const manualTrigger = useManualTrigger();

  const foldersRef = useRef(folders);
  foldersRef.current = folders;
  const hintRef = useRef(hint);
  hintRef.current = hint;
  const countGeneration = useRef(0);

  // Counts answer out of order when captures come quickly; only the newest count is shown.
  const recount = useCallback(() => {
    const now = new Date();
    setToday(now);
    const mine = ++countGeneration.current;
    countEntries(foldersRef.current, localDate(now), (project, date) =>
      invoke("list_sessions", { project, date }),
    ).then((c) => {
      if (mine === countGeneration.current) setCounts(c);
    });
  }, []);

  useEffect(() => {
    let live = true;
    invoke("get_watch_state", {}).then(
      (s) => live && setWatching(s === "watching"),
      () => live && setWatching(false),
    );
    invoke("get_last_event", {}).then(
      (e) => live && setLastEvent(e ?? null),
      () => {},
    );
    recount();
    const unsubscribe = listen("qtpd://capture", (event) => {
      setLastEvent(event);
      setBeat((b) => b + 1);
      recount();
    });
    // The tray starts and stops watching too: coming back to the window shows what holds now.
    const onFocus = () => {
      invoke("get_watch_state", {}).then(
        (s) => live && setWatching(s === "watching"),
        () => undefined,
      );
    };
    window.addEventListener("focus", onFocus);
    return () => {
      live = false;
      unsubscribe();
      window.removeEventListener("focus", onFocus);
    };
  }, [folders, recount]);

  const toggleWatching = useCallback(async () => {
    if (watching === null) return;
    setError(null);
    setWatchBusy(true);
    try {
      if (watching) {
        await invoke("stop_watching", {});
        setWatching(false);
      } else {
        await invoke("start_watching", {});
        setWatching(true);
      }
    } catch (e) {
      setError(String(e));
      // A start can fail for some projects and still watch the others: show what the core does.
      await invoke("get_watch_state", {}).then(
        (s) => setWatching(s === "watching"),
        () => undefined,
      );
    } finally {
      setWatchBusy(false);
    }
  }, [watching]);

  const capture = useCallback(
    async (project: string) => {
      if (project === "") return;
      setError(null);
      setCapturing((c) => ({ ...c, [project]: true }));
      try {
        await invoke("manual_capture", { project, note: noteOf(hintRef.current) });
        setHint("");
        markCaptured(project);
        recount();
      } catch (e) {
        setError(String(e));
      } finally {
        setCapturing((c) => {
          const next = { ...c };
          delete next[project];
          return next;
        });
      }
    },
    [markCaptured, recount],
  );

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
        onToggle={toggleWatching}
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
          onHint={setHint}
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
