// The onboarding's capture step without a window: what each source starts as, what the shell
// row explains, and applying the choices through the core's commands.
import type { CaptureDefaults } from "../../commands";
import { errorText } from "../../lib/errors";
import type { Invoke } from "../../lib/invoke";

/** What the user chose to capture. `agents`: each coding agent found, by id, and whether its
 * typed prompts are logged. */
export interface CaptureChoices {
  git: boolean;
  shell: boolean;
  agents: Record<string, boolean>;
}

/** The choices the step starts with: commits on, the zsh hook on for a zsh login shell, and
 * every coding agent whose data folder exists. Without defaults (the query failed) only commits
 * are on. */
export function initialChoices(defaults: CaptureDefaults | null): CaptureChoices {
  return {
    git: true,
    shell: defaults?.zshIsLoginShell ?? false,
    agents: Object.fromEntries((defaults?.agents ?? []).map((a) => [a.id, true])),
  };
}

/** The last part of a path: "bash" for "/usr/bin/bash". */
function baseName(path: string): string {
  const parts = path.split("/").filter((p) => p !== "");
  return parts[parts.length - 1] ?? path;
}

/** Why the zsh hook starts off, or null when the login shell is zsh. */
export function shellNote(defaults: CaptureDefaults | null): string | null {
  if (defaults === null || defaults.loginShell === null)
    return "Quietpad could not tell your login shell; this hook is for zsh.";
  if (defaults.zshIsLoginShell) return null;
  return `Your login shell is ${baseName(defaults.loginShell)}; this hook is for zsh.`;
}

/**
 * Applies every choice, each through its own command, so one failure leaves the others applied.
 * Answers the failures' texts in the order the commands ran (empty when all succeeded).
 */
export async function applyCaptureChoices(
  invoke: Invoke,
  choices: CaptureChoices,
): Promise<string[]> {
  const runs: (() => Promise<unknown>)[] = [
    () => invoke("set_git_hook_enabled", { enabled: choices.git }),
    () => invoke(choices.shell ? "install_shell_hook" : "uninstall_shell_hook", {}),
    ...Object.entries(choices.agents).map(
      ([agent, enabled]) =>
        () =>
          invoke("set_agent_enabled", { agent, enabled }),
    ),
  ];
  const errors: string[] = [];
  for (const run of runs) {
    try {
      await run();
    } catch (e) {
      errors.push(errorText(e));
    }
  }
  return errors;
}
