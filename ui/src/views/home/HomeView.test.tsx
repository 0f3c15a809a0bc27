// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { fakeWindowCore, settle, type Answer } from "../../lib/fake_window";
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
