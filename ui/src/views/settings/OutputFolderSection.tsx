// "Output folder": where exported documents go.
import { kSectionNames } from "../../names";
import { Section } from "./Section";
import { outputFolderRow } from "./settings";
import { useFolderSetting } from "./useFolderSetting";
import type { SettingsActions } from "./useSettingsActions";

export interface OutputFolderSectionProps {
  actions: SettingsActions;
}

export function OutputFolderSection({ actions }: OutputFolderSectionProps) {
  const { folder, change } = useFolderSetting("outputFolder", actions);
  const row = outputFolderRow(folder);
  return (
    <Section title={kSectionNames.outputFolder}>
      <div class="panel settings-panel settings-folder" data-row="output-folder">
        <span class={`settings-path${folder === null ? " settings-path--unset" : ""}`}>
          {row.text}
        </span>
        <button type="button" class="btn btn-quiet btn-sm" onClick={change}>
          {row.button}
        </button>
      </div>
      <p class="settings-note">
        The only place Quietpad writes files you asked for — exporting a compiled document is the
        one thing it can save outside its own app data.
      </p>
    </Section>
  );
}
