// The home view's state and what changes it: the watch state and its switch, today's counts, the
// last capture event, "Log now" with its hint, and the last failure. The view draws what this
// store holds and calls its actions; where the core's answers and events come from is handed in,
// so the transitions run without a window.
import type { LastEvent, WatchedProject } from "../../commands";
import type { Invoke } from "../../lib/invoke";
import { createStore, type ReadableStore } from "../../lib/store";
import { createLatest } from "../../lib/useLatest";
import { countEntries, localDate, noteOf } from "./home_text";

/** How long "Captured" replaces "Log now" after a capture. */
export const kCapturedMs = 2000;

export interface HomeState {
  /** The watch state; null until the core has answered. */
  watching: boolean | null;
  /** A start or stop of watching is on its way. */
  watchBusy: boolean;
  lastEvent: LastEvent | null;
  /** Counts the capture events: the watch dot beats once for each. */
  beat: number;
  /** Today's entries of each project by name; null until counted. */
  counts: Record<string, number> | null;
  /** The note "Log now" sends with the capture. */
  hint: string;
  /** The projects whose capture is on its way. */
  capturing: Record<string, boolean>;
  /** The projects whose "Log now" reads "Captured" right now. */
  captured: Record<string, boolean>;
  error: string | null;
  /** When the view last looked at the clock: the day it shows. */
  today: Date;
  /** Whether the view offers capturing by hand, as the settings file says. */
  manualTrigger: boolean;
}

/** Where the home view's answers and events come from. */
export interface HomeSources {
  invoke: Invoke;
  /** Calls `fn` with every capture event; returns the unsubscribe function. */
  onCapture(fn: (event: LastEvent) => void): () => void;
  /** Where the window's "focus" arrives: the tray starts and stops watching too. */
  focus: Pick<EventTarget, "addEventListener" | "removeEventListener">;
  now(): Date;
}

export interface HomeStore extends ReadableStore<HomeState> {
  /** The view opened: reads the manual trigger. Returns what the view calls when it goes. */
  open(): () => void;
  /**
   * Shows `folders`: reads the watch state and the last event, counts today's entries, and
   * follows the capture events and the window's focus until the returned function is called.
   */
  show(folders: readonly WatchedProject[]): () => void;
  setHint(hint: string): void;
  toggleWatching(): Promise<void>;
  /** "Log now" for `project`, with the hint as its note. */
  capture(project: string): Promise<void>;
}

function without(set: Record<string, boolean>, key: string): Record<string, boolean> {
  const next = { ...set };
  delete next[key];
  return next;
}

export function createHomeStore(sources: HomeSources): HomeStore {
  const { invoke, now } = sources;
  const store = createStore<HomeState>({
    watching: null,
    watchBusy: false,
    lastEvent: null,
    beat: 0,
    counts: null,
    hint: "",
    capturing: {},
    captured: {},
    error: null,
    today: now(),
    // Until the answer arrives, and when the question fails, the controls stay: the setting is
    // on unless the user turned it off.
    manualTrigger: true,
  });
  const { get, set } = store;
  let folders: readonly WatchedProject[] = [];
  // Answers to an earlier showing (or to a view that has gone) are dropped.
  let showing = 0;
  let gone = false;
  // Counts answer out of order when captures come quickly; only the newest count is shown.
  const counts = createLatest();
  const capturedTimers = new Map<string, ReturnType<typeof setTimeout>>();

  const readWatchState = (onError: () => void, live: () => boolean = () => true) =>
    invoke("get_watch_state", {}).then(
      (s) => {
        if (live()) set({ watching: s === "watching" });
      },
      () => {
        if (live()) onError();
      },
    );

  const recount = () => {
    const today = now();
    set({ today });
    void counts.run(
      countEntries(folders, localDate(today), (project, date) =>
        invoke("list_sessions", { project, date }),
      ),
      (c) => set({ counts: c }),
    );
  };

  /** "Captured" on the project's buttons for a while (a second mark restarts its time). */
  const markCaptured = (project: string) => {
    const earlier = capturedTimers.get(project);
    if (earlier !== undefined) clearTimeout(earlier);
    set((s) => ({ captured: { ...s.captured, [project]: true } }));
    capturedTimers.set(
      project,
      setTimeout(() => {
        capturedTimers.delete(project);
        set((s) => ({ captured: without(s.captured, project) }));
      }, kCapturedMs),
    );
  };

  return {
    get,
    subscribe: store.subscribe,
    open() {
      invoke("get_manual_trigger", {}).then(
        (value) => {
          if (!gone) set({ manualTrigger: value });
        },
        () => {},
      );
      return () => {
        gone = true;
        showing += 1;
        counts.cancel();
        for (const t of capturedTimers.values()) clearTimeout(t);
        capturedTimers.clear();
      };
    },
    show(next) {
      folders = next;
      const mine = ++showing;
      const live = () => mine === showing;
      void readWatchState(() => set({ watching: false }), live);
      invoke("get_last_event", {}).then(
        (e) => {
          if (live()) set({ lastEvent: e ?? null });
        },
        () => {},
      );
      recount();
      const unsubscribe = sources.onCapture((event) => {
        set((s) => ({ lastEvent: event, beat: s.beat + 1 }));
        recount();
      });
      const onFocus = () => void readWatchState(() => undefined, live);
      sources.focus.addEventListener("focus", onFocus);
      return () => {
        if (mine === showing) showing += 1;
        unsubscribe();
        sources.focus.removeEventListener("focus", onFocus);
      };
    },
    setHint(hint) {
      set({ hint });
    },
    async toggleWatching() {
      const { watching } = get();
      if (watching === null) return;
      set({ error: null, watchBusy: true });
      try {
        if (watching) {
          await invoke("stop_watching", {});
          set({ watching: false });
        } else {
          await invoke("start_watching", {});
          set({ watching: true });
        }
      } catch (e) {
        set({ error: String(e) });
        // A start can fail for some projects and still watch the others: show what the core does.
        await readWatchState(() => undefined);
      } finally {
        set({ watchBusy: false });
      }
    },
    async capture(project) {
      if (project === "") return;
      set((s) => ({ error: null, capturing: { ...s.capturing, [project]: true } }));
      try {
        await invoke("manual_capture", { project, note: noteOf(get().hint) });
        set({ hint: "" });
        markCaptured(project);
        recount();
      } catch (e) {
        set({ error: String(e) });
      } finally {
        set((s) => ({ capturing: without(s.capturing, project) }));
      }
    },
  };
}
