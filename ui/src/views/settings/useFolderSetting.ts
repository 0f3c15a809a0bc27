// A folder kept in the settings file and changed through the folder picker: the data root and
// the output folder.
import { invoke } from "../../bridge";
import { useLoaded, type SettingsActions } from "./useSettingsActions";

export interface FolderSetting {
  /** The folder; null while loading (data root) or when unset (output folder). */
  folder: string | null;
  change(): void;
}

/** The commands and the picker's title of each folder setting. */
const kFolders = {
  dataRoot: {
    get: "get_data_root",
    set: "set_data_root",
    title: "Choose where Quietpad stores captured entries and screenshots",
  },
  outputFolder: {
    get: "get_output_folder",
    set: "set_output_folder",
    title: "Choose where Quietpad exports documents",
  },
} as const;

export function useFolderSetting(
  which: keyof typeof kFolders,
  { act, pick }: SettingsActions,
): FolderSetting {
  const { get, set, title } = kFolders[which];
  const [folder, setFolder] = useLoaded(get, null);

  const change = async () => {
    const path = await pick(title);
    if (path === null) return;
    // The picked path is shown as picked, even where the core stores its canonical form.
    if (await act(() => invoke(set, { path }))) setFolder(path);
  };

  return { folder, change: () => void change() };
}
