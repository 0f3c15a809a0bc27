// "Flush empty": two clicks remove the empty folders of every project in scope.
import { useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { useTwoClick } from "../../lib/useTwoClick";
import { flushAll, flushMessage } from "./review_logic";

/** The flush button's state and what the last flush said. */
export interface Flush {
  armed: boolean;
  running: boolean;
  /** What the last flush removed, as text; null before the first. */
  text: string | null;
  /** The first failure of the last flush. */
  error: string | null;
  /** A click on the button: arms it, or on the second click flushes `projects`. */
  click(projects: readonly string[]): void;
}

/** The flush; `done` runs after each flush (the day list and rows may have changed). */
export function useFlush(done: () => void): Flush {
  const [text, setText] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [running, setRunning] = useState(false);
  const twoClick = useTwoClick<"flush">();

  return {
    armed: twoClick.armed !== null,
    running,
    text,
    error,
    click: (projects) => {
      twoClick.click("flush", () => {
        setRunning(true);
        void flushAll(invoke, projects).then(({ removed, error }) => {
          setRunning(false);
          setText(flushMessage(removed));
          setError(error);
          done();
        });
      });
    },
  };
}
