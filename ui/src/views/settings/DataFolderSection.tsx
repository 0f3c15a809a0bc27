// "Capture data folder": where the log is kept, and moving it.
import { kSectionNames } from "../../names";
import { Section } from "./Section";
import { useFolderSetting } from "./useFolderSetting";
import type { SettingsActions } from "./useSettingsActions";

export interface DataFolderSectionProps {
  actions: SettingsActions;
}

export function DataFolderSection({ actions }: DataFolderSectionProps) {
  const { folder, change } = useFolderSetting("dataRoot", actions);
  return (
    <Section title={kSectionNames.dataFolder}>
      <div class="panel settings-panel settings-folder" data-row="data-root">
        <span class={`settings-path${folder === null ? " settings-path--unset" : ""}`}>
          {folder ?? "Loading…"}
        </span>
        <button type="button" class="btn btn-quiet btn-sm" onClick={change}>
          Change
        </button>
      </div>
      <p class="settings-note">
        Every entry, note, and screenshot Quietpad captures — for every project — lives here as
        plain files, organized project / date / session. Nothing here ever leaves this folder;
        changing it moves your existing history to the new location.
      </p>
    </Section>
  );
}
