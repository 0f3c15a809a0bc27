// "Sync with AI" without a window: the model moves cards one at a time, so a sync that fails
// part-way has still moved some; the board is reloaded either way. Every sync says what it did,
// or why it did nothing.
import type { TaskCard } from "../../commands";
import { errorText } from "../../lib/errors";
import type { Invoke } from "../../lib/invoke";
import { settingsPlace } from "../../names";

/** What a sync came to: a line to show, and whether it is a failure. */
export interface SyncOutcome {
  text: string;
  failed: boolean;
}

/** Why a sync without a model server does nothing. */
export const kNoModelText = `Sync with AI needs a model server to match cards with the log: set one in ${settingsPlace("ai")}.`;

/** What a sync with nothing to move says. */
export const kNothingOpenText = "Nothing to sync: no card is in To Do or In Progress.";

/** What a finished sync that moved `moved` cards says. */
export function movedText(moved: number): string {
  if (moved === 0) return "No card moved: none matches what the log holds of the last days.";
  return `Moved ${moved} ${moved === 1 ? "card" : "cards"} to match the log.`;
}

/**
 * Asks the model to move the project's cards, then runs `reload` whether the sync finished or
 * failed. Without an open card among `cards`, or without a model server, it says so and asks
 * nothing.
 */
export async function syncBoard(
  invoke: Invoke,
  project: string,
  cards: readonly TaskCard[],
  reload: () => Promise<unknown>,
): Promise<SyncOutcome> {
  if (!cards.some((c) => c.column === "todo" || c.column === "doing"))
    return { text: kNothingOpenText, failed: false };
  try {
    const config = await invoke("get_ai_config", {});
    if (config.endpoint.trim() === "") return { text: kNoModelText, failed: false };
  } catch {
    // The sync itself says what is wrong.
  }
  let outcome: SyncOutcome;
  try {
    outcome = { text: movedText(await invoke("sync_board_with_ai", { project })), failed: false };
  } catch (e) {
    outcome = { text: errorText(e), failed: true };
  }
  await reload();
  return outcome;
}
