import type { HomeViewProps } from "../types";

// Placeholder until the view is built.
export function HomeView(_props: HomeViewProps) {
  return <div class="view-placeholder">HomeView</div>;
}
