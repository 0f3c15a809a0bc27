// The review view's data: which projects are in scope, the merged day list, the rows of a day in
// their order, the search over every project in scope, and the flush.
import type { SearchHit, SessionEntry, WatchedProject } from "../../commands";
import { newestFirst } from "../../lib/entry_order";
import { errorText } from "../../lib/errors";
import type { Invoke } from "../../lib/invoke";

/** The scope that stands for every watched project. */
export const kAllProjects = "__all__";

/** One entry of the selected day, with where it lives. */
export interface Row {
  project: string;
  sessionId: string;
  entry: SessionEntry;
}

/** One search result, with the project it came from. */
export interface Hit extends SearchHit {
  project: string;
}

/** The projects in scope: every watched project in folder order for "__all__", else the one. */
export function scopeProjects(scope: string, folders: readonly WatchedProject[]): string[] {
  if (scope === kAllProjects) return folders.map((f) => f.name);
  return scope === "" ? [] : [scope];
}

/** The days of several projects as one list: no duplicates, newest first. */
export function mergeDates(lists: readonly (readonly string[])[]): string[] {
  const all = new Set<string>();
  for (const list of lists) for (const d of list) all.add(d);
  return [...all].sort((a, b) => (a < b ? 1 : a > b ? -1 : 0));
}

/** The selected day after the day list changed: kept when still listed, else the newest. */
export function keepSelectedDate(selected: string | null, dates: readonly string[]): string | null {
  if (selected !== null && dates.includes(selected)) return selected;
  return dates[0] ?? null;
}

/** The days whose name contains `filter` as typed. */
export function filterDates(dates: readonly string[], filter: string): string[] {
  return filter === "" ? [...dates] : dates.filter((d) => d.includes(filter));
}

/**
 * Rows ordered by their project's place in the scope, then newest first by timestamp compared
 * as text. Rows of equal rank keep their order.
 */
export function sortRows(rows: readonly Row[], projects: readonly string[]): Row[] {
  const rank = (p: string) => {
    const i = projects.indexOf(p);
    return i < 0 ? projects.length : i;
  };
  return rows
    .map((row, i) => ({ row, i }))
    .sort((a, b) => {
      const byProject = rank(a.row.project) - rank(b.row.project);
      if (byProject !== 0) return byProject;
      const ta = a.row.entry.timestamp;
      const tb = b.row.entry.timestamp;
      if (ta !== tb) return ta < tb ? 1 : -1;
      return a.i - b.i;
    })
    .map((x) => x.row);
}

/** Rows grouped by project, in the rows' order; projects without rows are left out. */
export function groupRows(rows: readonly Row[]): { project: string; rows: Row[] }[] {
  const groups: { project: string; rows: Row[] }[] = [];
  for (const row of rows) {
    const last = groups[groups.length - 1];
    if (last && last.project === row.project) last.rows.push(row);
    else groups.push({ project: row.project, rows: [row] });
  }
  return groups;
}

/** The days of every project in scope, merged. Rejects with the first failure's text. */
export async function loadDates(invoke: Invoke, projects: readonly string[]): Promise<string[]> {
  const lists = await Promise.all(
    projects.map((project) => invoke("list_session_dates", { project })),
  );
  return mergeDates(lists);
}

/**
 * The rows of `date` for every project in scope, in display order: every session of the day
 * that has entries, every entry of it.
 */
export async function loadRows(
  invoke: Invoke,
  projects: readonly string[],
  date: string,
): Promise<Row[]> {
  const perProject = await Promise.all(
    projects.map(async (project) => {
      const sessions = await invoke("list_sessions", { project, date });
      const rows: Row[] = [];
      for (const s of sessions) {
        const entries = await invoke("read_session", { project, date, sessionId: s.sessionId });
        for (const entry of entries) rows.push({ project, sessionId: s.sessionId, entry });
      }
      return rows;
    }),
  );
  return sortRows(perProject.flat(), projects);
}

/**
 * Searches every project in scope for the trimmed `query`; the hits of all of them newest first,
 * as every list of entries is (equal times in scope order).
 */
export async function searchAll(
  invoke: Invoke,
  projects: readonly string[],
  query: string,
): Promise<Hit[]> {
  const q = query.trim();
  if (q === "") return [];
  const perProject = await Promise.all(
    projects.map(async (project) => {
      const hits = await invoke("search_entries", { project, query: q });
      return hits.map((h) => ({ ...h, project }));
    }),
  );
  return newestFirst(perProject.flat(), (h) => h.entry.timestamp);
}

/** The outcome of a flush: the text to show, and the first failure if one project failed. */
export interface FlushResult {
  removed: number;
  error: string | null;
}

/** Removes the empty folders of every project in scope; counts what went. */
export async function flushAll(invoke: Invoke, projects: readonly string[]): Promise<FlushResult> {
  let removed = 0;
  let error: string | null = null;
  for (const project of projects) {
    try {
      removed += await invoke("cleanup_empty", { project });
    } catch (e) {
      error ??= errorText(e);
    }
  }
  return { removed, error };
}

/** What a flush that removed `count` folders says. */
export function flushMessage(count: number): string {
  if (count === 0) return "Nothing to flush";
  return `Flushed ${count} empty folder${count === 1 ? "" : "s"}`;
}
