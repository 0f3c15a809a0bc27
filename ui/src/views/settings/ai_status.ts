// What the AI provider section says after each of its actions.
import type { AiConfig } from "../../commands";

/** What a save says: what new captures are now drafted with. */
export function savedLine(config: AiConfig): string {
  if (config.endpoint === "")
    return "Saved. No model server: entries keep the whole capture and its facts.";
  const model = config.model === "" ? "the server's first model" : config.model;
  return `Saved. New captures are drafted by ${model} at ${config.endpoint}.`;
}

/** What the section says while the fields hold changes that are not saved. */
export const kUnsavedLine = "Not saved yet: press Save to use these settings.";
