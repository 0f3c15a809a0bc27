import { useEffect, useState } from "preact/hooks";
import { invoke, listen } from "./bridge";
import type { LastEvent, WatchState } from "./commands";

/** What the page shows until its views arrive: the watch state and the last capture. */
export function App() {
  const [state, setState] = useState<WatchState | null>(null);
  const [last, setLast] = useState<LastEvent | null>(null);

  useEffect(() => {
    invoke("get_watch_state", {}).then(setState, () => setState(null));
    invoke("get_last_event", {}).then(setLast, () => setLast(null));
    return listen("qtpd://capture", (event) => setLast(event));
  }, []);

  return (
    <main>
      <WatchIndicator state={state} />
      <p class="last-event" id="last-event">
        {last ? `${last.project}: ${last.detail}` : "No capture yet"}
      </p>
    </main>
  );
}

export interface WatchIndicatorProps {
  state: WatchState | null;
}

/** A dot and a word: grey and "Idle", or red and "Watching". */
export function WatchIndicator({ state }: WatchIndicatorProps) {
  const watching = state === "watching";
  return (
    <div
      id="watch-state"
      data-state={state ?? "unknown"}
      class={`watch-indicator${watching ? " watch-indicator--watching" : ""}`}
    >
      <span class="watch-indicator__dot" />
      <span>{state === null ? "…" : watching ? "Watching" : "Idle"}</span>
    </div>
  );
}
