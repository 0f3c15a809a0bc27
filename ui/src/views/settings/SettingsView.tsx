// The settings view: one column of sections. Each section owns its values and actions; what they
// share is the one error line at the bottom, where a failure shows while the value stays.
import type { SettingsViewProps } from "../types";
import { AgentsSection } from "./AgentsSection";
import { AiSection } from "./AiSection";
import { DataFolderSection } from "./DataFolderSection";
import { ExtensionSection } from "./ExtensionSection";
import { GeneralSection } from "./GeneralSection";
import { OutputFolderSection } from "./OutputFolderSection";
import { PrivacySection } from "./PrivacySection";
import { ProjectsSection } from "./ProjectsSection";
import { ReportsSection } from "./ReportsSection";
import { TriggersSection } from "./TriggersSection";
import { useSettingsActions } from "./useSettingsActions";
import "./settings.css";

export function SettingsView({
  folders,
  onFoldersChanged,
  theme,
  onThemeChange,
}: SettingsViewProps) {
  const { actions, error, status } = useSettingsActions();
  return (
    <div class="settings-view">
      <h1 class="settings-title">Settings</h1>
      <ProjectsSection folders={folders} onFoldersChanged={onFoldersChanged} actions={actions} />
      <DataFolderSection actions={actions} />
      <OutputFolderSection actions={actions} />
      <TriggersSection actions={actions} />
      <ExtensionSection actions={actions} />
      <AgentsSection actions={actions} />
      <AiSection actions={actions} />
      <ReportsSection actions={actions} />
      <PrivacySection />
      <GeneralSection theme={theme} onThemeChange={onThemeChange} actions={actions} />

      <p class="visually-hidden" role="status" id="settings-status">
        {status}
      </p>
      <div role="status">{error !== null && <p class="error-line settings-error">{error}</p>}</div>
    </div>
  );
}
