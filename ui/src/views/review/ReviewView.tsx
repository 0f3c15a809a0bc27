// The shared archive styles first: the panes' own styles refine them.
import "../archive.css";
import { useState } from "preact/hooks";
import { useKeyed } from "../../lib/useKeyed";
import type { ReviewViewProps } from "../types";
import { DaysPane } from "./DaysPane";
import { EntriesPane } from "./EntriesPane";
import { Lightbox } from "./Lightbox";
import { ReviewToolbar } from "./ReviewToolbar";
import { kAllProjects, scopeProjects, type Hit } from "./review_logic";
import { SearchPane } from "./SearchPane";
import { useDayActions } from "./useDayActions";
import { useDayRows } from "./useDayRows";
import { useDays } from "./useDays";
import { useEntryActions } from "./useEntryActions";
import { useFlush } from "./useFlush";
import { useSearch } from "./useSearch";
import "./ReviewView.css";

/**
 * The archive: the days of the scope on the left, the chosen day's entries (or the search
 * results) on the right, with editing, deleting, flushing and the way into curate and compile.
 */
export function ReviewView({
  folders,
  initialProject,
  onOpenSession,
  notice = null,
}: ReviewViewProps) {
  const [scope, setScope] = useState(initialProject);
  const [lightbox, setLightbox] = useState<string | null>(null);
  // The scope and the watched projects' names: what the day list, rows and search depend on.
  const scopeKey = `${scope}\n${folders.map((f) => f.name).join("\n")}`;
  const projects = useKeyed(scopeKey, () => scopeProjects(scope, folders));
  const all = scope === kAllProjects;

  const days = useDays(projects, scopeKey);
  const { selected } = days;
  const dayRows = useDayRows(projects, scopeKey, days.loadedFor, selected);
  const { rows } = dayRows;
  const search = useSearch(projects);
  const entries = useEntryActions(selected, dayRows.reload);
  const dayActions = useDayActions(days.reload);
  const flush = useFlush(() => {
    days.reload();
    if (selected !== null) dayRows.reload();
  });

  const changeScope = (next: string) => {
    setScope(next);
    dayActions.reset();
  };

  const selectDate = (date: string) => {
    if (date !== selected) entries.reset();
    days.select(date);
    dayActions.keepMenuOf(date);
  };

  const openHit = (hit: Hit) => {
    search.setQuery("");
    days.select(hit.date);
    entries.open(hit.entry.markdownPath);
    dayRows.reload();
  };

  const openSession = (kind: "curate" | "compile") => {
    const first = rows[0];
    if (all || first === undefined || selected === null) return;
    onOpenSession({ kind, project: first.project, date: selected, sessionId: first.sessionId });
  };

  const statuses = [notice, flush.text, flush.error, search.error, dayRows.error];
  let content = null;
  if (search.trimmed !== "") {
    content = (
      <SearchPane
        query={search.trimmed}
        searching={search.searching}
        hits={search.hits}
        showProject={all}
        onOpen={openHit}
      />
    );
  } else if (days.loadedFor !== scopeKey) {
    content = null;
  } else if (selected === null) {
    content = (
      <p class="rv-empty">
        {days.dates.length === 0 ? "Nothing captured here yet." : "Pick a day on the left."}
      </p>
    );
  } else if (!dayRows.shown) {
    content = null;
  } else if (rows.length === 0) {
    content = <p class="rv-empty">No entries on {selected}.</p>;
  } else {
    content = (
      <EntriesPane
        date={selected}
        rows={rows}
        showProjects={all}
        actions={entries}
        onShowScreenshot={setLightbox}
      />
    );
  }

  return (
    <div class="rv-view" id="review-view">
      <DaysPane
        folders={folders}
        scope={scope}
        onScope={changeScope}
        days={days}
        dayActions={dayActions}
        onSelect={selectDate}
      />
      <section class="rv-main" aria-label="Entries">
        <h1 class="visually-hidden">Archive</h1>
        <ReviewToolbar
          query={search.query}
          onQuery={search.setQuery}
          all={all}
          canOpenSession={!all && dayRows.shown && rows.length > 0}
          onOpenSession={openSession}
          flushArmed={flush.armed}
          flushing={flush.running}
          onFlush={() => flush.click(projects)}
        />
        <div
          class={`rv-status${statuses.some((t) => t !== null) ? "" : " rv-status--empty"}`}
          role="status"
        >
          {notice !== null && <span class="rv-status__note">{notice}</span>}
          {flush.text !== null && <span class="rv-status__note">{flush.text}</span>}
          {flush.error !== null && <span class="rv-error">{flush.error}</span>}
          {search.error !== null && <span class="rv-error">{search.error}</span>}
          {dayRows.error !== null && <span class="rv-error">{dayRows.error}</span>}
        </div>
        <div class="rv-content">{content}</div>
      </section>
      {lightbox !== null && (
        <Lightbox src={lightbox} alt="Screenshot" onClose={() => setLightbox(null)} />
      )}
    </div>
  );
}
