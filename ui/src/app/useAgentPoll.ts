import { useEffect } from "preact/hooks";
import { invoke } from "../bridge";
import type { WatchedProject } from "../commands";
import { startAgentPoll } from "./agent_poll";

/** Polls the coding agents' logs for every folder while the list is loaded and not empty. */
export function useAgentPoll(folders: WatchedProject[] | null): void {
  useEffect(() => {
    if (!folders || folders.length === 0) return undefined;
    return startAgentPoll(folders, (project) => invoke("poll_agent_prompts", { project }));
  }, [folders]);
}
