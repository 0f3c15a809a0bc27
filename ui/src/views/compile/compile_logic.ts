// The compile view's data: the entry texts of a session, a day or a week, the week's first day
// by calendar arithmetic on the date text, and the export file name.
import type { SessionEntry } from "../../commands";
import { errorText } from "../../lib/errors";
import type { Invoke } from "../../lib/invoke";

/** What a compilation covered. */
export type CompileRange = "session" | "day" | "week";

/** An entry as a text for the compiler: its title as a second-level heading, then its summary. */
export function entryText(entry: SessionEntry): string {
  return `## ${entry.title}\n\n${entry.summary}`;
}

/** An entry of a week as a text: the heading carries the entry's day in square brackets. */
export function weekEntryText(day: string, entry: SessionEntry): string {
  return `## [${day}] ${entry.title}\n\n${entry.summary}`;
}

function isLeapYear(y: number): boolean {
  return (y % 4 === 0 && y % 100 !== 0) || y % 400 === 0;
}

function daysInMonth(y: number, m: number): number {
  if (m === 2) return isLeapYear(y) ? 29 : 28;
  return [4, 6, 9, 11].includes(m) ? 30 : 31;
}

const pad = (n: number, width: number) => String(n).padStart(width, "0");

/**
 * The day `delta` days after (or, when negative, before) `date`, both written "YYYY-MM-DD".
 * Pure calendar arithmetic on the text: no clock and no time zone takes part. Throws on a text
 * that is not such a date.
 */
export function addDays(date: string, delta: number): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!m) throw new Error(`Not a date: ${date}`);
  let y = Number(m[1]);
  let mo = Number(m[2]);
  let d = Number(m[3]);
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) throw new Error(`Not a date: ${date}`);
  for (; delta > 0; --delta) {
    d += 1;
    if (d > daysInMonth(y, mo)) {
      d = 1;
      mo += 1;
      if (mo > 12) {
        mo = 1;
        y += 1;
      }
    }
  }
  for (; delta < 0; ++delta) {
    d -= 1;
    if (d < 1) {
      mo -= 1;
      if (mo < 1) {
        mo = 12;
        y -= 1;
      }
      d = daysInMonth(y, mo);
    }
  }
  return `${pad(y, 4)}-${pad(mo, 2)}-${pad(d, 2)}`;
}

/** The first day of the week ending on `date`: six days before it. */
export function weekStart(date: string): string {
  return addDays(date, -6);
}

/** The days of `dates` from the week's first day to `date` inclusive, oldest first. */
export function weekDays(dates: readonly string[], date: string): string[] {
  const first = weekStart(date);
  return dates.filter((d) => d >= first && d <= date).sort();
}

/** The export file name: "quietpad-<range>-<date>-<sessionId>.md". */
export function exportFileName(range: CompileRange, date: string, sessionId: string): string {
  return `quietpad-${range}-${date}-${sessionId}.md`;
}

/** Where a compilation starts: the session it was entered for. */
export interface CompileTarget {
  project: string;
  date: string;
  sessionId: string;
}

/** The entry texts for `range` around `target`, in document order. */
export async function gatherTexts(
  invoke: Invoke,
  range: CompileRange,
  target: CompileTarget,
): Promise<string[]> {
  return (await gatherEntries(invoke, range, target)).texts;
}

/**
 * The entry texts for `range` around `target`, in document order, and each entry's tag in the
 * same order: without a model the core groups its digest by tag.
 */
export async function gatherEntries(
  invoke: Invoke,
  range: CompileRange,
  target: CompileTarget,
): Promise<{ texts: string[]; tags: string[] }> {
  const { project, date, sessionId } = target;
  const texts: string[] = [];
  const tags: string[] = [];
  const add = (entries: SessionEntry[], text: (e: SessionEntry) => string) => {
    for (const e of entries) {
      texts.push(text(e));
      tags.push(e.tag);
    }
  };
  if (range === "session") {
    add(await invoke("read_session", { project, date, sessionId }), entryText);
    return { texts, tags };
  }
  if (range === "day") {
    for (const s of await invoke("list_sessions", { project, date })) {
      add(await invoke("read_session", { project, date, sessionId: s.sessionId }), entryText);
    }
    return { texts, tags };
  }
  const days = weekDays(await invoke("list_session_dates", { project }), date);
  for (const day of days) {
    for (const s of await invoke("list_sessions", { project, date: day })) {
      const entries = await invoke("read_session", { project, date: day, sessionId: s.sessionId });
      add(entries, (e) => weekEntryText(day, e));
    }
  }
  return { texts, tags };
}

/**
 * What a range covers, as the view's header and the document's caption say it: the session
 * ("2026-07-01 / session-01"), the day ("2026-07-01 / every session") or the week
 * ("2026-06-25 – 2026-07-01").
 */
export function rangeHeading(range: CompileRange, date: string, sessionId: string): string {
  if (range === "session") return `${date} / ${sessionId}`;
  if (range === "day") return `${date} / every session`;
  return `${weekStart(date)} – ${date}`;
}

/** The picker's title when the user chooses the output folder. */
export const kOutputFolderTitle = "Choose where Quietpad exports documents";

/** What an export came to: the written file, no output folder to write to yet, or a failure. */
export type ExportOutcome =
  { kind: "saved"; path: string } | { kind: "no-folder" } | { kind: "failed"; error: string };

async function written(invoke: Invoke, filename: string, content: string): Promise<ExportOutcome> {
  try {
    return { kind: "saved", path: await invoke("export_document", { filename, content }) };
  } catch (e) {
    return { kind: "failed", error: errorText(e) };
  }
}

/**
 * Exports the document when an output folder is set; answers "no-folder" without trying when
 * none is, so that the view can offer to choose one there and then.
 */
export async function exportDocument(
  invoke: Invoke,
  filename: string,
  content: string,
): Promise<ExportOutcome> {
  let folder: string | null | undefined;
  try {
    folder = await invoke("get_output_folder", {});
  } catch {
    // The export itself says what is wrong.
    folder = undefined;
  }
  if (folder === null) return { kind: "no-folder" };
  return written(invoke, filename, content);
}

/**
 * Opens the folder picker, stores the chosen folder as the output folder and exports there.
 * Answers null when the picker was closed without a choice.
 */
export async function chooseFolderAndExport(
  invoke: Invoke,
  filename: string,
  content: string,
): Promise<ExportOutcome | null> {
  let path: string | null;
  try {
    path = await invoke("shell_pick_folder", { title: kOutputFolderTitle });
    if (path === null) return null;
    await invoke("set_output_folder", { path });
  } catch (e) {
    return { kind: "failed", error: errorText(e) };
  }
  return written(invoke, filename, content);
}
