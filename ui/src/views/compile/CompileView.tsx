import { Download } from "lucide-preact";
import { useMemo, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { renderMarkdown } from "../../lib/markdown";
import { errorText } from "../../lib/errors";
import { SessionFrame } from "../session/SessionFrame";
import type { SessionViewProps } from "../types";
import { exportFileName, gatherEntries, type CompileRange } from "./compile_logic";
import "../../components/markdown.css";
import "./CompileView.css";

/** A compiled document and the range it covers. */
interface Doc {
  range: CompileRange;
  markdown: string;
}

/** What the last export did: the written path, or the failure. */
type ExportResult = { path: string } | { error: string };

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
  const [exported, setExported] = useState<ExportResult | null>(null);
  const [exporting, setExporting] = useState(false);

  const compile = (range: CompileRange) => {
    setBusy(range);
    setCompileError(null);
    gatherEntries(invoke, range, { project, date, sessionId })
      .then(({ texts, tags }) => invoke("ai_compile", { entries: texts, tags }))
      .then(
        (markdown) => {
          setDoc({ range, markdown });
          setExported(null);
          setBusy(null);
        },
        (e) => {
          setCompileError(errorText(e));
          setBusy(null);
        },
      );
  };

  const exportDoc = () => {
    if (doc === null) return;
    setExporting(true);
    invoke("export_document", {
      filename: exportFileName(doc.range, date, sessionId),
      content: doc.markdown,
    }).then(
      (path) => {
        setExporting(false);
        setExported({ path });
      },
      (e) => {
        setExporting(false);
        setExported({ error: errorText(e) });
      },
    );
  };

  // markdown-it with raw HTML off and only web, mail and telephone links: safe as markup.
  const html = useMemo(() => (doc === null ? "" : renderMarkdown(doc.markdown)), [doc]);

  const controls = kRanges.map(({ range, label, title }) => (
    <button
      type="button"
      key={range}
      class={`btn btn-compact ${range === "session" ? "btn-primary" : "btn-quiet"}${
        busy === range ? " btn-busy" : ""
      }`}
      title={title}
      disabled={busy !== null}
      onClick={() => compile(range)}
    >
      {label}
    </button>
  ));
  const hint = (
    <>
      the entries of a range become one postmortem, written by the model set in Settings.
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
            <span role="status">
              {exported !== null && "path" in exported && (
                <span class="rv-export__saved">
                  Saved to <span class="mono">{exported.path}</span>
                </span>
              )}
              {exported !== null && "error" in exported && (
                <span class="rv-error">{exported.error}</span>
              )}
            </span>
          </div>
        </>
      )}
    </SessionFrame>
  );
}
