// "Triggers": what captures on its own, and whether the home view offers capturing by hand.
import type { ShellHook } from "../../commands";
import { Row, Section, Switch } from "./Section";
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
          title="Commits in watched repositories"
          description="Capture automatically on every commit in this project"
        >
          <Switch on={t.gitHook} label="Commits in watched repositories" onToggle={t.setGitHook} />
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
      </div>
    </Section>
  );
}
