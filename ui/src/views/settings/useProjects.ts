// The watched projects as the settings view changes them; the list itself is the shell's.
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { WatchedProject } from "../../commands";
import type { SettingsActions } from "./useSettingsActions";

export interface ProjectsState {
  /** The shell's list without the projects removed here since it was last loaded. */
  shown: WatchedProject[];
  add(): void;
  remove(path: string): void;
}

export function useProjects(
  folders: WatchedProject[],
  onFoldersChanged: () => void,
  { act, pick }: SettingsActions,
): ProjectsState {
  // Paths removed here, hidden until the shell's reloaded list arrives.
  const [removed, setRemoved] = useState<readonly string[]>([]);
  useEffect(() => setRemoved([]), [folders]);

  const add = async () => {
    const path = await pick("Choose a project folder to watch");
    if (path === null) return;
    if (await act(() => invoke("add_watched_folder", { path }))) onFoldersChanged();
  };

  const remove = async (path: string) => {
    if (await act(() => invoke("remove_watched_folder", { path }))) {
      setRemoved((r) => [...r, path]);
      onFoldersChanged();
    }
  };

  return {
    shown: folders.filter((f) => !removed.includes(f.path)),
    add: () => void add(),
    remove: (path) => void remove(path),
  };
}
