// "General": the theme (kept by the page), launching at login, running in the background and the
// version.
import { otherTheme, type Theme } from "../../lib/theme";
import { kSectionNames } from "../../names";
import { Row, Section, SwitchRow } from "./Section";
import { themeRow } from "./settings";
import { useGeneral } from "./useGeneral";
import type { SettingsActions } from "./useSettingsActions";

export interface GeneralSectionProps {
  theme: Theme;
  onThemeChange(theme: Theme): void;
  actions: SettingsActions;
}

export function GeneralSection({ theme, onThemeChange, actions }: GeneralSectionProps) {
  const g = useGeneral(actions);
  const themeTexts = themeRow(theme);
  return (
    <Section title={kSectionNames.general}>
      <div class="panel settings-panel">
        <Row name="theme" title="Theme" description={themeTexts.description}>
          <button
            type="button"
            class="btn btn-quiet btn-sm"
            onClick={() => onThemeChange(otherTheme(theme))}
          >
            {themeTexts.button}
          </button>
        </Row>
        <SwitchRow
          name="launch-at-login"
          title="Launch at login"
          on={g.loginItem}
          onToggle={g.setLoginItem}
        />
        <SwitchRow
          name="run-in-background"
          title="Run in background"
          description="Closing the window keeps Quietpad watching in the tray instead of quitting — use the tray menu's Quit to actually exit"
          on={g.runInBackground}
          onToggle={g.setRunInBackground}
        />
        <Row name="version" title="Version">
          <span class="settings-version">{g.version}</span>
        </Row>
      </div>
    </Section>
  );
}
