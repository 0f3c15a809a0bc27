// The capture triggers: the manual one (whether the home view offers "Log now"), the git hook
// and the shell hook. The coding agents whose prompts are logged are in useAgents.
import { invoke } from "../../bridge";
import { useLoaded, type SettingsActions } from "./useSettingsActions";

export interface TriggersState {
  manual: boolean;
  gitHook: boolean;
  shellHook: boolean;
  setManual(on: boolean): void;
  setGitHook(on: boolean): void;
  setShellHook(on: boolean): void;
}

export function useTriggers({ act }: SettingsActions): TriggersState {
  const [manual, setManual] = useLoaded("get_manual_trigger", true);
  const [gitHook, setGitHook] = useLoaded("is_git_hook_enabled", false);
  const [shellHook, setShellHook] = useLoaded("is_shell_hook_installed", false);

  const manualTo = async (enabled: boolean) => {
    if (await act(() => invoke("set_manual_trigger", { enabled }))) setManual(enabled);
  };

  const gitTo = async (enabled: boolean) => {
    if (await act(() => invoke("set_git_hook_enabled", { enabled }))) setGitHook(enabled);
  };

  const shellTo = async (enabled: boolean) => {
    const run = () => invoke(enabled ? "install_shell_hook" : "uninstall_shell_hook", {});
    if (await act(run)) setShellHook(enabled);
  };

  return {
    manual,
    gitHook,
    shellHook,
    setManual: (on) => void manualTo(on),
    setGitHook: (on) => void gitTo(on),
    setShellHook: (on) => void shellTo(on),
  };
}
