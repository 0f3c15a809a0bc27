// The capture triggers: the manual one (whether the home view offers "Log now"), the git hook,
// the shell hook and the coding agent whose prompts are logged.
import { invoke } from "../../bridge";
import { useLoaded, type SettingsActions } from "./useSettingsActions";

export interface TriggersState {
  manual: boolean;
  gitHook: boolean;
  shellHook: boolean;
  agentSource: string;
  setManual(on: boolean): void;
  setGitHook(on: boolean): void;
  setShellHook(on: boolean): void;
  chooseAgent(source: string): void;
}

export function useTriggers({ act }: SettingsActions): TriggersState {
  const [manual, setManual] = useLoaded("get_manual_trigger", true);
  const [gitHook, setGitHook] = useLoaded("is_git_hook_enabled", false);
  const [shellHook, setShellHook] = useLoaded("is_shell_hook_installed", false);
  const [agentSource, setAgentSource] = useLoaded("get_agent_capture_source", "none");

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

  const agentTo = async (source: string) => {
    if (await act(() => invoke("set_agent_capture_source", { source }))) setAgentSource(source);
  };

  return {
    manual,
    gitHook,
    shellHook,
    agentSource,
    setManual: (on) => void manualTo(on),
    setGitHook: (on) => void gitTo(on),
    setShellHook: (on) => void shellTo(on),
    chooseAgent: (source) => void agentTo(source),
  };
}
