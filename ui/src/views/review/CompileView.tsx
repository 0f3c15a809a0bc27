import type { SessionViewProps } from "../types";

// Placeholder until the view is built.
export function CompileView(_props: SessionViewProps) {
  return <div class="view-placeholder">CompileView</div>;
}
