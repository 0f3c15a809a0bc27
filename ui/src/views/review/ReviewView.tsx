import { BrushCleaning, FileText, ListChecks, Search } from "lucide-preact";
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { debounce } from "../../lib/debounce";
import type { ReviewViewProps } from "../types";
import { errorText } from "./api";
import { DayList } from "./DayList";
import { EntryCard, type EditForm } from "./EntryCard";
import { HitCard } from "./HitCard";
import { useTwoClick } from "./hooks";
import { Lightbox } from "./Lightbox";
import {
  flushAll,
  flushMessage,
  groupRows,
  kAllProjects,
  keepSelectedDate,
  loadDates,
  loadRows,
  scopeProjects,
  searchAll,
  type Hit,
  type Row,
} from "./review_logic";
import "./review.css";

/** How long the search waits after the last keystroke. */
const kSearchDelayMs = 250;

const kFlushTip = "Delete every empty session/date folder — entries with content are never touched";

/** The entry being edited: its path (its identity in the page) and the form. */
interface Editing {
  path: string;
  form: EditForm;
}

/**
 * The archive: the days of the scope on the left, the chosen day's entries (or the search
 * results) on the right, with editing, deleting, flushing and the way into curate and compile.
 */
export function ReviewView({ folders, initialProject, onOpenSession }: ReviewViewProps) {
  const [scope, setScope] = useState(initialProject);
  const foldersKey = folders.map((f) => f.name).join("\n");
  const projects = useMemo(() => scopeProjects(scope, folders), [scope, foldersKey]);
  const scopeKey = `${scope}\n${foldersKey}`;
  const all = scope === kAllProjects;

  const [dates, setDates] = useState<string[]>([]);
  // The scope the day list belongs to: rows wait for it, so that a change of scope does not
  // first load the old day in the new scope.
  const [datesFor, setDatesFor] = useState<string | null>(null);
  const [datesVersion, setDatesVersion] = useState(0);
  const [dateFilter, setDateFilter] = useState("");
  const [selected, setSelected] = useState<string | null>(null);
  const [dayMenu, setDayMenu] = useState<string | null>(null);
  const [dayError, setDayError] = useState<{ date: string; text: string } | null>(null);
  const [datesError, setDatesError] = useState<string | null>(null);
  const [rowsError, setRowsError] = useState<string | null>(null);

  const [rows, setRows] = useState<Row[]>([]);
  const [rowsFor, setRowsFor] = useState<string | null>(null);
  const [rowsVersion, setRowsVersion] = useState(0);

  const [query, setQuery] = useState("");
  const [hits, setHits] = useState<Hit[]>([]);
  const [searching, setSearching] = useState(false);
  const [searchError, setSearchError] = useState<string | null>(null);

  const [expanded, setExpanded] = useState<string | null>(null);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [entryBusy, setEntryBusy] = useState(false);
  const [entryError, setEntryError] = useState<{ path: string; text: string } | null>(null);
  const [lightbox, setLightbox] = useState<string | null>(null);

  const [flushText, setFlushText] = useState<string | null>(null);
  const [flushError, setFlushError] = useState<string | null>(null);
  const [flushing, setFlushing] = useState(false);

  const entryDelete = useTwoClick<string>();
  const dayDelete = useTwoClick<string>();
  const flush = useTwoClick<"flush">();

  const reloadDates = () => setDatesVersion((v) => v + 1);
  const reloadRows = () => setRowsVersion((v) => v + 1);

  // The days of the scope; the selection stays while its day is still listed.
  useEffect(() => {
    let current = true;
    loadDates(invoke, projects).then(
      (list) => {
        if (!current) return;
        setDates(list);
        setSelected((sel) => keepSelectedDate(sel, list));
        setDatesFor(scopeKey);
        setDatesError(null);
      },
      (e) => {
        if (!current) return;
        setDatesFor(scopeKey);
        setDatesError(errorText(e));
      },
    );
    return () => {
      current = false;
    };
  }, [scopeKey, datesVersion]);

  // The rows of the selected day.
  useEffect(() => {
    let current = true;
    if (datesFor !== scopeKey) return;
    if (selected === null) {
      setRows([]);
      setRowsFor(null);
      setRowsError(null);
      return;
    }
    const key = `${scopeKey}\n${selected}`;
    loadRows(invoke, projects, selected).then(
      (list) => {
        if (!current) return;
        setRows(list);
        setRowsFor(key);
        setRowsError(null);
      },
      (e) => current && setRowsError(errorText(e)),
    );
    return () => {
      current = false;
    };
  }, [scopeKey, datesFor, selected, rowsVersion]);

  // The search, once the query and the scope have rested.
  const searchSeq = useRef(0);
  const searchLater = useMemo(
    () =>
      debounce((seq: number, inScope: string[], q: string) => {
        searchAll(invoke, inScope, q).then(
          (found) => {
            if (seq !== searchSeq.current) return;
            setHits(found);
            setSearching(false);
            setSearchError(null);
          },
          (e) => {
            if (seq !== searchSeq.current) return;
            setSearching(false);
            setSearchError(errorText(e));
          },
        );
      }, kSearchDelayMs),
    [],
  );
  useEffect(() => () => searchLater.cancel(), [searchLater]);
  const trimmed = query.trim();
  useEffect(() => {
    const seq = ++searchSeq.current;
    if (trimmed === "") {
      searchLater.cancel();
      setHits([]);
      setSearching(false);
      setSearchError(null);
      return;
    }
    setSearching(true);
    searchLater(seq, projects, trimmed);
  }, [trimmed, scopeKey]);

  const changeScope = (next: string) => {
    setScope(next);
    setDayMenu(null);
    setDayError(null);
    dayDelete.disarm();
  };

  const selectDate = (date: string) => {
    if (date !== selected) {
      setEditing(null);
      setEntryError(null);
      entryDelete.disarm();
    }
    setSelected(date);
    if (dayMenu !== date) setDayMenu(null);
  };

  const deleteDate = (date: string) => {
    if (all) return;
    dayDelete.click(date, () => {
      setDayMenu(null);
      setDayError(null);
      invoke("delete_date", { project: scope, date }).then(reloadDates, (e) =>
        setDayError({ date, text: errorText(e) }),
      );
    });
  };

  const doFlush = () => {
    flush.click("flush", () => {
      setFlushing(true);
      flushAll(invoke, projects).then(({ removed, error }) => {
        setFlushing(false);
        setFlushText(flushMessage(removed));
        setFlushError(error);
        reloadDates();
        if (selected !== null) reloadRows();
      });
    });
  };

  const toggleEntry = (path: string) => {
    setExpanded((open) => (open === path ? null : path));
    setEditing(null);
    setEntryError(null);
    entryDelete.disarm();
  };

  const saveEdit = (row: Row) => {
    if (editing === null || selected === null) return;
    setEntryBusy(true);
    invoke("update_entry", {
      project: row.project,
      date: selected,
      sessionId: row.sessionId,
      entryId: row.entry.id,
      ...editing.form,
    }).then(
      () => {
        setEntryBusy(false);
        setEditing(null);
        setEntryError(null);
        reloadRows();
      },
      (e) => {
        setEntryBusy(false);
        setEntryError({ path: row.entry.markdownPath, text: errorText(e) });
      },
    );
  };

  const deleteEntry = (row: Row) => {
    if (selected === null) return;
    const date = selected;
    entryDelete.click(row.entry.markdownPath, () => {
      setEntryBusy(true);
      invoke("delete_entry", {
        project: row.project,
        date,
        sessionId: row.sessionId,
        entryId: row.entry.id,
      }).then(
        () => {
          setEntryBusy(false);
          setEntryError(null);
          reloadRows();
        },
        (e) => {
          setEntryBusy(false);
          setEntryError({ path: row.entry.markdownPath, text: errorText(e) });
        },
      );
    });
  };

  const openHit = (hit: Hit) => {
    setQuery("");
    setSelected(hit.date);
    setExpanded(hit.entry.markdownPath);
    setEditing(null);
    setEntryError(null);
    entryDelete.disarm();
    reloadRows();
  };

  const openSession = (kind: "curate" | "compile") => {
    const first = rows[0];
    if (all || first === undefined || selected === null) return;
    onOpenSession({ kind, project: first.project, date: selected, sessionId: first.sessionId });
  };

  const rowsShown = selected !== null && rowsFor === `${scopeKey}\n${selected}`;
  const canOpenSession = !all && rowsShown && rows.length > 0;

  const renderRow = (row: Row) => {
    const path = row.entry.markdownPath;
    const open = expanded === path;
    return (
      <EntryCard
        key={path}
        row={row}
        open={open}
        form={editing !== null && editing.path === path ? editing.form : null}
        deleteArmed={entryDelete.armed === path}
        busy={entryBusy}
        error={entryError !== null && entryError.path === path ? entryError.text : null}
        onToggle={() => toggleEntry(path)}
        onEdit={() => {
          entryDelete.disarm();
          setEntryError(null);
          setEditing({
            path,
            form: { tag: row.entry.tag, title: row.entry.title, summary: row.entry.summary },
          });
        }}
        onFormChange={(form) => setEditing({ path, form })}
        onSave={() => saveEdit(row)}
        onCancel={() => {
          setEditing(null);
          setEntryError(null);
        }}
        onDelete={() => deleteEntry(row)}
        onShowScreenshot={setLightbox}
      />
    );
  };

  return (
    <div class="rv-view" id="review-view">
      <aside class="rv-side">
        <label class="rv-side__label" for="rv-scope">
          Project
        </label>
        <select
          id="rv-scope"
          class="rv-input rv-select"
          value={scope}
          onChange={(e) => changeScope(e.currentTarget.value)}
        >
          <option value={kAllProjects}>All projects</option>
          {folders.map((f) => (
            <option key={f.name} value={f.name}>
              {f.name}
            </option>
          ))}
        </select>
        <DayList
          dates={dates}
          filter={dateFilter}
          selected={selected}
          menuFor={dayMenu}
          deleteArmed={dayDelete.armed}
          canDelete={!all}
          error={dayError}
          onFilter={setDateFilter}
          onSelect={selectDate}
          onMenu={(date) => {
            setDayMenu(date);
            dayDelete.disarm();
          }}
          onDelete={deleteDate}
        />
        {datesError !== null && <p class="rv-error rv-side__error">{datesError}</p>}
      </aside>

      <section class="rv-main">
        <div class="rv-toolbar">
          <div class="rv-search">
            <Search size={15} class="rv-search__icon" aria-hidden="true" />
            <input
              class="rv-input rv-search__input"
              type="search"
              placeholder="Search all entries… (title, tag, summary)"
              aria-label="Search entries"
              value={query}
              onInput={(e) => setQuery(e.currentTarget.value)}
            />
          </div>
          <button
            type="button"
            class="rv-btn rv-btn--quiet"
            disabled={!canOpenSession}
            title={all ? "Pick a single project to curate" : undefined}
            onClick={() => openSession("curate")}
          >
            <ListChecks size={15} />
            Curate
          </button>
          <button
            type="button"
            class="rv-btn rv-btn--quiet"
            disabled={!canOpenSession}
            title={all ? "Pick a single project to compile" : undefined}
            onClick={() => openSession("compile")}
          >
            <FileText size={15} />
            Compile
          </button>
          <button
            type="button"
            class={`rv-btn rv-btn--quiet${flush.armed !== null ? " rv-btn--armed" : ""}`}
            title={kFlushTip}
            disabled={flushing}
            onClick={doFlush}
          >
            <BrushCleaning size={15} />
            {flush.armed !== null ? "Confirm flush?" : "Flush empty"}
          </button>
        </div>
        {[flushText, flushError, searchError, rowsError].some((t) => t !== null) && (
          <div class="rv-status">
            {flushText !== null && <span class="rv-status__note">{flushText}</span>}
            {flushError !== null && <span class="rv-error">{flushError}</span>}
            {searchError !== null && <span class="rv-error">{searchError}</span>}
            {rowsError !== null && <span class="rv-error">{rowsError}</span>}
          </div>
        )}

        <div class="rv-content">
          {trimmed !== "" ? (
            <div class="rv-hits">
              {searching && <p class="rv-note rv-note--pulse">Searching…</p>}
              {!searching && hits.length === 0 && (
                <p class="rv-empty">No entries match “{trimmed}”.</p>
              )}
              {!searching && hits.length > 0 && (
                <p class="rv-hits__count">
                  {hits.length} {hits.length === 1 ? "match" : "matches"}
                </p>
              )}
              {hits.map((hit) => (
                <HitCard
                  key={hit.entry.markdownPath}
                  hit={hit}
                  showProject={all}
                  onOpen={() => openHit(hit)}
                />
              ))}
            </div>
          ) : datesFor !== scopeKey ? null : selected === null ? (
            <p class="rv-empty">
              {dates.length === 0 ? "Nothing captured here yet." : "Pick a day on the left."}
            </p>
          ) : !rowsShown ? null : rows.length === 0 ? (
            <p class="rv-empty">No entries on {selected}.</p>
          ) : (
            <>
              <header class="rv-day-head">
                <h2 class="rv-day-head__date">{selected}</h2>
                <span class="rv-day-head__count">
                  {rows.length} {rows.length === 1 ? "entry" : "entries"}
                </span>
              </header>
              {groupRows(rows).map((group) => (
                <div class="rv-group" key={group.project} data-project={group.project}>
                  {all && <h3 class="rv-group__name">{group.project}</h3>}
                  <div class="rv-cards">{group.rows.map(renderRow)}</div>
                </div>
              ))}
            </>
          )}
        </div>
      </section>
      {lightbox !== null && (
        <Lightbox src={lightbox} alt="Screenshot" onClose={() => setLightbox(null)} />
      )}
    </div>
  );
}
