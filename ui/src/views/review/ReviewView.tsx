import type { ReviewViewProps } from "../types";

// Placeholder until the view is built.
export function ReviewView(_props: ReviewViewProps) {
  return <div class="view-placeholder">ReviewView</div>;
}
