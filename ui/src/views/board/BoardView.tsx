import type { BoardViewProps } from "../types";

// Placeholder until the view is built.
export function BoardView(_props: BoardViewProps) {
  return <div class="view-placeholder">BoardView</div>;
}
