// "Triggers": what captures on its own, and whether the home view offers capturing by hand.
import type { ShellHook } from "../../commands";
import { Section, SwitchRow } from "./Section";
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
        <SwitchRow
          name="manual-trigger"
          title="Manual trigger"
          description={'"Log this now" from the home view'}
          on={t.manual}
          onToggle={t.setManual}
        />
        <SwitchRow
          name="git-trigger"
          title="Commits in watched repositories"
          description="Capture automatically on every commit in this project"
          on={t.gitHook}
          onToggle={t.setGitHook}
        />
        {t.shells.map((s) => (
          <SwitchRow
            key={s.shell}
            name={`shell-trigger-${s.shell}`}
            title={`Failing commands in ${s.shell}`}
            description={shellDescription(s)}
            on={s.installed}
            onToggle={(on) => t.setShellHook(s.shell, on)}
          />
        ))}
      </div>
    </Section>
  );
}
