// The settings view's rules that need no window: what each value reads as, and what is saved.
import type { AiConfig } from "../../commands";
import { otherTheme, type Theme } from "../../lib/theme";

/** The coding agents whose logs can be read, as the selector offers them. */
export const kAgentSources: readonly { value: string; label: string }[] = [
  { value: "none", label: "— None —" },
  { value: "claude-code", label: "Claude Code" },
  { value: "codex", label: "Codex" },
];

/** The model settings as they are saved: every field without surrounding white space. */
export function trimAiConfig(config: AiConfig): AiConfig {
  return {
    endpoint: config.endpoint.trim(),
    model: config.model.trim(),
    visionEndpoint: config.visionEndpoint.trim(),
    visionModel: config.visionModel.trim(),
  };
}

export const kNoOutputFolder = "Not set — choose where compiled documents get exported";

/** What the output folder row shows, and its button. */
export function outputFolderRow(folder: string | null): { text: string; button: string } {
  return folder === null
    ? { text: kNoOutputFolder, button: "Choose…" }
    : { text: folder, button: "Change" };
}

/** The browser connection's status word with its first letter in capitals. */
export function statusWord(status: string): string {
  return status.charAt(0).toUpperCase() + status.slice(1);
}

/** The theme row: its description and its button. */
export function themeRow(theme: Theme): { description: string; button: string } {
  return {
    description: theme === "dark" ? "Dark" : "Light",
    button: `Switch to ${otherTheme(theme)}`,
  };
}

/**
 * The agent sources the selector lists: the three offered, and a stored word that is none of
 * them (the settings file can hold any text) so the selector still shows what is set.
 */
export function agentSourceOptions(current: string): { value: string; label: string }[] {
  if (kAgentSources.some((s) => s.value === current)) return [...kAgentSources];
  return [...kAgentSources, { value: current, label: current }];
}
