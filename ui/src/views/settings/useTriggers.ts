// The capture triggers: the manual one (whether the home view offers "Log now"), the git hook
// and the failing-command hook of each shell. The coding agents whose prompts are logged are in
// useAgents.
import { invoke } from "../../bridge";
import type { ShellHook, ShellName } from "../../commands";
import { useLoaded, useMounted, type SettingsActions } from "./useSettingsActions";

export interface TriggersState {
  manual: boolean;
  gitHook: boolean;
  /** Each shell found, the login shell first; a shell shows on only when its hook is there. */
  shells: ShellHook[];
  setManual(on: boolean): void;
  setGitHook(on: boolean): void;
  setShellHook(shell: ShellName, on: boolean): void;
}

export function useTriggers({ act }: SettingsActions): TriggersState {
  const [manual, setManual] = useLoaded("get_manual_trigger", true);
  const [gitHook, setGitHook] = useLoaded("is_git_hook_enabled", false);
  const [shells, setShells] = useLoaded("list_shell_hooks", [] as ShellHook[]);
  const mounted = useMounted();

  const manualTo = async (enabled: boolean) => {
    if (await act(() => invoke("set_manual_trigger", { enabled }))) setManual(enabled);
  };

  const gitTo = async (enabled: boolean) => {
    if (await act(() => invoke("set_git_hook_enabled", { enabled }))) setGitHook(enabled);
  };

  // The switches show what the files hold: the list is read again after every change, whether
  // it worked or not.
  const shellTo = async (shell: ShellName, enabled: boolean) => {
    await act(() => invoke(enabled ? "install_shell_hook" : "uninstall_shell_hook", { shell }));
    const list = await invoke("list_shell_hooks", {}).catch(() => null);
    if (list !== null && mounted.current) setShells(list);
  };

  return {
    manual,
    gitHook,
    shells,
    setManual: (on) => void manualTo(on),
    setGitHook: (on) => void gitTo(on),
    setShellHook: (shell, on) => void shellTo(shell, on),
  };
}
