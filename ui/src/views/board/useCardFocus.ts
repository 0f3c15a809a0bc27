// Gives the keyboard focus back to the card the board asks for once it is drawn in its column:
// after a move with the keyboard (the card is drawn anew in its new column) and after its editor
// closes. Only a focus that was lost (back on the body) is given back; one the user moved
// elsewhere stays.
import { useEffect } from "preact/hooks";
import type { BoardStore } from "./board_store";

/** Runs after every render of the board. */
export function useCardFocus(board: BoardStore): void {
  useEffect(() => {
    const want = board.focusWanted();
    if (want === null) return;
    const active = document.activeElement;
    const lost = active === null || active === document.body;
    // Until the card is drawn in its new column its old element keeps the focus: wait for it.
    const stillOnIt = active instanceof HTMLElement && active.dataset.cardId === want.id;
    if (!lost && !stillOnIt) {
      board.focusDone();
      return;
    }
    const selector = `.board-column[data-column="${CSS.escape(want.column)}"] .board-card[data-card-id="${CSS.escape(want.id)}"]`;
    const card = document.querySelector<HTMLElement>(selector);
    if (card) {
      board.focusDone();
      card.focus();
    }
  });
}
