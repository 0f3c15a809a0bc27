// What can be done to the entries of the selected day: open one, edit it, delete it.
import { useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { errorText } from "../../lib/errors";
import { useTwoClick } from "../../lib/useTwoClick";
import type { EditForm } from "./EntryEditForm";
import type { Row } from "./review_logic";

/** The entry being edited: its path (its identity in the page) and the form. */
interface Editing {
  path: string;
  form: EditForm;
}

/** The state of the day's entries and what can be done to them; entries are named by path. */
export interface EntryActions {
  /** The open entry. */
  expanded: string | null;
  /** The form of `path` while that entry is being edited, else null. */
  formOf(path: string): EditForm | null;
  /** The last failure of an action on `path`, else null. */
  errorOf(path: string): string | null;
  /** The entry whose delete waits for its second click. */
  deleteArmed: string | null;
  /** Whether a save or delete is running. */
  busy: boolean;
  toggle(path: string): void;
  /** Opens `path` with nothing edited, armed or failed. */
  open(path: string): void;
  /** Closes the form and forgets failures and the armed delete (another day was chosen). */
  reset(): void;
  edit(row: Row): void;
  changeForm(path: string, form: EditForm): void;
  save(row: Row): void;
  cancel(): void;
  remove(row: Row): void;
}

/** The entry actions of day `date`; `reload` loads the day's rows again after a change. */
export function useEntryActions(date: string | null, reload: () => void): EntryActions {
  const [expanded, setExpanded] = useState<string | null>(null);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<{ path: string; text: string } | null>(null);
  const entryDelete = useTwoClick<string>();

  const reset = () => {
    setEditing(null);
    setError(null);
    entryDelete.disarm();
  };

  /** Runs a change of `row`; reloads after success and shows a failure on its card. */
  const change = (row: Row, run: Promise<null>, after: () => void) => {
    setBusy(true);
    run.then(
      () => {
        setBusy(false);
        after();
        setError(null);
        reload();
      },
      (e) => {
        setBusy(false);
        setError({ path: row.entry.markdownPath, text: errorText(e) });
      },
    );
  };

  return {
    expanded,
    formOf: (path) => (editing !== null && editing.path === path ? editing.form : null),
    errorOf: (path) => (error !== null && error.path === path ? error.text : null),
    deleteArmed: entryDelete.armed,
    busy,
    toggle: (path) => {
      setExpanded((open) => (open === path ? null : path));
      reset();
    },
    open: (path) => {
      setExpanded(path);
      reset();
    },
    reset,
    edit: (row) => {
      entryDelete.disarm();
      setError(null);
      const { tag, title, summary } = row.entry;
      setEditing({ path: row.entry.markdownPath, form: { tag, title, summary } });
    },
    changeForm: (path, form) => setEditing({ path, form }),
    save: (row) => {
      if (editing === null || date === null) return;
      const { project, sessionId, entry } = row;
      const args = { project, date, sessionId, entryId: entry.id, ...editing.form };
      change(row, invoke("update_entry", args), () => setEditing(null));
    },
    cancel: () => {
      setEditing(null);
      setError(null);
    },
    remove: (row) => {
      if (date === null) return;
      const { project, sessionId, entry } = row;
      entryDelete.click(entry.markdownPath, () => {
        const args = { project, date, sessionId, entryId: entry.id };
        change(row, invoke("delete_entry", args), () => {});
      });
    },
  };
}
