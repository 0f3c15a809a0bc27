// The onboarding's capture step without a window: what each source starts as, what the shell
// rows explain, and applying the choices through the core's commands.
import type { CaptureDefaults, ShellHook, ShellName } from "../../commands";
import { errorText } from "../../lib/errors";
import type { Invoke } from "../../lib/invoke";

/** What the user chose to capture. `shells`: a switch for each shell offered; `agents`: each
 * coding agent found, by id, and whether its typed prompts are logged. */
export interface CaptureChoices {
  git: boolean;
  shells: Partial<Record<ShellName, boolean>>;
  agents: Record<string, boolean>;
}

/** The choices the step starts with: commits on, the hook on for the login shell and for every
 * other shell set up on this computer, and every coding agent whose data folder exists. Without
 * defaults (the query failed) only commits are on. */
export function initialChoices(
  defaults: CaptureDefaults | null,
  shells: ShellHook[] = [],
): CaptureChoices {
  const on: Partial<Record<ShellName, boolean>> = {};
  for (const s of shells) on[s.shell] = s.login || s.setUp;
  return {
    git: true,
    shells: on,
    agents: Object.fromEntries((defaults?.agents ?? []).map((a) => [a.id, true])),
  };
}

/** The last part of a path: "tcsh" for "/usr/bin/tcsh". */
function baseName(path: string): string {
  const parts = path.split("/").filter((p) => p !== "");
  return parts[parts.length - 1] ?? path;
}

/** What a shell's row says under its title. */
export function shellNote(s: ShellHook): string {
  const which = s.login
    ? "Your login shell. Logs a terminal command that fails, whoever runs it — you or an AI tool."
    : "Also on this computer.";
  return `${which} Start a command with a space to keep it out of the log.`;
}

/** Why no row is the login shell's, or null when it has one. */
export function loginShellNote(defaults: CaptureDefaults | null): string | null {
  if (defaults !== null && defaults.hookShell !== null) return null;
  if (defaults === null || defaults.loginShell === null)
    return "Quietpad could not tell your login shell; it logs failing commands in bash, zsh and fish.";
  return `Your login shell is ${baseName(defaults.loginShell)}; Quietpad logs failing commands in bash, zsh and fish.`;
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
    ...(Object.entries(choices.shells) as [ShellName, boolean][]).map(
      ([shell, on]) =>
        () =>
          invoke(on ? "install_shell_hook" : "uninstall_shell_hook", { shell }),
    ),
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
