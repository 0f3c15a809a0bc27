// The curate view's logic: the label of its keep button and the discarding of entries.
import type { Invoke } from "../../lib/invoke";

/** The label of the curate view's keep button. */
export function keepLabel(discarding: number): string {
  return discarding === 0 ? "Keep selected" : `Keep selected, discard ${discarding}`;
}

/** What the review view says after a curation discarded `count` entries of a session. */
export function discardedText(count: number, date: string, sessionId: string): string {
  return `Discarded ${count} ${count === 1 ? "entry" : "entries"} of ${date} / ${sessionId}.`;
}

/**
 * Deletes the entries of a session one after another in the order given; stops at the first
 * failure and rejects with its text (the entries before it are gone).
 */
export async function discardEntries(
  invoke: Invoke,
  project: string,
  date: string,
  sessionId: string,
  entryIds: readonly string[],
): Promise<void> {
  for (const entryId of entryIds) {
    await invoke("delete_entry", { project, date, sessionId, entryId });
  }
}
