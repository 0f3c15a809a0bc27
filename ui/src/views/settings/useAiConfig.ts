// The model servers' fields as typed, what is stored, and saving them trimmed.
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { AiConfig } from "../../commands";
import { trimAiConfig } from "./settings";
import { useMounted, type SettingsActions } from "./useSettingsActions";

const kNoAi: AiConfig = { endpoint: "", model: "", visionEndpoint: "", visionModel: "" };

export interface AiConfigState {
  config: AiConfig;
  edit(config: AiConfig): void;
  /** Saves the fields; answers whether it worked. */
  save(): Promise<boolean>;
  /** Stores `config` at once and shows it in the fields (a server picked from those found). */
  saveAs(config: AiConfig): Promise<boolean>;
  /** The settings as stored, null until loaded: the fields differ from them while unsaved. */
  stored: AiConfig | null;
}

function same(a: AiConfig, b: AiConfig): boolean {
  return (
    a.endpoint === b.endpoint &&
    a.model === b.model &&
    a.visionEndpoint === b.visionEndpoint &&
    a.visionModel === b.visionModel
  );
}

/** Whether the fields, trimmed, hold something other than what is stored. */
export function unsaved(config: AiConfig, stored: AiConfig | null): boolean {
  return stored !== null && !same(trimAiConfig(config), stored);
}

export function useAiConfig({ act }: SettingsActions): AiConfigState {
  const [config, setConfig] = useState<AiConfig>(kNoAi);
  const [stored, setStored] = useState<AiConfig | null>(null);
  const mounted = useMounted();
  useEffect(() => {
    invoke("get_ai_config", {}).then(
      (loaded) => {
        if (!mounted.current) return;
        setConfig(loaded);
        setStored(trimAiConfig(loaded));
      },
      () => {},
    );
  }, [mounted]);

  const saveAs = async (next: AiConfig) => {
    const trimmed = trimAiConfig(next);
    if (!(await act(() => invoke("set_ai_config", trimmed)))) return false;
    setConfig(trimmed);
    setStored(trimmed);
    // The section's own status line says it, once.
    return true;
  };

  return { config, edit: setConfig, save: () => saveAs(config), saveAs, stored };
}
