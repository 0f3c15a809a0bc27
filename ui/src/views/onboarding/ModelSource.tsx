// The onboarding row that offers a model server already running on this machine. It looks once
// when the step opens; nothing is chosen until the user switches it on, and with no server found
// it only says so.
import { settingsPlace } from "../../names";
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { AiConfig } from "../../commands";
import { Switch } from "../settings/Section";
import { serverChoices, type ServerChoice } from "../settings/settings";

export interface ModelSourceProps {
  /** The server to use, or null when none is chosen. */
  chosen: ServerChoice | null;
  onChoose(choice: ServerChoice | null): void;
  disabled: boolean;
}

export function ModelSource({ chosen, onChoose, disabled }: ModelSourceProps) {
  const [found, setFound] = useState<ServerChoice | null | undefined>(undefined);

  useEffect(() => {
    let live = true;
    invoke("find_model_servers", {}).then(
      (servers) => live && setFound(serverChoices(servers)[0] ?? null),
      () => live && setFound(null),
    );
    return () => void (live = false);
  }, []);

  let note = "Looking for a model server on this machine…";
  if (found === null) {
    note =
      "No model server is running here. Entries keep the whole capture and its facts; you can " +
      `set a server later in ${settingsPlace("ai")}.`;
  } else if (found !== undefined) {
    note = `Found ${found.label} at ${found.endpoint}. Use it to draft each entry's summary.`;
  }
  return (
    <div class="onboarding-source" data-source="model">
      <div class="onboarding-source__text">
        <div class="onboarding-source__title">Summaries by a local model</div>
        <div class="onboarding-source__note" data-model-note="">
          {note}
        </div>
      </div>
      {found && (
        <Switch
          on={chosen !== null}
          label="Summaries by a local model"
          disabled={disabled}
          onToggle={(on) => onChoose(on ? found : null)}
        />
      )}
    </div>
  );
}

/** Saves the chosen server as the text model, keeping the vision settings as they are. */
export async function saveModelServer(choice: ServerChoice): Promise<void> {
  const current: AiConfig = await invoke("get_ai_config", {});
  await invoke("set_ai_config", { ...current, endpoint: choice.endpoint, model: choice.model });
}
