// The reports view's logic without the page: the ranges on offer, the choice of projects, the
// bar chart's geometry, the export's file name and the export that asks for a folder when none
// is set.
import type { Report } from "../../commands";
import { errorText } from "../../lib/errors";
import type { Invoke } from "../../lib/invoke";

export interface RangeChoice {
  range: string;
  label: string;
  title: string;
}

export const kRanges: RangeChoice[] = [
  {
    range: "standup",
    label: "Standup",
    title: "The last working day (Friday on a Monday) and today",
  },
  { range: "today", label: "Today", title: "Today so far" },
  { range: "week", label: "This week", title: "From Monday through today" },
  { range: "last-week", label: "Last week", title: "Monday to Sunday of last week" },
];

/** The range "FROM..TO" for two picked days, or null while either is missing. */
export function customRange(from: string, to: string): string | null {
  return from !== "" && to !== "" ? `${from}..${to}` : null;
}

/**
 * The projects chosen after a click on `name`: an empty list means every project. Clicking a
 * project while all are shown picks it alone; clicking a picked one drops it (back to all when it
 * was the last); clicking another adds it. `null` for "All projects".
 */
export function toggleProject(chosen: readonly string[], name: string | null): string[] {
  if (name === null) return [];
  if (chosen.includes(name)) return chosen.filter((n) => n !== name);
  return [...chosen, name];
}

/** Every day from `from` to `to`, both included ("YYYY-MM-DD"). */
export function daysOf(from: string, to: string): string[] {
  const days: string[] = [];
  const day = new Date(`${from}T00:00:00Z`);
  const last = new Date(`${to}T00:00:00Z`);
  if (Number.isNaN(day.getTime()) || Number.isNaN(last.getTime())) return days;
  while (day <= last && days.length <= 366) {
    days.push(day.toISOString().slice(0, 10));
    day.setUTCDate(day.getUTCDate() + 1);
  }
  return days;
}

/** "1 h 05", "45 min", "0 min". */
export function durationLabel(minutes: number): string {
  const whole = Math.round(minutes);
  if (whole < 60) return `${whole} min`;
  return `${Math.floor(whole / 60)} h ${String(whole % 60).padStart(2, "0")}`;
}

export interface ChartSegment {
  project: string;
  /** The project's place in the report, for its colour. */
  index: number;
  minutes: number;
  y: number;
  height: number;
}

export interface ChartBar {
  day: string;
  x: number;
  width: number;
  total: number;
  segments: ChartSegment[];
}

export interface ChartModel {
  bars: ChartBar[];
  /** The top of the scale in whole hours (at least one). */
  topHours: number;
  /** The projects with any active time, with their colour index. */
  legend: { project: string; index: number }[];
}

/**
 * Stacked bars of active time, one per day of the range, inside a plot of `width` by `height`:
 * projects stacked from the bottom in the report's order, the scale rounded up to whole hours,
 * each bar 70 % of its slot and at most 56 wide.
 */
export function chartModel(report: Report, width: number, height: number): ChartModel {
  const days = daysOf(report.range.from, report.range.to);
  const totals = days.map((day) =>
    report.projects.reduce((sum, p) => sum + (p.activeByDay[day] ?? 0), 0),
  );
  const topHours = Math.max(1, Math.ceil(Math.max(0, ...totals) / 60));
  const scale = height / (topHours * 60);
  const slot = days.length > 0 ? width / days.length : width;
  const barWidth = Math.max(1, Math.min(56, slot * 0.7));
  const bars = days.map((day, i) => {
    let top = height;
    const segments: ChartSegment[] = [];
    report.projects.forEach((p, index) => {
      const minutes = p.activeByDay[day] ?? 0;
      if (minutes <= 0) return;
      const h = minutes * scale;
      top -= h;
      segments.push({ project: p.name, index, minutes, y: top, height: h });
    });
    return {
      day,
      x: i * slot + (slot - barWidth) / 2,
      width: barWidth,
      total: totals[i],
      segments,
    };
  });
  const legend = report.projects
    .map((p, index) => ({ project: p.name, index, minutes: p.activeMinutes }))
    .filter((p) => p.minutes > 0)
    .map(({ project, index }) => ({ project, index }));
  return { bars, topHours, legend };
}

/** The export's file name: "quietpad-report-", the range's name (or its days), and ".md". */
export function reportFileName(report: Report): string {
  const { name, from, to } = report.range;
  const span = from === to ? from : `${from}-to-${to}`;
  const what = name.includes("..") ? span : `${name}-${span}`;
  return `quietpad-report-${what}.md`;
}

export type ExportOutcome = { path: string } | { error: string } | { cancelled: true };

/**
 * Writes the document into the output folder. When none is set, the folder picker asks for one
 * first and it is stored as the output folder; closing the picker cancels the export.
 */
export async function exportReport(
  invoke: Invoke,
  filename: string,
  content: string,
): Promise<ExportOutcome> {
  try {
    if ((await invoke("get_output_folder", {})) === null) {
      const folder = await invoke("shell_pick_folder", { title: "Choose the output folder" });
      if (folder === null) return { cancelled: true };
      await invoke("set_output_folder", { path: folder });
    }
    return { path: await invoke("export_document", { filename, content }) };
  } catch (e) {
    return { error: errorText(e) };
  }
}
