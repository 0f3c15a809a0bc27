import type { SettingsViewProps } from "../types";

// Placeholder until the view is built.
export function SettingsView(_props: SettingsViewProps) {
  return <div class="view-placeholder">SettingsView</div>;
}
