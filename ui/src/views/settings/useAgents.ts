// The coding agents' registrations: this executable's path, and copying a snippet.
import { copyText } from "../../lib/clipboard";
import { useFlash } from "./useFlash";
import { useLoaded, useMounted, type SettingsActions } from "./useSettingsActions";

export interface AgentsState {
  /** The running executable's absolute path; null until it is known. */
  executable: string | null;
  /** Which snippet was copied a moment ago, if any. */
  copied: string | null;
  copy(name: string, text: string): void;
}

export function useAgents({ act, announce }: SettingsActions): AgentsState {
  const [executable] = useLoaded("get_executable_path", null);
  const [copied, flashCopied] = useFlash<string>();
  const mounted = useMounted();

  const copy = async (name: string, text: string) => {
    const copiedIt = await act(async () => {
      if (!(await copyText(text))) throw "Could not copy to the clipboard";
    });
    if (!copiedIt || !mounted.current) return;
    flashCopied(name);
    announce("Copied");
  };

  return { executable, copied, copy: (name, text) => void copy(name, text) };
}
