import { FolderCog, Play, Square } from "lucide-preact";
import { watchStatusText } from "./home_text";

export interface WatchPanelProps {
  /** The watch state; null until the core has answered. */
  watching: boolean | null;
  folderCount: number;
  busy: boolean;
  /** Changes with every capture: the dot beats once for each. */
  beat: number;
  onToggle(): void;
  onManage(): void;
}

/** The watch switch with its status, and the way to the settings view's project list. */
export function WatchPanel({
  watching,
  folderCount,
  busy,
  beat,
  onToggle,
  onManage,
}: WatchPanelProps) {
  const state = watching === null ? "unknown" : watching ? "watching" : "idle";
  return (
    <section class="panel home-watch" aria-label="Watching">
      {watching ? (
        <button
          type="button"
          id="watch-toggle"
          class="btn btn-outline"
          disabled={busy}
          onClick={onToggle}
        >
          <Square size={14} stroke-width={2.5} />
          Stop watching
        </button>
      ) : (
        <button
          type="button"
          id="watch-toggle"
          class="btn btn-primary"
          disabled={busy || watching === null}
          onClick={onToggle}
        >
          <Play size={14} stroke-width={2.5} />
          Start watching
        </button>
      )}
      <span id="watch-state" class="home-watch__status" data-state={state}>
        {/* A new key for each beat starts the dot's one pulse again. */}
        <span key={beat} class={`dot${watching ? " dot-on pulse-once" : ""}`} />
        <span class="home-watch__text">
          {watching === null ? "…" : watchStatusText(watching, folderCount)}
        </span>
      </span>
      <button type="button" class="btn btn-quiet home-watch__manage" onClick={onManage}>
        <FolderCog size={15} />
        Manage projects
      </button>
    </section>
  );
}
