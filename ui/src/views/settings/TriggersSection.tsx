// "Triggers": what captures on its own, and whether the home view offers capturing by hand.
import type { ShellHook } from "../../commands";
import { Row, Section, Switch } from "./Section";
import { agentSourceOptions } from "./settings";
import type { SettingsActions } from "./useSettingsActions";
import { useTriggers } from "./useTriggers";

export interface TriggersSectionProps {
  actions: SettingsActions;
}

/** What a shell's row says: which shell it is, where the hook lives, and how to keep a command
 * out of the log. */
export function shellDescription(s: ShellHook): string {
  const which = s.login ? "Your login shell" : "Also on this computer";
  return (
    `${which}; the hook lives in ${s.startupFile}. Logs a terminal command that fails, whoever ` +
    "runs it — you or an AI tool; start a command with a space to keep it out of the log."
  );
}

export function TriggersSection({ actions }: TriggersSectionProps) {
  const t = useTriggers(actions);
  return (
    <Section title="Triggers">
      <div class="panel settings-panel">
        <Row
          name="manual-trigger"
          title="Manual trigger"
          description={'"Log this now" from the home view'}
        >
          <Switch on={t.manual} label="Manual trigger" onToggle={t.setManual} />
        </Row>
        <Row
          name="git-trigger"
          title="Git commit trigger"
          description="Capture automatically on every commit in this project"
        >
          <Switch on={t.gitHook} label="Git commit trigger" onToggle={t.setGitHook} />
        </Row>
        {t.shells.map((s) => (
          <Row
            key={s.shell}
            name={`shell-trigger-${s.shell}`}
            title={`Failing commands in ${s.shell}`}
            description={shellDescription(s)}
          >
            <Switch
              on={s.installed}
              label={`Failing commands in ${s.shell}`}
              onToggle={(on) => t.setShellHook(s.shell, on)}
            />
          </Row>
        ))}
        <Row
          name="agent-trigger"
          title="Terminal AI-tool trigger (experimental)"
          description="Reads your chosen tool's own local session log for this project and logs your typed prompts as notes — reverse-engineered from an undocumented format, so it can break silently if that tool changes it. Pick the one you actually use."
        >
          <select
            class="settings-select"
            aria-label="Terminal AI-tool trigger"
            value={t.agentSource}
            onChange={(e) => t.chooseAgent((e.currentTarget as HTMLSelectElement).value)}
          >
            {agentSourceOptions(t.agentSource).map((o) => (
              <option key={o.value} value={o.value}>
                {o.label}
              </option>
            ))}
          </select>
        </Row>
      </div>
    </Section>
  );
}
