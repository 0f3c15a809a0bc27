// The days of the review view's scope and the selected day.
import { useCallback, useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { useLatest } from "../../lib/useLatest";
import { keepSelectedDate, loadDates } from "./review_logic";

/** The day list of a scope and its selection. */
export interface Days {
  /** The days of the scope, newest first. */
  dates: string[];
  /**
   * The scope the list belongs to (null before the first answer): the rows wait for it, so that
   * a change of scope does not first load the old day in the new scope.
   */
  loadedFor: string | null;
  /** Why the last load failed; null when it worked. */
  error: string | null;
  selected: string | null;
  select(date: string | null): void;
  /** Loads the list again; the selection stays while its day is still listed. */
  reload(): void;
}

/** The days of `projects`, loaded again whenever `scopeKey` (which names them) changes. */
export function useDays(projects: readonly string[], scopeKey: string): Days {
  const [dates, setDates] = useState<string[]>([]);
  const [loadedFor, setLoadedFor] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [selected, setSelected] = useState<string | null>(null);
  const [version, setVersion] = useState(0);
  const latest = useLatest();

  useEffect(() => {
    void latest.run(
      loadDates(invoke, projects),
      (list) => {
        setDates(list);
        setSelected((sel) => keepSelectedDate(sel, list));
        setLoadedFor(scopeKey);
        setError(null);
      },
      (text) => {
        setLoadedFor(scopeKey);
        setError(text);
      },
    );
  }, [latest, projects, scopeKey, version]);

  const reload = useCallback(() => setVersion((v) => v + 1), []);
  return { dates, loadedFor, error, selected, select: setSelected, reload };
}
