import { describe, expect, it } from "vitest";
import type { Commands, SessionEntry } from "../../commands";
import type { Invoke } from "../../lib/invoke";
import {
  addDays,
  entryText,
  exportFileName,
  gatherTexts,
  weekDays,
  weekEntryText,
  weekStart,
} from "./compile_logic";

function entry(title: string, summary: string): SessionEntry {
  return { id: title, timestamp: "", tag: "note", title, summary, markdownPath: `/d/${title}.md` };
}

describe("entry texts", () => {
  it("session and day", () => {
    expect(entryText(entry("Fixed the crash", "It was null.\n\n- one"))).toBe(
      "## Fixed the crash\n\nIt was null.\n\n- one",
    );
  });
  it("week", () => {
    expect(weekEntryText("2026-07-01", entry("Fixed", "Why."))).toBe(
      "## [2026-07-01] Fixed\n\nWhy.",
    );
  });
});

describe("calendar arithmetic", () => {
  it.each([
    ["2026-07-10", -6, "2026-07-04"],
    ["2026-07-01", -6, "2026-06-25"],
    ["2026-03-03", -6, "2026-02-25"],
    ["2024-03-03", -6, "2024-02-26"],
    ["2000-03-01", -1, "2000-02-29"],
    ["1900-03-01", -1, "1900-02-28"],
    ["2026-01-02", -6, "2025-12-27"],
    ["2025-12-30", 3, "2026-01-02"],
    ["2024-02-28", 1, "2024-02-29"],
    ["2026-07-04", 0, "2026-07-04"],
  ])("%s %+d", (date, delta, want) => {
    expect(addDays(date, delta)).toBe(want);
  });

  it.each(["2026-02-30", "2026-13-01", "26-07-01", "2026-07-01T00:00", ""])(
    "refuses %s",
    (text) => {
      expect(() => addDays(text, -1)).toThrow();
    },
  );

  it("the week ends on the date and starts six days before", () => {
    expect(weekStart("2026-08-01")).toBe("2026-07-26");
  });

  it("takes the listed days of the week, oldest first", () => {
    const listed = ["2026-07-02", "2026-07-01", "2026-06-30", "2026-06-25", "2026-06-24"];
    expect(weekDays(listed, "2026-07-01")).toEqual(["2026-06-25", "2026-06-30", "2026-07-01"]);
  });
});

describe("export name", () => {
  it.each([
    ["session", "2026-07-01", "session-01", "quietpad-session-2026-07-01-session-01.md"],
    ["day", "2026-07-01", "session-01", "quietpad-day-2026-07-01-session-01.md"],
    ["week", "2026-01-01", "session-02", "quietpad-week-2026-01-01-session-02.md"],
  ] as const)("%s", (range, date, sessionId, want) => {
    expect(exportFileName(range, date, sessionId)).toBe(want);
  });
});

describe("gathering", () => {
  const answers: Record<string, unknown> = {
    'read_session {"project":"p","date":"2026-07-01","sessionId":"session-01"}': [
      entry("A", "a"),
      entry("B", "b"),
    ],
    'read_session {"project":"p","date":"2026-07-01","sessionId":"session-02"}': [entry("C", "c")],
    'list_sessions {"project":"p","date":"2026-07-01"}': [
      { date: "2026-07-01", sessionId: "session-01", entryCount: 2 },
      { date: "2026-07-01", sessionId: "session-02", entryCount: 1 },
    ],
    'list_session_dates {"project":"p"}': ["2026-07-02", "2026-07-01", "2026-06-25", "2026-06-24"],
    'list_sessions {"project":"p","date":"2026-06-25"}': [
      { date: "2026-06-25", sessionId: "session-01", entryCount: 1 },
    ],
    'read_session {"project":"p","date":"2026-06-25","sessionId":"session-01"}': [entry("Z", "z")],
  };
  const invoke = (async (name: keyof Commands, args: object) => {
    const key = `${name} ${JSON.stringify(args)}`;
    if (!(key in answers)) throw `unexpected ${key}`;
    return answers[key];
  }) as Invoke;
  const target = { project: "p", date: "2026-07-01", sessionId: "session-01" };

  it("a session", async () => {
    expect(await gatherTexts(invoke, "session", target)).toEqual(["## A\n\na", "## B\n\nb"]);
  });
  it("a day, session by session", async () => {
    expect(await gatherTexts(invoke, "day", target)).toEqual([
      "## A\n\na",
      "## B\n\nb",
      "## C\n\nc",
    ]);
  });
  it("a week across the month boundary, oldest day first", async () => {
    expect(await gatherTexts(invoke, "week", target)).toEqual([
      "## [2026-06-25] Z\n\nz",
      "## [2026-07-01] A\n\na",
      "## [2026-07-01] B\n\nb",
      "## [2026-07-01] C\n\nc",
    ]);
  });
});
