// The model servers' fields as typed, and saving them trimmed.
import { invoke } from "../../bridge";
import type { AiConfig } from "../../commands";
import { trimAiConfig } from "./settings";
import { useFlash } from "./useFlash";
import { useLoaded, type SettingsActions } from "./useSettingsActions";

const kNoAi: AiConfig = { endpoint: "", model: "", visionEndpoint: "", visionModel: "" };

export interface AiConfigState {
  config: AiConfig;
  edit(config: AiConfig): void;
  save(): void;
  /** Shows "Saved" on the button for a moment after a save. */
  saved: boolean;
}

export function useAiConfig({ act, announce }: SettingsActions): AiConfigState {
  const [config, setConfig] = useLoaded("get_ai_config", kNoAi);
  const [saved, flashSaved] = useFlash<true>();

  const save = async () => {
    const trimmed = trimAiConfig(config);
    if (!(await act(() => invoke("set_ai_config", trimmed)))) return;
    setConfig(trimmed);
    flashSaved(true);
    announce("Saved");
  };

  return { config, edit: setConfig, save: () => void save(), saved: saved === true };
}
