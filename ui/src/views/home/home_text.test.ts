import { describe, expect, it } from "vitest";
import {
  countEntries,
  dayHeading,
  entriesTodayText,
  firstLine,
  kIdleText,
  localDate,
  noteOf,
  projectsText,
  sumEntries,
  watchStatusText,
} from "./home_text";

describe("localDate", () => {
  const cases: [Date, string][] = [
    [new Date(2026, 6, 4, 12, 0), "2026-07-04"],
    [new Date(2026, 0, 1, 0, 0), "2026-01-01"],
    [new Date(2026, 11, 31, 23, 59, 59), "2026-12-31"],
    [new Date(999, 8, 9), "999-09-09"],
  ];
  it.each(cases)("%s is %s", (when, want) => {
    expect(localDate(when)).toBe(want);
  });
});

describe("dayHeading", () => {
  it("names the weekday, month and day", () => {
    expect(dayHeading(new Date(2026, 6, 4), "en-US")).toBe("Saturday, July 4");
  });
});

describe("counts and plurals", () => {
  it.each([
    [0, "0 projects"],
    [1, "1 project"],
    [3, "3 projects"],
  ])("%d: %s", (n, want) => {
    expect(projectsText(n)).toBe(want);
  });

  it.each([
    [true, 1, "capturing across 1 project"],
    [true, 3, "capturing across 3 projects"],
    [false, 3, kIdleText],
    [false, 1, kIdleText],
  ] as const)("watching=%s with %d folders: %s", (watching, n, want) => {
    expect(watchStatusText(watching, n)).toBe(want);
  });

  it.each([
    [0, "0 entries today"],
    [1, "1 entry today"],
    [2, "2 entries today"],
    [11, "11 entries today"],
  ])("%d: %s", (n, want) => {
    expect(entriesTodayText(n)).toBe(want);
  });
});

describe("noteOf", () => {
  const cases: [string, string | null][] = [
    ["", null],
    ["   ", null],
    ["\n\t ", null],
    ["fix the flag", "fix the flag"],
    ["  fix the flag \n", "fix the flag"],
    ["a  b", "a  b"],
  ];
  it.each(cases)("%j sends %j", (hint, want) => {
    expect(noteOf(hint)).toBe(want);
  });
});

describe("entry counting", () => {
  const session = (n: number) => ({ date: "2026-07-04", sessionId: "session-01", entryCount: n });

  it("adds up the sessions", () => {
    expect(sumEntries([])).toBe(0);
    expect(sumEntries([session(2), session(3)])).toBe(5);
  });

  it("counts each project, a failure as 0", async () => {
    const folders = [
      { name: "alpha", path: "/r/alpha" },
      { name: "beta", path: "/r/beta" },
      { name: "gamma", path: "/r/gamma" },
    ];
    const asked: string[] = [];
    const counts = await countEntries(folders, "2026-07-04", async (project, date) => {
      asked.push(`${project} ${date}`);
      if (project === "beta") throw "No such project";
      return project === "alpha" ? [session(1), session(2)] : [];
    });
    expect(counts).toEqual({ alpha: 3, beta: 0, gamma: 0 });
    expect(asked).toEqual(["alpha 2026-07-04", "beta 2026-07-04", "gamma 2026-07-04"]);
  });
});

describe("event texts", () => {
  it("cuts the detail to its first line", () => {
    expect(firstLine("changed: a.ts")).toBe("changed: a.ts");
    expect(firstLine("one\ntwo")).toBe("one");
    expect(firstLine("one\r\ntwo")).toBe("one");
    expect(firstLine("")).toBe("");
  });
});
