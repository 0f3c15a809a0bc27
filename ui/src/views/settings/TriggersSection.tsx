// "Triggers": what captures on its own, and whether the home view offers capturing by hand.
import { Row, Section, Switch } from "./Section";
import type { SettingsActions } from "./useSettingsActions";
import { useTriggers } from "./useTriggers";

export interface TriggersSectionProps {
  actions: SettingsActions;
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
        <Row
          name="shell-trigger"
          title="Shell error trigger"
          description="Capture automatically when a terminal command fails — works no matter who runs the command, you or an AI tool"
        >
          <Switch on={t.shellHook} label="Shell error trigger" onToggle={t.setShellHook} />
        </Row>
      </div>
    </Section>
  );
}
