// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { fakeWindowCore, settle, type Answer } from "../../lib/fake_window";
import { kEventName } from "../../bridge";
import { HomeView } from "./HomeView";

const kFolders = [
  { name: "api", path: "/code/api" },
  { name: "web", path: "/code/web" },
];

describe("HomeView and the manual trigger", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });

  const logNowButtons = () =>
    [...root.querySelectorAll("button")].filter((b) => b.textContent === "Log now").length;

  const cases: { name: string; manual: Answer; buttons: number; hint: boolean }[] = [
    { name: "on: a Log now per card and the panel", manual: () => true, buttons: 3, hint: true },
    { name: "off: no Log now anywhere", manual: () => false, buttons: 0, hint: false },
    {
      name: "unreadable: the controls stay",
      manual: () => Promise.reject("settings unreadable"),
      buttons: 3,
      hint: true,
    },
  ];
  for (const c of cases) {
    it(c.name, async () => {
      fakeWindowCore({
        get_manual_trigger: c.manual,
        get_watch_state: () => "idle",
        get_last_event: () => null,
        list_sessions: () => [{ entryCount: 2 }],
      });
      act(() =>
        render(
          <HomeView folders={kFolders} selected="api" onSelect={() => {}} onManage={() => {}} />,
          root,
        ),
      );
      await settle();
      expect(logNowButtons()).toBe(c.buttons);
      expect(root.querySelector("#log-hint") !== null).toBe(c.hint);
      // The rest of the view is there either way.
      expect(root.querySelectorAll(".project-card")).toHaveLength(2);
      expect(root.querySelector(".project-card__count")?.textContent).toContain("2");
    });
  }
});

describe("HomeView: the watch state and the last event", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });
  const show = async (state: string, lastEvent: unknown) => {
    fakeWindowCore({
      get_manual_trigger: () => true,
      get_watch_state: () => state,
      get_last_event: () => lastEvent,
      list_sessions: () => [],
    });
    act(() =>
      render(
        <HomeView folders={kFolders} selected="api" onSelect={() => {}} onManage={() => {}} />,
        root,
      ),
    );
    await settle();
  };
  const dot = () => root.querySelector("#watch-state .dot")!;
  const status = () => root.querySelector(".home-watch__text")!.textContent;

  it("says while idle what stops and what goes on", async () => {
    await show("idle", null);
    expect(status()).toBe("file activity paused — commits and other captures still log");
    expect(dot().className).toBe("dot");
  });

  it("beats the dot once for each capture, never for ever", async () => {
    await show("watching", null);
    expect(status()).toBe("capturing across 2 projects");
    expect(dot().className).toBe("dot dot-on pulse-once");
    const first = dot();
    act(() => {
      window.dispatchEvent(
        new CustomEvent(kEventName, {
          detail: {
            name: "qtpd://capture",
            payload: {
              timestamp: "2026-07-04T22:30:28+02:00",
              kind: "manual",
              detail: "note",
              project: "web",
            },
          },
        }),
      );
    });
    await settle();
    // A new element: its one beat starts again.
    expect(dot()).not.toBe(first);
    expect(dot().className).toBe("dot dot-on pulse-once");
  });

  it("shows the last event's time on the one clock", async () => {
    await show("watching", {
      timestamp: "2026-07-04T22:30:28+02:00",
      kind: "commit",
      detail: "Fix the login\nmore",
      project: "api",
    });
    const time = root.querySelector(".home-event__time")!.textContent!;
    expect(time).toBe(
      new Intl.DateTimeFormat(undefined, {
        hour: "2-digit",
        minute: "2-digit",
        timeZone: "UTC",
      }).format(Date.UTC(2026, 6, 4, 22, 30)),
    );
    expect(root.querySelector(".home-event__detail")!.textContent).toBe("Fix the login");
  });

  it("shows the watch state the tray left when the window comes back into focus", async () => {
    let state = "watching";
    fakeWindowCore({
      get_manual_trigger: () => true,
      get_watch_state: () => state,
      get_last_event: () => null,
      list_sessions: () => [],
    });
    act(() =>
      render(
        <HomeView folders={kFolders} selected="api" onSelect={() => {}} onManage={() => {}} />,
        root,
      ),
    );
    await settle();
    expect(status()).toBe("capturing across 2 projects");
    state = "idle";
    act(() => {
      window.dispatchEvent(new Event("focus"));
    });
    await settle();
    expect(status()).toBe("file activity paused — commits and other captures still log");
    expect(root.querySelector("#watch-toggle")!.textContent).toContain("Start watching");
  });
});
