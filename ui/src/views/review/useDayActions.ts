// The actions menu of a day in the review view's day list, and deleting a day.
import { useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { errorText } from "../../lib/errors";
import { useTwoClick } from "../../lib/useTwoClick";

/** The open menu, the armed delete and the last failure of the day list. */
export interface DayActions {
  /** The day whose actions menu is open. */
  menuFor: string | null;
  /** The day whose deletion waits for its second click. */
  deleteArmed: string | null;
  /** The last failure of a day action, and its day. */
  error: { date: string; text: string } | null;
  /** Opens the menu of `date` (or closes any with null) and disarms the delete. */
  showMenu(date: string | null): void;
  /** Closes the menu unless it is the one of `date` (that day was just chosen). */
  keepMenuOf(date: string): void;
  /** Closes the menu and forgets the failure and the armed delete (the scope changed). */
  reset(): void;
  /** The two clicks of "Delete this date" for `date` of `project`. */
  remove(project: string, date: string): void;
}

/** The day actions; `reload` loads the day list again after a day has gone. */
export function useDayActions(reload: () => void): DayActions {
  const [menuFor, setMenuFor] = useState<string | null>(null);
  const [error, setError] = useState<{ date: string; text: string } | null>(null);
  const dayDelete = useTwoClick<string>();

  return {
    menuFor,
    deleteArmed: dayDelete.armed,
    error,
    showMenu: (date) => {
      setMenuFor(date);
      dayDelete.disarm();
    },
    keepMenuOf: (date) => {
      if (menuFor !== date) setMenuFor(null);
    },
    reset: () => {
      setMenuFor(null);
      setError(null);
      dayDelete.disarm();
    },
    remove: (project, date) => {
      dayDelete.click(date, () => {
        setMenuFor(null);
        setError(null);
        invoke("delete_date", { project, date }).then(reload, (e) =>
          setError({ date, text: errorText(e) }),
        );
      });
    },
  };
}
