import { afterEach, describe, expect, it, vi } from "vitest";
import type { LastEvent } from "../../commands";
import { fakeCore } from "../../lib/fake_core";
import type { Invoke } from "../../lib/invoke";
import { createHomeStore, kCapturedMs } from "./home_store";

const kFolders = [
  { name: "api", path: "/code/api" },
  { name: "web", path: "/code/web" },
];
const kEvent: LastEvent = {
  timestamp: "2026-07-04T23:59:58+02:00",
  kind: "manual",
  detail: "note",
  project: "web",
};
const sessions = (project: string, date: string) =>
  `list_sessions ${JSON.stringify({ project, date })}`;
/** What a count of both projects on `date` asks. */
const count = (date: string) => [sessions("api", date), sessions("web", date)];

/** Everything a home store is handed, with a clock set by hand and events sent by hand. */
function sources(invoke: Invoke) {
  let listener: ((e: LastEvent) => void) | null = null;
  const s = {
    invoke,
    clock: new Date(2026, 6, 4, 23, 59),
    focus: new EventTarget(),
    onCapture(fn: (e: LastEvent) => void) {
      listener = fn;
      return () => {
        listener = null;
      };
    },
    now: () => s.clock,
    /** Sends a capture event; false when nobody listens. */
    send(e: LastEvent) {
      listener?.(e);
      return listener !== null;
    },
  };
  return s;
}

/** Lets the fake core's answers arrive. */
const settle = () => new Promise((r) => setTimeout(r, 0));

/**
 * A home store shown for the two folders, its opening answers arrived, its calls forgotten. The
 * core answers from `answers`, which a test may change on the way.
 */
async function opened(more: Record<string, unknown> = {}) {
  const answers: Record<string, unknown> = {
    "get_manual_trigger {}": true,
    "get_watch_state {}": "idle",
    "get_last_event {}": null,
    [sessions("api", "2026-07-04")]: [{ entryCount: 2 }],
    [sessions("web", "2026-07-04")]: [{ entryCount: 1 }, { entryCount: 4 }],
    [sessions("api", "2026-07-05")]: [],
    [sessions("web", "2026-07-05")]: [{ entryCount: 1 }],
    ...more,
  };
  const core = fakeCore(answers);
  const src = sources(core.invoke);
  const home = createHomeStore(src);
  const close = home.open();
  const hide = home.show(kFolders);
  await settle();
  core.calls.length = 0;
  return { home, src, answers, calls: core.calls, close, hide };
}

describe("home store: the capture event", () => {
  it("shows the event, beats once and counts again, on the day the clock says now", async () => {
    const { home, src, calls } = await opened();
    expect(home.get().counts).toEqual({ api: 2, web: 5 });
    // The event comes just after midnight: the count is of the new day.
    src.clock = new Date(2026, 6, 5, 0, 0, 1);
    expect(src.send(kEvent)).toBe(true);
    await settle();
    expect(calls).toEqual(count("2026-07-05"));
    expect(home.get()).toMatchObject({ lastEvent: kEvent, beat: 1, counts: { api: 0, web: 1 } });
    expect(home.get().today).toBe(src.clock);
    src.send({ ...kEvent, kind: "file-change" });
    expect(home.get().beat).toBe(2);
  });

  it("is no longer followed once the view has moved on, nor the window's focus", async () => {
    const { src, calls, hide } = await opened();
    hide();
    expect(src.send(kEvent)).toBe(false);
    src.focus.dispatchEvent(new Event("focus"));
    await settle();
    expect(calls).toEqual([]);
  });

  it("drops the answers to an earlier showing that come after the next one's", async () => {
    const pending: { key: string; answer(value: unknown): void }[] = [];
    const invoke = ((name: string, args: object) =>
      new Promise((resolve) => {
        pending.push({ key: `${name} ${JSON.stringify(args)}`, answer: resolve });
      })) as Invoke;
    const home = createHomeStore(sources(invoke));
    const hide = home.show(kFolders);
    hide();
    home.show(kFolders.slice(0, 1));
    const api = sessions("api", "2026-07-04");
    expect(pending.map((p) => p.key)).toEqual([
      ...["get_watch_state {}", "get_last_event {}", api, sessions("web", "2026-07-04")],
      ...["get_watch_state {}", "get_last_event {}", api],
    ]);
    const answer = (i: number, value: unknown) => pending[i]!.answer(value);
    answer(4, "watching");
    answer(5, null);
    answer(6, [{ entryCount: 7 }]);
    await settle();
    answer(0, "idle");
    answer(1, kEvent);
    answer(2, [{ entryCount: 1 }]);
    answer(3, [{ entryCount: 1 }]);
    await settle();
    expect(home.get()).toMatchObject({ watching: true, lastEvent: null, counts: { api: 7 } });
  });
});

describe("home store: the watch switch", () => {
  const cases: {
    name: string;
    state: string;
    answers: Record<string, unknown>;
    calls: string[];
    watching: boolean;
    error: string | null;
  }[] = [
    {
      name: "starts watching",
      state: "idle",
      answers: { "start_watching {}": null },
      calls: ["start_watching {}"],
      watching: true,
      error: null,
    },
    {
      name: "stops watching",
      state: "watching",
      answers: { "stop_watching {}": null },
      calls: ["stop_watching {}"],
      watching: false,
      error: null,
    },
    {
      name: "after a start that failed for one project, shows that the others are watched",
      state: "idle",
      answers: { "start_watching {}": new Error("api: No such file or directory") },
      calls: ["start_watching {}", "get_watch_state {}"],
      watching: true,
      error: "api: No such file or directory",
    },
    {
      name: "after a failed stop whose state cannot be read either, keeps what it showed",
      state: "watching",
      answers: {
        "stop_watching {}": new Error("The watcher does not answer"),
        "get_watch_state {}": new Error("gone"),
      },
      calls: ["stop_watching {}", "get_watch_state {}"],
      watching: true,
      error: "The watcher does not answer",
    },
  ];
  it.each(cases)("$name", async (c) => {
    const { home, answers, calls } = await opened({ "get_watch_state {}": c.state });
    // After the opening read, a read of the watch state says what the core does now.
    Object.assign(answers, { "get_watch_state {}": "watching" }, c.answers);
    const busy: boolean[] = [];
    home.subscribe(() => busy.push(home.get().watchBusy));
    await home.toggleWatching();
    expect(calls).toEqual(c.calls);
    expect(busy[0]).toBe(true);
    expect(home.get()).toMatchObject({ watching: c.watching, watchBusy: false, error: c.error });
  });

  it("does nothing before the core has said whether it watches", async () => {
    const core = fakeCore({});
    const home = createHomeStore(sources(core.invoke));
    await home.toggleWatching();
    expect(core.calls).toEqual([]);
  });
});

describe("home store: Log now", () => {
  afterEach(() => {
    vi.useRealTimers();
  });
  const capture = (project: string, note: string | null) =>
    `manual_capture ${JSON.stringify({ project, note })}`;

  it.each([
    { hint: "  the login loop ", note: "the login loop" },
    { hint: "   ", note: null },
  ])("sends $hint as $note, then reads Captured for a while and counts again", async (c) => {
    const { home, calls } = await opened({ [capture("api", c.note)]: null });
    vi.useFakeTimers();
    home.setHint(c.hint);
    const done = home.capture("api");
    expect(home.get().capturing).toEqual({ api: true });
    await done;
    expect(calls).toEqual([capture("api", c.note), ...count("2026-07-04")]);
    expect(home.get()).toMatchObject({ hint: "", capturing: {}, captured: { api: true } });
    vi.advanceTimersByTime(kCapturedMs - 1);
    expect(home.get().captured).toEqual({ api: true });
    vi.advanceTimersByTime(1);
    expect(home.get().captured).toEqual({});
  });

  it("keeps the hint and says why when the capture fails", async () => {
    const { home, calls } = await opened({
      [capture("web", "why")]: new Error("web is not a watched project"),
    });
    home.setHint("why");
    await home.capture("web");
    expect(calls).toEqual([capture("web", "why")]);
    expect(home.get()).toMatchObject({
      hint: "why",
      capturing: {},
      captured: {},
      error: "web is not a watched project",
    });
  });

  it("forgets the Captured marks when the view goes", async () => {
    const { home, close } = await opened({ [capture("api", null)]: null });
    vi.useFakeTimers();
    await home.capture("api");
    close();
    expect(vi.getTimerCount()).toBe(0);
  });
});
