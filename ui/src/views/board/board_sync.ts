// "Sync with AI" without a window: the model moves cards one at a time, so a sync that fails
// part-way has still moved some; the board is reloaded either way.
import { errorText } from "../../lib/errors";
import type { Invoke } from "../../lib/invoke";

/**
 * Asks the model to move the project's cards, then runs `reload` whether the sync finished or
 * failed. Answers the sync's failure text, or null when it finished.
 */
export async function syncBoard(
  invoke: Invoke,
  project: string,
  reload: () => Promise<unknown>,
): Promise<string | null> {
  let failure: string | null = null;
  try {
    await invoke("sync_board_with_ai", { project });
  } catch (e) {
    failure = errorText(e);
  }
  await reload();
  return failure;
}
