import { describe, expect, it } from "vitest";
import {
  chooseSelected,
  navKeyOf,
  storeNavCollapsed,
  storedNavCollapsed,
  type ShellView,
} from "./shell_state";

const folders = [
  { name: "alpha", path: "/r/alpha" },
  { name: "beta", path: "/r/beta" },
];

describe("chooseSelected", () => {
  const cases: [string, typeof folders, string, string][] = [
    ["keeps a project still listed", folders, "beta", "beta"],
    ["first folder when nothing was selected", folders, "", "alpha"],
    ["first folder when the selected one is gone", folders, "gamma", "alpha"],
    ["empty without folders", [], "alpha", ""],
    ["empty without folders and selection", [], "", ""],
  ];
  it.each(cases)("%s", (_name, list, selected, want) => {
    expect(chooseSelected(list, selected)).toBe(want);
  });
});

describe("navKeyOf", () => {
  const session = { project: "alpha", date: "2026-07-01", sessionId: "session-01" };
  const cases: [ShellView, string][] = [
    [{ kind: "home" }, "home"],
    [{ kind: "archive" }, "archive"],
    [{ kind: "tasks" }, "tasks"],
    [{ kind: "settings" }, "settings"],
    [{ kind: "curate", ...session }, "archive"],
    [{ kind: "compile", ...session }, "archive"],
  ];
  it.each(cases)("%j highlights %s", (view, want) => {
    expect(navKeyOf(view)).toBe(want);
  });
});

describe("sidebar preference", () => {
  function memory(initial: string | null) {
    let value = initial;
    return {
      getItem: (key: string) => (key === "qtpd:navCollapsed" ? value : null),
      setItem: (key: string, v: string) => {
        if (key === "qtpd:navCollapsed") value = v;
      },
    };
  }
  const cases: [string | null, boolean][] = [
    ["1", true],
    ["0", false],
    [null, false],
    ["true", false],
    ["", false],
  ];
  it.each(cases)("%j reads as collapsed=%s", (value, want) => {
    expect(storedNavCollapsed(memory(value))).toBe(want);
  });
  it("stores 1 and 0", () => {
    const s = memory(null);
    storeNavCollapsed(s, true);
    expect(s.getItem("qtpd:navCollapsed")).toBe("1");
    storeNavCollapsed(s, false);
    expect(s.getItem("qtpd:navCollapsed")).toBe("0");
  });
});
