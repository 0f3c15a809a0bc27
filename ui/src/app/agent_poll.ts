// The periodic agent-prompt poll: every watched project once at once, then every 20 seconds.
import type { WatchedProject } from "../commands";

export const kAgentPollMs = 20_000;

export interface Timers {
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

const kGlobalTimers: Timers = {
  setInterval: (fn, ms) => setInterval(fn, ms),
  clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
};

/**
 * Calls `poll` for each folder's project now and then every `kAgentPollMs`; failures are
 * ignored. Answers the function that stops the timer. Does nothing for an empty list.
 */
export function startAgentPoll(
  folders: readonly WatchedProject[],
  poll: (project: string) => Promise<unknown>,
  timers: Timers = kGlobalTimers,
): () => void {
  if (folders.length === 0) return () => {};
  const names = folders.map((f) => f.name);
  const round = () => {
    for (const name of names) {
      try {
        poll(name).catch(() => {});
      } catch {
        // A poll that cannot even start is ignored like one that fails.
      }
    }
  };
  round();
  const handle = timers.setInterval(round, kAgentPollMs);
  return () => timers.clearInterval(handle);
}
