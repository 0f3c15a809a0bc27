// The entries of the review view's selected day.
import { useCallback, useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { useLatest } from "../../lib/useLatest";
import { loadRows, type Row } from "./review_logic";

/** The rows of the selected day. */
export interface DayRows {
  rows: Row[];
  /** Whether `rows` are those of the selected day in the current scope. */
  shown: boolean;
  /** Why the last load failed; null when it worked. */
  error: string | null;
  reload(): void;
}

/**
 * The rows of `selected` in the scope named `scopeKey`, loaded once the day list of that scope
 * has arrived (`daysFor` is the scope the day list belongs to).
 */
export function useDayRows(
  projects: readonly string[],
  scopeKey: string,
  daysFor: string | null,
  selected: string | null,
): DayRows {
  const [rows, setRows] = useState<Row[]>([]);
  const [rowsFor, setRowsFor] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [version, setVersion] = useState(0);
  const latest = useLatest();

  useEffect(() => {
    latest.cancel();
    if (daysFor !== scopeKey) return;
    if (selected === null) {
      setRows([]);
      setRowsFor(null);
      setError(null);
      return;
    }
    const key = `${scopeKey}\n${selected}`;
    void latest.run(
      loadRows(invoke, projects, selected),
      (list) => {
        setRows(list);
        setRowsFor(key);
        setError(null);
      },
      setError,
    );
  }, [latest, projects, scopeKey, daysFor, selected, version]);

  const reload = useCallback(() => setVersion((v) => v + 1), []);
  const shown = selected !== null && rowsFor === `${scopeKey}\n${selected}`;
  return { rows, shown, error, reload };
}
