import { ClipboardCopy, Download, Sparkles } from "lucide-preact";
import { useCallback, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { Report } from "../../commands";
import { copyText } from "../../lib/clipboard";
import { errorText } from "../../lib/errors";
import { renderMarkdown } from "../../lib/markdown";
import type { ReportsViewProps } from "../types";
import { ReportChart } from "./ReportChart";
import {
  customRange,
  durationLabel,
  exportReport,
  kRanges,
  reportFileName,
  toggleProject,
  type ExportOutcome,
} from "./report_logic";
import "../../components/markdown.css";
import "./reports.css";

/**
 * What was done over a range of days across the projects: a range and the projects in two clicks,
 * the active time as a chart, the report as a document to copy or export, and, on request, the
 * model's narrative above it.
 */
export function ReportsView({ folders }: ReportsViewProps) {
  const [range, setRange] = useState("standup");
  const [from, setFrom] = useState("");
  const [to, setTo] = useState("");
  const [chosen, setChosen] = useState<string[]>([]);
  const [report, setReport] = useState<Report | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [narrating, setNarrating] = useState(false);
  const [status, setStatus] = useState<ExportOutcome | { copied: boolean } | null>(null);

  // Only the answer to the latest request is shown: a narrative that takes long, or a range
  // clicked twice quickly, must not put an older report over a newer one.
  const latest = useRef(0);
  const load = useCallback(
    (narrative: boolean) => {
      const request = ++latest.current;
      return invoke("get_report", { range, projects: chosen, narrative }).then(
        (r) => {
          if (request !== latest.current) return;
          setReport(r);
          setError(null);
        },
        (e) => {
          if (request === latest.current) setError(errorText(e));
        },
      );
    },
    [range, chosen],
  );

  useEffect(() => {
    setStatus(null);
    void load(false);
  }, [load]);

  const narrate = () => {
    setNarrating(true);
    void load(true).finally(() => setNarrating(false));
  };
  const copy = () => {
    if (report !== null) void copyText(report.markdown).then((copied) => setStatus({ copied }));
  };
  const save = (csv: boolean) => {
    if (report === null) return;
    const name = reportFileName(report);
    void exportReport(
      invoke,
      csv ? name.replace(/\.md$/, ".csv") : name,
      csv ? report.csv : report.markdown,
    ).then(setStatus);
  };

  const html = useMemo(() => (report === null ? "" : renderMarkdown(report.markdown)), [report]);
  const total = report?.projects.reduce((sum, p) => sum + p.activeMinutes, 0) ?? 0;
  const custom = customRange(from, to);

  return (
    <div class="reports-view" id="reports-view">
      <h1 class="rp-title">Reports</h1>
      <div class="rp-choice" role="group" aria-label="Range">
        {kRanges.map((r) => (
          <button
            type="button"
            key={r.range}
            class={`btn btn-compact ${range === r.range ? "btn-primary" : "btn-quiet"}`}
            aria-pressed={range === r.range}
            title={r.title}
            onClick={() => setRange(r.range)}
          >
            {r.label}
          </button>
        ))}
        <span class="rp-custom">
          <input
            type="date"
            aria-label="From"
            value={from}
            onInput={(e) => setFrom((e.currentTarget as HTMLInputElement).value)}
          />
          <span aria-hidden="true">–</span>
          <input
            type="date"
            aria-label="To"
            value={to}
            onInput={(e) => setTo((e.currentTarget as HTMLInputElement).value)}
          />
          <button
            type="button"
            class={`btn btn-compact ${custom !== null && range === custom ? "btn-primary" : "btn-quiet"}`}
            disabled={custom === null}
            onClick={() => custom !== null && setRange(custom)}
          >
            Show
          </button>
        </span>
      </div>
      <div class="rp-choice" role="group" aria-label="Projects">
        <button
          type="button"
          class={`btn btn-compact ${chosen.length === 0 ? "btn-primary" : "btn-quiet"}`}
          aria-pressed={chosen.length === 0}
          onClick={() => setChosen(toggleProject(chosen, null))}
        >
          All projects
        </button>
        {folders.map((f) => (
          <button
            type="button"
            key={f.name}
            class={`btn btn-compact ${chosen.includes(f.name) ? "btn-primary" : "btn-quiet"}`}
            aria-pressed={chosen.includes(f.name)}
            onClick={() => setChosen(toggleProject(chosen, f.name))}
          >
            {f.name}
          </button>
        ))}
      </div>

      {error !== null && <p class="rv-error rp-error">{error}</p>}
      {report !== null && (
        <>
          <section class="rp-time" aria-label="Active time">
            <p class="rp-total">
              <span class="rp-total__figure">{durationLabel(total)}</span> active,{" "}
              {report.range.from}
              {report.range.to !== report.range.from && ` to ${report.range.to}`}
            </p>
            <ReportChart report={report} />
            <p class="rp-method">{report.method}</p>
          </section>
          <div class="rv-export">
            <button type="button" class="btn btn-quiet btn-compact" onClick={copy}>
              <ClipboardCopy size={15} />
              Copy as markdown
            </button>
            <button type="button" class="btn btn-quiet btn-compact" onClick={() => save(false)}>
              <Download size={15} />
              Export as .md
            </button>
            <button type="button" class="btn btn-quiet btn-compact" onClick={() => save(true)}>
              <Download size={15} />
              Timesheet as .csv
            </button>
            <button
              type="button"
              class={`btn btn-quiet btn-compact${narrating ? " btn-busy" : ""}`}
              disabled={narrating}
              title="Has the model set in Settings write a short narrative above the report"
              onClick={narrate}
            >
              <Sparkles size={15} />
              {narrating ? "Drafting…" : "Draft a narrative"}
            </button>
            <span role="status">
              {status !== null && "path" in status && (
                <span class="rv-export__saved">
                  Saved to <span class="mono">{status.path}</span>
                </span>
              )}
              {status !== null && "error" in status && <span class="rv-error">{status.error}</span>}
              {status !== null && "copied" in status && (
                <span class="rv-export__saved">
                  {status.copied ? "Copied" : "Could not copy to the clipboard"}
                </span>
              )}
            </span>
          </div>
          <article
            class="rv-doc rv-markdown"
            data-range={report.range.name}
            dangerouslySetInnerHTML={{ __html: html }}
          />
        </>
      )}
    </div>
  );
}
