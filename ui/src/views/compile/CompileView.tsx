import { Download, FolderOpen } from "lucide-preact";
import { useMemo, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { renderMarkdown } from "../../lib/markdown";
import { errorText } from "../../lib/errors";
import { settingsPlace } from "../../names";
import { SessionFrame } from "../session/SessionFrame";
import type { SessionViewProps } from "../types";
import {
  chooseFolderAndExport,
  exportDocument,
  exportFileName,
  gatherEntries,
  rangeHeading,
  type CompileRange,
  type ExportOutcome,
} from "./compile_logic";
import "../../components/markdown.css";
import "./CompileView.css";

/** A compiled document and the range it covers. */
interface Doc {
  range: CompileRange;
  markdown: string;
  /** How many entries it was compiled from. */
  entries: number;
}

const kRanges: { range: CompileRange; label: string; title?: string }[] = [
  { range: "session", label: "This session" },
  { range: "day", label: "This day" },
  { range: "week", label: "This week", title: "The 7 days ending on this session's date" },
];

/** Has the model turn a session, its day or its week into one document, and exports it. */
export function CompileView({ project, date, sessionId, onBack }: SessionViewProps) {
  const [doc, setDoc] = useState<Doc | null>(null);
  const [busy, setBusy] = useState<CompileRange | null>(null);
  const [compileError, setCompileError] = useState<string | null>(null);
  const [exported, setExported] = useState<ExportOutcome | null>(null);
  const [exporting, setExporting] = useState(false);

  const compile = (range: CompileRange) => {
    setBusy(range);
    setCompileError(null);
    gatherEntries(invoke, range, { project, date, sessionId })
      .then(async ({ texts, tags }) => ({
        markdown: await invoke("ai_compile", { entries: texts, tags, range }),
        entries: texts.length,
      }))
      .then(
        ({ markdown, entries }) => {
          setDoc({ range, markdown, entries });
          setExported(null);
          setBusy(null);
        },
        (e) => {
          setCompileError(errorText(e));
          setBusy(null);
        },
      );
  };

  const runExport = (run: (filename: string, content: string) => Promise<ExportOutcome | null>) => {
    if (doc === null) return;
    setExporting(true);
    void run(exportFileName(doc.range, date, sessionId), doc.markdown).then((outcome) => {
      setExporting(false);
      // A picker closed without a choice leaves the offer as it was.
      if (outcome !== null) setExported(outcome);
    });
  };
  const exportDoc = () => runExport((f, c) => exportDocument(invoke, f, c));
  const chooseAndExport = () => runExport((f, c) => chooseFolderAndExport(invoke, f, c));

  // markdown-it with raw HTML off and only web, mail and telephone links: safe as markup.
  const html = useMemo(() => (doc === null ? "" : renderMarkdown(doc.markdown)), [doc]);

  // The range shown is the one compiling, else the one the document covers.
  const shown: CompileRange | null = busy ?? doc?.range ?? null;
  const controls = kRanges.map(({ range, label, title }) => (
    <button
      type="button"
      key={range}
      class={`btn btn-compact ${range === (shown ?? "session") ? "btn-primary" : "btn-quiet"}${
        busy === range ? " btn-busy" : ""
      }`}
      title={title}
      aria-pressed={range === shown}
      disabled={busy !== null}
      onClick={() => compile(range)}
    >
      {label}
    </button>
  ));
  const hint = (
    <>
      the entries of a range become one postmortem, written by the model set in{" "}
      {settingsPlace("ai")}.
      {busy !== null && doc !== null && <span class="rv-note--pulse"> Compiling…</span>}
    </>
  );
  return (
    <SessionFrame
      id="compile-view"
      verb="compile"
      project={project}
      date={date}
      sessionId={sessionId}
      heading={rangeHeading(shown ?? "session", date, sessionId)}
      onBack={onBack}
      controls={controls}
      error={compileError}
      hint={hint}
    >
      {doc === null ? (
        <div class="rv-doc rv-doc--empty">
          {busy !== null ? (
            <p class="rv-note rv-note--pulse">Compiling…</p>
          ) : (
            <p class="rv-note">Pick a scope to compile the captured entries into a document.</p>
          )}
        </div>
      ) : (
        <>
          <p class="rv-doc__covers" data-range={doc.range}>
            {kRanges.find((r) => r.range === doc.range)?.label}:{" "}
            <span class="mono">{rangeHeading(doc.range, date, sessionId)}</span>, {doc.entries}{" "}
            {doc.entries === 1 ? "entry" : "entries"}
          </p>
          <article
            class="rv-doc rv-markdown"
            data-range={doc.range}
            dangerouslySetInnerHTML={{ __html: html }}
          />
          <div class="rv-export">
            <button
              type="button"
              class="btn btn-quiet btn-compact"
              disabled={exporting}
              onClick={exportDoc}
            >
              <Download size={15} />
              Export as .md
            </button>
            <span role="status" class="rv-export__status">
              {exported?.kind === "saved" && (
                <span class="rv-export__saved">
                  Saved to <span class="mono">{exported.path}</span>
                </span>
              )}
              {exported?.kind === "failed" && <span class="rv-error">{exported.error}</span>}
              {exported?.kind === "no-folder" && (
                <span class="rv-export__offer">
                  No output folder yet: choose where exported documents go.
                  <button
                    type="button"
                    class="btn btn-primary btn-compact"
                    disabled={exporting}
                    onClick={chooseAndExport}
                  >
                    <FolderOpen size={15} />
                    Choose folder and export
                  </button>
                </span>
              )}
            </span>
          </div>
        </>
      )}
    </SessionFrame>
  );
}
