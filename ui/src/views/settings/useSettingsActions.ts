// What every section of the settings view shares: one error line for the whole view, the way an
// action runs (clear the error, call, show the failure as the core wrote it), the folder picker,
// a short status for assistive technology, and the loading of a value when the view opens.
import { useEffect, useReducer, useRef, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { Commands } from "../../commands";
import { useFlash } from "./useFlash";

export interface SettingsActions {
  /** Clears the error, runs one action, and answers whether it succeeded. */
  act(run: () => Promise<unknown>): Promise<boolean>;
  /** Opens the folder picker; answers the chosen folder, or null when it was closed. */
  pick(title: string): Promise<string | null>;
  /** Tells assistive technology, for a moment, that something worked ("Saved", "Copied"). */
  announce(text: string): void;
}

export interface SettingsFeedback {
  actions: SettingsActions;
  /** The last failure's text, until the next action starts. */
  error: string | null;
  /** The status announced last, or empty. */
  status: string;
}

export function useSettingsActions(): SettingsFeedback {
  const [error, setError] = useState<string | null>(null);
  const [status, announce] = useFlash<string>();
  // Re-renders controls whose own state the browser changed ahead of a failed command, even when
  // the failure's text is the same as the last one's.
  const [, refresh] = useReducer((n: number) => n + 1, 0);
  const mounted = useMounted();

  const act = async (run: () => Promise<unknown>): Promise<boolean> => {
    setError(null);
    try {
      await run();
      return true;
    } catch (e) {
      if (mounted.current) {
        setError(String(e));
        refresh(undefined);
      }
      return false;
    }
  };

  const pick = async (title: string): Promise<string | null> => {
    let folder: string | null = null;
    await act(async () => {
      folder = await invoke("shell_pick_folder", { title });
    });
    return folder;
  };

  return { actions: { act, pick, announce }, error, status: status ?? "" };
}

/** Whether the component is still shown: answers that arrive later must not touch it. */
export function useMounted(): { readonly current: boolean } {
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return mounted;
}

type Query = {
  [K in keyof Commands]: Commands[K]["args"] extends Record<string, never> ? K : never;
}[keyof Commands];

/**
 * A value read with one query when the view opens, and its setter for the view's own actions.
 * Until the answer arrives, and when the query fails, the value is `placeholder`.
 */
export function useLoaded<K extends Query, P = Commands[K]["result"]>(
  name: K,
  placeholder: P,
): [Commands[K]["result"] | P, (value: Commands[K]["result"] | P) => void] {
  const [value, setValue] = useState<Commands[K]["result"] | P>(placeholder);
  const mounted = useMounted();
  useEffect(() => {
    invoke(name, {} as Commands[K]["args"]).then(
      (v) => mounted.current && setValue(v),
      () => {},
    );
  }, [name, mounted]);
  return [value, setValue];
}
