// The settings view's rules that need no window: what each value reads as, and what is saved.
import type { AiConfig, FoundServer, ModelCheck } from "../../commands";
import { otherTheme, type Theme } from "../../lib/theme";

/** The model settings as they are saved: every field without surrounding white space. */
export function trimAiConfig(config: AiConfig): AiConfig {
  return {
    endpoint: config.endpoint.trim(),
    model: config.model.trim(),
    visionEndpoint: config.visionEndpoint.trim(),
    visionModel: config.visionModel.trim(),
  };
}

/** One server-and-model pair the user can pick from what "Find running servers" found. */
export interface ServerChoice {
  label: string;
  endpoint: string;
  model: string;
}

/**
 * The choices of the servers found: one per listed model, or one with no model name for a server
 * that lists none (captures then ask it for its first model at the time).
 */
export function serverChoices(servers: readonly FoundServer[]): ServerChoice[] {
  return servers.flatMap((s) =>
    s.models.length === 0
      ? [{ label: `${s.kind} at ${s.endpoint}`, endpoint: s.endpoint, model: "" }]
      : s.models.map((model) => ({ label: `${s.kind}: ${model}`, endpoint: s.endpoint, model })),
  );
}

/** The line "Test" shows: the verdict, the time it took, and the model used when none was set. */
export function checkLine(check: ModelCheck): string {
  const seconds = (check.milliseconds / 1000).toFixed(1);
  let line = `${check.message} (${seconds} s)`;
  if (check.modelFromList) {
    line += ` No model is set, so the server's first model, ${check.model}, was used.`;
  }
  return line;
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

/** A word as a POSIX shell reads it: as it stands when it is plain, else in single quotes. */
export function shellWord(word: string): string {
  if (/^[A-Za-z0-9_./:@%+=,-]+$/.test(word)) return word;
  return `'${word.replace(/'/g, `'\\''`)}'`;
}

/** Text as a TOML basic string, in double quotes. */
export function tomlString(text: string): string {
  let out = "";
  for (const c of text) {
    const code = c.charCodeAt(0);
    if (c === "\\" || c === '"') out += `\\${c}`;
    else if (code < 0x20 || code === 0x7f) out += `\\u${code.toString(16).padStart(4, "0")}`;
    else out += c;
  }
  return `"${out}"`;
}

/** The ways to register Quietpad's MCP server with each coding agent, for the executable at
 * `executable` (an absolute path). */
export function mcpRegistrations(executable: string): {
  claude: string;
  codex: string;
  codexToml: string;
} {
  const command = `${shellWord(executable)} --qtpd-mcp`;
  return {
    claude: `claude mcp add quietpad -- ${command}`,
    codex: `codex mcp add quietpad -- ${command}`,
    codexToml: [
      "[mcp_servers.quietpad]",
      `command = ${tomlString(executable)}`,
      'args = ["--qtpd-mcp"]',
    ].join("\n"),
  };
}
