import { describe, expect, it } from "vitest";
import type { SessionEntry } from "../../commands";
import { fakeCore } from "../../lib/fake_core";
import {
  filterDates,
  flushAll,
  flushMessage,
  groupRows,
  keepSelectedDate,
  kAllProjects,
  loadDates,
  loadRows,
  mergeDates,
  scopeProjects,
  searchAll,
  sortRows,
  type Row,
} from "./review_logic";

function entry(id: string, timestamp: string, title = id): SessionEntry {
  return {
    id,
    timestamp,
    tag: "note",
    title,
    summary: `${title} summary`,
    markdownPath: `/data/${id}.md`,
  };
}

describe("scope", () => {
  const folders = [
    { name: "alpha", path: "/r/alpha" },
    { name: "beta", path: "/r/beta" },
  ];
  it.each([
    [kAllProjects, ["alpha", "beta"]],
    ["beta", ["beta"]],
    ["gone", ["gone"]],
    ["", []],
  ])("%s", (scope, want) => {
    expect(scopeProjects(scope, folders)).toEqual(want);
  });
});

describe("days", () => {
  it("merges without duplicates, newest first", () => {
    expect(
      mergeDates([["2026-07-03", "2026-06-30"], ["2026-07-04", "2026-07-03", "2025-12-31"], []]),
    ).toEqual(["2026-07-04", "2026-07-03", "2026-06-30", "2025-12-31"]);
  });

  it.each([
    ["2026-07-03", ["2026-07-04", "2026-07-03"], "2026-07-03"],
    ["2026-07-01", ["2026-07-04", "2026-07-03"], "2026-07-04"],
    [null, ["2026-07-04"], "2026-07-04"],
    ["2026-07-01", [], null],
  ] as [string | null, string[], string | null][])("keeps %s if listed", (sel, dates, want) => {
    expect(keepSelectedDate(sel, dates)).toBe(want);
  });

  it("filters by the typed text", () => {
    const dates = ["2026-07-04", "2026-06-30", "2025-07-01"];
    expect(filterDates(dates, "")).toEqual(dates);
    expect(filterDates(dates, "2026-07")).toEqual(["2026-07-04"]);
    expect(filterDates(dates, "07")).toEqual(["2026-07-04", "2025-07-01"]);
    expect(filterDates(dates, "x")).toEqual([]);
  });

  it("loads every project's days", async () => {
    const { invoke } = fakeCore({
      'list_session_dates {"project":"a"}': ["2026-07-02", "2026-07-01"],
      'list_session_dates {"project":"b"}': ["2026-07-03", "2026-07-01"],
    });
    expect(await loadDates(invoke, ["a", "b"])).toEqual(["2026-07-03", "2026-07-02", "2026-07-01"]);
  });
});

describe("rows", () => {
  const row = (project: string, ts: string, id: string): Row => ({
    project,
    sessionId: "session-01",
    entry: entry(id, ts),
  });

  it("orders by scope position, then timestamp descending as text", () => {
    const rows = [
      row("b", "2026-07-01T09:00:00+02:00", "b1"),
      row("a", "2026-07-01T08:00:00+02:00", "a1"),
      row("b", "2026-07-01T10:30:00+02:00", "b2"),
      row("a", "2026-07-01T08:00:00.5+02:00", "a2"),
      row("a", "2026-07-01T23:59:59+02:00", "a3"),
    ];
    const ids = sortRows(rows, ["a", "b"]).map((r) => r.entry.id);
    // "08:00:00.5" sorts after "08:00:00+" as text, so it counts as newer.
    expect(ids).toEqual(["a3", "a2", "a1", "b2", "b1"]);
    expect(sortRows(rows, ["b", "a"]).map((r) => r.entry.id)).toEqual([
      "b2",
      "b1",
      "a3",
      "a2",
      "a1",
    ]);
  });

  it("groups by project in order", () => {
    const rows = [row("a", "2", "a1"), row("a", "1", "a2"), row("b", "1", "b1")];
    expect(groupRows(rows).map((g) => [g.project, g.rows.length])).toEqual([
      ["a", 2],
      ["b", 1],
    ]);
  });

  it("loads the sessions with entries of every project", async () => {
    const { invoke } = fakeCore({
      'list_sessions {"project":"a","date":"2026-07-01"}': [
        { date: "2026-07-01", sessionId: "session-01", entryCount: 1 },
        { date: "2026-07-01", sessionId: "session-02", entryCount: 0 },
      ],
      'read_session {"project":"a","date":"2026-07-01","sessionId":"session-01"}': [
        entry("entry-001-note", "2026-07-01T08:00:00+00:00"),
      ],
      'read_session {"project":"a","date":"2026-07-01","sessionId":"session-02"}': [],
      'list_sessions {"project":"b","date":"2026-07-01"}': [
        { date: "2026-07-01", sessionId: "session-01", entryCount: 2 },
      ],
      'read_session {"project":"b","date":"2026-07-01","sessionId":"session-01"}': [
        entry("entry-001-note", "2026-07-01T09:00:00+00:00"),
        entry("entry-002-note", "2026-07-01T10:00:00+00:00"),
      ],
    });
    const rows = await loadRows(invoke, ["a", "b"], "2026-07-01");
    expect(rows.map((r) => `${r.project}/${r.sessionId}/${r.entry.id}`)).toEqual([
      "a/session-01/entry-001-note",
      "b/session-01/entry-002-note",
      "b/session-01/entry-001-note",
    ]);
  });
});

describe("search", () => {
  it("searches each project with the trimmed query, the hits of all newest first", async () => {
    const hit = (id: string, date: string, time: string) => ({
      date,
      sessionId: "session-01",
      entry: entry(id, `${date}T${time}+02:00`),
    });
    const { invoke, calls } = fakeCore({
      'search_entries {"project":"a","query":"Crash"}': [
        hit("a1", "2026-07-01", "09:00:00"),
        hit("a2", "2026-06-20", "23:00:00"),
        hit("a3", "2026-07-02", "08:00:00"),
      ],
      'search_entries {"project":"b","query":"Crash"}': [
        hit("b1", "2026-07-01", "12:00:00"),
        hit("b2", "2026-07-01", "09:00:00"),
      ],
    });
    const hits = await searchAll(invoke, ["a", "b"], "  Crash \n");
    expect(hits.map((h) => `${h.project}:${h.entry.id}`)).toEqual([
      "a:a3",
      "b:b1",
      // The same minute: scope order.
      "a:a1",
      "b:b2",
      "a:a2",
    ]);
    expect(calls).toHaveLength(2);
  });

  it("calls nothing for a blank query", async () => {
    const { invoke, calls } = fakeCore({});
    expect(await searchAll(invoke, ["a"], "   ")).toEqual([]);
    expect(calls).toEqual([]);
  });

  it("rejects with the core's text", async () => {
    const { invoke } = fakeCore({
      'search_entries {"project":"a","query":"x"}': new Error("boom"),
    });
    await expect(searchAll(invoke, ["a"], "x")).rejects.toBe("boom");
  });
});

describe("flush", () => {
  it.each([
    [0, "Nothing to flush"],
    [1, "Flushed 1 empty folder"],
    [2, "Flushed 2 empty folders"],
    [11, "Flushed 11 empty folders"],
  ])("%d", (n, text) => {
    expect(flushMessage(n)).toBe(text);
  });

  it("adds up every project's count and keeps the first failure", async () => {
    const { invoke, calls } = fakeCore({
      'cleanup_empty {"project":"a"}': 2,
      'cleanup_empty {"project":"b"}': new Error("Permission denied"),
      'cleanup_empty {"project":"c"}': 1,
    });
    expect(await flushAll(invoke, ["a", "b", "c"])).toEqual({
      removed: 3,
      error: "Permission denied",
    });
    expect(calls).toHaveLength(3);
  });
});
