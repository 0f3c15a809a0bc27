import { describe, expect, it } from "vitest";
import type { Commands, ProjectReport, Report } from "../../commands";
import type { Invoke } from "../../lib/invoke";
import {
  chartModel,
  customRange,
  daysOf,
  durationLabel,
  exportReport,
  reportFileName,
  toggleProject,
} from "./report_logic";

function project(name: string, activeByDay: Record<string, number>): ProjectReport {
  const activeMinutes = Object.values(activeByDay).reduce((a, b) => a + b, 0);
  return {
    name,
    entries: 1,
    activeMinutes,
    activeByDay,
    commits: [],
    failedCommands: [],
    browserErrors: [],
    notes: [],
    prompts: [],
    untimed: [],
  };
}

function report(name: string, from: string, to: string, projects: ProjectReport[]): Report {
  return {
    range: { name, from, to },
    method: "",
    gapMinutes: 30,
    leadInMinutes: 15,
    projects,
    markdown: "# Report",
    narrative: null,
    narrativeError: null,
    timesheet: "",
    csv: "date,project,hours\n",
  };
}

describe("choosing", () => {
  it("projects: all, one, several, back to all", () => {
    let chosen = toggleProject([], "alpha");
    expect(chosen).toEqual(["alpha"]);
    chosen = toggleProject(chosen, "beta");
    expect(chosen).toEqual(["alpha", "beta"]);
    expect(toggleProject(chosen, "alpha")).toEqual(["beta"]);
    expect(toggleProject(["beta"], "beta")).toEqual([]);
    expect(toggleProject(chosen, null)).toEqual([]);
  });
  it("a custom range needs both days", () => {
    expect(customRange("2026-12-07", "2026-12-13")).toBe("2026-12-07..2026-12-13");
    expect(customRange("2026-12-07", "")).toBeNull();
    expect(customRange("", "2026-12-13")).toBeNull();
  });
  it.each([
    ["2026-12-11", "2026-12-14", ["2026-12-11", "2026-12-12", "2026-12-13", "2026-12-14"]],
    ["2024-02-28", "2024-03-01", ["2024-02-28", "2024-02-29", "2024-03-01"]],
    ["2026-12-31", "2027-01-01", ["2026-12-31", "2027-01-01"]],
    ["2026-12-14", "2026-12-13", []],
    ["not a day", "2026-12-13", []],
  ])("days from %s to %s", (from, to, days) => {
    expect(daysOf(from, to)).toEqual(days);
  });
  it.each([
    [0, "0 min"],
    [45, "45 min"],
    [60, "1 h 00"],
    [125, "2 h 05"],
  ])("%i minutes read %s", (minutes, text) => {
    expect(durationLabel(minutes)).toBe(text);
  });
});

describe("the chart", () => {
  const r = report("standup", "2026-12-11", "2026-12-14", [
    project("alpha", { "2026-12-11": 85, "2026-12-14": 35 }),
    project("beta", { "2026-12-11": 25, "2026-12-12": 10 }),
    project("gamma", {}),
  ]);
  const model = chartModel(r, 400, 120);

  it("has one bar per day, stacked by project from the bottom", () => {
    expect(model.bars.map((b) => b.day)).toEqual([
      "2026-12-11",
      "2026-12-12",
      "2026-12-13",
      "2026-12-14",
    ]);
    expect(model.bars.map((b) => b.total)).toEqual([110, 10, 0, 35]);
    // 110 minutes round the scale up to 2 hours: 120 px for 120 minutes.
    expect(model.topHours).toBe(2);
    const friday = model.bars[0]!;
    expect(friday.segments.map((s) => [s.project, s.index, s.y, s.height])).toEqual([
      ["alpha", 0, 35, 85],
      ["beta", 1, 10, 25],
    ]);
    expect(model.bars[2]!.segments).toEqual([]);
  });
  it("places the bars in the middle of equal slots, at most 56 wide", () => {
    expect(model.bars.map((b) => b.x)).toEqual([22, 122, 222, 322]);
    expect(model.bars.every((b) => b.width === 56)).toBe(true);
    const month = chartModel(report("m", "2026-12-01", "2026-12-31", []), 310, 100);
    expect(month.bars[1]!.x).toBeCloseTo(10 + 1.5);
    expect(month.bars[1]!.width).toBeCloseTo(7);
  });
  it("names only the projects with time in its legend", () => {
    expect(model.legend).toEqual([
      { project: "alpha", index: 0 },
      { project: "beta", index: 1 },
    ]);
  });
  it("keeps a scale of an hour for a range without time", () => {
    const idle = chartModel(report("today", "2026-12-14", "2026-12-14", []), 100, 60);
    expect(idle.topHours).toBe(1);
    expect(idle.bars).toHaveLength(1);
  });
});

describe("exporting", () => {
  it.each([
    ["standup", "2026-12-11", "2026-12-14", "quietpad-report-standup-2026-12-11-to-2026-12-14.md"],
    ["today", "2026-12-14", "2026-12-14", "quietpad-report-today-2026-12-14.md"],
    [
      "2026-12-07..2026-12-13",
      "2026-12-07",
      "2026-12-13",
      "quietpad-report-2026-12-07-to-2026-12-13.md",
    ],
  ])("names %s", (name, from, to, file) => {
    expect(reportFileName(report(name, from, to, []))).toBe(file);
  });

  function fakeCore(outputFolder: string | null, picked: string | null) {
    const calls: [string, unknown][] = [];
    const invoke = (async (name: keyof Commands, args: unknown) => {
      calls.push([name, args]);
      if (name === "get_output_folder") return outputFolder;
      if (name === "shell_pick_folder") return picked;
      if (name === "set_output_folder") return null;
      if (name === "export_document") {
        if (outputFolder === null && picked === null) throw "No output folder configured";
        return `${outputFolder ?? picked}/${(args as { filename: string }).filename}`;
      }
      throw `unexpected ${name}`;
    }) as Invoke;
    return { invoke, calls };
  }

  it("writes into the output folder when one is set", async () => {
    const core = fakeCore("/out", null);
    expect(await exportReport(core.invoke, "r.md", "# R")).toEqual({ path: "/out/r.md" });
    expect(core.calls.map(([n]) => n)).toEqual(["get_output_folder", "export_document"]);
    expect(core.calls[1]![1]).toEqual({ filename: "r.md", content: "# R" });
  });
  it("asks for a folder when none is set and keeps it", async () => {
    const core = fakeCore(null, "/picked");
    expect(await exportReport(core.invoke, "r.md", "# R")).toEqual({ path: "/picked/r.md" });
    expect(core.calls.map(([n]) => n)).toEqual([
      "get_output_folder",
      "shell_pick_folder",
      "set_output_folder",
      "export_document",
    ]);
    expect(core.calls[2]![1]).toEqual({ path: "/picked" });
  });
  it("writes nothing when the picker is closed", async () => {
    const core = fakeCore(null, null);
    expect(await exportReport(core.invoke, "r.md", "# R")).toEqual({ cancelled: true });
    expect(core.calls.map(([n]) => n)).not.toContain("export_document");
  });
  it("answers the core's failure as its text", async () => {
    const invoke = (async () => {
      throw "Permission denied";
    }) as unknown as Invoke;
    expect(await exportReport(invoke, "r.md", "")).toEqual({ error: "Permission denied" });
  });
});
