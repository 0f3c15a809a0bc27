import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { invoke } from "../bridge";
import { useLatest } from "../lib/useLatest";
import type { WatchedProject } from "../commands";
import { chooseSelected } from "./shell_state";

export interface FolderState {
  /** The watched folders; null until the first load has answered. */
  folders: WatchedProject[] | null;
  /** The failure of the last load, if it failed before any list was known. */
  error: string | null;
  selected: string;
  setSelected(project: string): void;
  /** Loads the list again; the selected project follows `chooseSelected`. */
  reload(): void;
}

/**
 * The folder list the shell shares with its views, loaded at start and on request. The first
 * load keeps `initialSelected` while a folder of that name is listed.
 */
export function useFolders(initialSelected = ""): FolderState {
  const [folders, setFolders] = useState<WatchedProject[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [selected, setSelected] = useState(initialSelected);
  const selectedRef = useRef(selected);
  selectedRef.current = selected;
  // Only the newest load may set the list: an older one can answer later.
  const loads = useLatest();

  const reload = useCallback(() => {
    void loads.run(
      invoke("get_watched_folders", {}),
      (list) => {
        const loaded = Array.isArray(list) ? list : [];
        setError(null);
        setFolders(loaded);
        setSelected(chooseSelected(loaded, selectedRef.current));
      },
      setError,
    );
  }, [loads]);

  useEffect(reload, [reload]);

  return { folders, error, selected, setSelected, reload };
}
