import type { SessionViewProps } from "../types";

// Placeholder until the view is built.
export function CurateView(_props: SessionViewProps) {
  return <div class="view-placeholder">CurateView</div>;
}
