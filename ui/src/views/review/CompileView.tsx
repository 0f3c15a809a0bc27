import { Download } from "lucide-preact";
import { useMemo, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { renderMarkdown } from "../../lib/markdown";
import type { SessionViewProps } from "../types";
import { errorText } from "./api";
import { exportFileName, gatherTexts, type CompileRange } from "./compile_logic";
import { SessionHeader } from "./SessionHeader";
import "./review.css";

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
    gatherTexts(invoke, range, { project, date, sessionId })
      .then((entries) => invoke("ai_compile", { entries }))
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

  return (
    <div class="rv-sub" id="compile-view">
      <SessionHeader verb="compile" date={date} sessionId={sessionId} onBack={onBack}>
        {kRanges.map(({ range, label, title }) => (
          <button
            type="button"
            key={range}
            class={`rv-btn ${range === "session" ? "rv-btn--primary" : "rv-btn--quiet"}${
              busy === range ? " rv-btn--busy" : ""
            }`}
            title={title}
            disabled={busy !== null}
            onClick={() => compile(range)}
          >
            {label}
          </button>
        ))}
      </SessionHeader>
      {compileError !== null && <p class="rv-error rv-sub__error">{compileError}</p>}
      <p class="rv-sub__hint">
        <span class="rv-sub__project">{project}</span> · the entries of a range become one
        postmortem, written by the model set in Settings.
        {busy !== null && doc !== null && <span class="rv-note--pulse"> Compiling…</span>}
      </p>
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
              class="rv-btn rv-btn--quiet"
              disabled={exporting}
              onClick={exportDoc}
            >
              <Download size={15} />
              Export as .md
            </button>
            {exported !== null && "path" in exported && (
              <span class="rv-export__saved">
                Saved to <span class="mono">{exported.path}</span>
              </span>
            )}
            {exported !== null && "error" in exported && (
              <span class="rv-error">{exported.error}</span>
            )}
          </div>
        </>
      )}
    </div>
  );
}
