// The coding agents: which of them have their typed prompts logged (each switched on and off on
// its own, with the time of its last prompt), and their MCP registrations (this executable's
// path, and copying a snippet).
import { invoke } from "../../bridge";
import type { AgentListing } from "../../commands";
import { copyText } from "../../lib/clipboard";
import { useFlash } from "./useFlash";
import { useLoaded, useMounted, type SettingsActions } from "./useSettingsActions";

export interface AgentsState {
  /** The agents Quietpad reads, found or not; null until they are known. */
  agents: AgentListing[] | null;
  /** Switches the logging of one agent's prompts. */
  setEnabled(id: string, enabled: boolean): void;
  /** The running executable's absolute path; null until it is known. */
  executable: string | null;
  /** Which snippet was copied a moment ago, if any. */
  copied: string | null;
  copy(name: string, text: string): void;
}

export function useAgents({ act, announce }: SettingsActions): AgentsState {
  const [agents, setAgents] = useLoaded("list_agents", null);
  const [executable] = useLoaded("get_executable_path", null);
  const [copied, flashCopied] = useFlash<string>();
  const mounted = useMounted();

  const enable = async (agent: string, enabled: boolean) => {
    if (!(await act(() => invoke("set_agent_enabled", { agent, enabled })))) return;
    if (!mounted.current || agents === null) return;
    setAgents(agents.map((a) => (a.id === agent ? { ...a, enabled } : a)));
  };

  const copy = async (name: string, text: string) => {
    const copiedIt = await act(async () => {
      if (!(await copyText(text))) throw "Could not copy to the clipboard";
    });
    if (!copiedIt || !mounted.current) return;
    flashCopied(name);
    announce("Copied");
  };

  return {
    agents,
    setEnabled: (id, enabled) => void enable(id, enabled),
    executable,
    copied,
    copy: (name, text) => void copy(name, text),
  };
}

/** The line under an agent's switch: when its last prompt was logged. */
export function lastPromptText(lastPrompt: number | null, now: Date = new Date()): string {
  if (lastPrompt === null) return "No prompt logged yet";
  const when = new Date(lastPrompt);
  const sameDay = when.toDateString() === now.toDateString();
  return `Last prompt ${sameDay ? "today at" : "on " + when.toLocaleDateString() + " at"} ${when.toLocaleTimeString()}`;
}
