// The home view's texts and sums, kept apart from the components so they can be tested alone.
import type { SessionMeta, WatchedProject } from "../../commands";

function twoDigits(n: number): string {
  return String(n).padStart(2, "0");
}

/** The local date of `now` written year-month-day, e.g. "2026-07-04": the name of today's folder. */
export function localDate(now: Date): string {
  return `${now.getFullYear()}-${twoDigits(now.getMonth() + 1)}-${twoDigits(now.getDate())}`;
}

/** The day shown above the home view, e.g. "Saturday, July 4" (in the user's locale). */
export function dayHeading(now: Date, locale?: string): string {
  return now.toLocaleDateString(locale, { weekday: "long", month: "long", day: "numeric" });
}

/** "project" for 1, "projects" otherwise. */
export function projectsText(count: number): string {
  return `${count} ${count === 1 ? "project" : "projects"}`;
}

/**
 * The watch status beside the dot: "capturing across 3 projects", or, while not watching, what
 * that stops and what goes on (the hooks log on their own, whether the window watches or not).
 */
export function watchStatusText(watching: boolean, folderCount: number): string {
  return watching ? `capturing across ${projectsText(folderCount)}` : kIdleText;
}

/** What the home view says while not watching. */
export const kIdleText = "file activity paused — commits and other captures still log";

/** What follows the number on a project card: "entry today" for 1, "entries today" otherwise. */
export function entriesTodaySuffix(count: number): string {
  return count === 1 ? "entry today" : "entries today";
}

/** A project card's count: "1 entry today", "0 entries today". */
export function entriesTodayText(count: number): string {
  return `${count} ${entriesTodaySuffix(count)}`;
}

/** What "Log now" sends as the note: the hint without surrounding white space, or null if empty. */
export function noteOf(hint: string): string | null {
  const trimmed = hint.trim();
  return trimmed === "" ? null : trimmed;
}

/** The sum of "entryCount" over a day's sessions. */
export function sumEntries(sessions: readonly SessionMeta[]): number {
  return sessions.reduce((sum, s) => sum + (Number.isFinite(s.entryCount) ? s.entryCount : 0), 0);
}

/**
 * Today's entry count of every project, by name: the sessions of `date` listed with
 * `listSessions`, added up; a project whose listing fails counts 0.
 */
export async function countEntries(
  folders: readonly WatchedProject[],
  date: string,
  listSessions: (project: string, date: string) => Promise<SessionMeta[]>,
): Promise<Record<string, number>> {
  const counts = await Promise.all(
    folders.map(async (f) => {
      try {
        return sumEntries(await listSessions(f.name, date));
      } catch {
        return 0;
      }
    }),
  );
  const byName: Record<string, number> = {};
  folders.forEach((f, i) => {
    byName[f.name] = counts[i] ?? 0;
  });
  return byName;
}

/** The first line of an event's detail (the panel shows one line). */
export function firstLine(detail: string): string {
  const end = detail.search(/\r?\n/);
  return end < 0 ? detail : detail.slice(0, end);
}
