// "AI provider": the text and vision model servers, saved together.
import { useState } from "preact/hooks";
import { invoke } from "../../bridge";
import type { AiConfig, FoundServer, ModelCheck } from "../../commands";
import { errorText } from "../../lib/errors";
import { kControlNames, kSectionNames } from "../../names";
import { Section } from "./Section";
import { checkLine, serverChoices, trimAiConfig } from "./settings";
import { savedLine, kUnsavedLine } from "./ai_status";
import { unsaved, useAiConfig } from "./useAiConfig";
import type { SettingsActions } from "./useSettingsActions";

export interface AiSectionProps {
  actions: SettingsActions;
}

export function AiSection({ actions }: AiSectionProps) {
  const { config, edit, save, saveAs, stored } = useAiConfig(actions);
  // What the last save stored; cleared by the next edit.
  const [saved, setSaved] = useState<AiConfig | null>(null);
  const [found, setFound] = useState<FoundServer[] | null>(null);
  const [finding, setFinding] = useState(false);
  const [check, setCheck] = useState<ModelCheck | string | null>(null);
  const [testing, setTesting] = useState(false);

  const find = () => {
    setFinding(true);
    invoke("find_model_servers", {}).then(
      (servers) => {
        setFound(servers);
        setFinding(false);
      },
      () => {
        setFound([]);
        setFinding(false);
      },
    );
  };

  // Tests the values as they stand in the fields, saved or not.
  const test = () => {
    setTesting(true);
    setCheck(null);
    invoke("check_model", { endpoint: config.endpoint.trim(), model: config.model.trim() }).then(
      (result) => {
        setCheck(result);
        setTesting(false);
      },
      (e) => {
        setCheck(errorText(e));
        setTesting(false);
      },
    );
  };

  const onChange = (next: AiConfig) => {
    setSaved(null);
    edit(next);
  };
  const onSave = () =>
    void save().then((ok) => {
      if (ok) setSaved(trimAiConfig(config));
    });
  // A server picked from those found is stored at once: picking it is the choice.
  const pickServer = (endpoint: string, model: string) => {
    const next = { ...config, endpoint, model };
    setCheck(null);
    void saveAs(next).then((ok) => {
      if (ok) setSaved(trimAiConfig(next));
      else edit(next);
    });
  };

  const choices = found === null ? [] : serverChoices(found);
  const dirty = unsaved(config, stored);
  const field = (key: keyof AiConfig, placeholder: string, label: string, mono: boolean) => (
    <input
      type="text"
      class={`input settings-input${mono ? " settings-input--mono" : ""}`}
      name={key}
      placeholder={placeholder}
      aria-label={label}
      spellcheck={false}
      autoComplete="off"
      value={config[key]}
      onInput={(e) => onChange({ ...config, [key]: (e.currentTarget as HTMLInputElement).value })}
    />
  );

  return (
    <Section title={kSectionNames.ai}>
      <div class="panel settings-panel settings-ai">
        <p class="settings-ai-text">
          Quietpad summarizes captures with a model you point it at — nothing is sent anywhere until
          you set this. Works with a local llama.cpp server (
          <code class="settings-code">llama-server</code>, OpenAI-compatible API). Left blank,
          entries keep the whole capture and its facts without a summary.
        </p>
        <div class="settings-field-pair">
          {field("endpoint", "http://127.0.0.1:8080", "Endpoint", true)}
          {field("model", "model label (optional)", "Model", false)}
        </div>
        <p class="settings-ai-text">
          Vision model (optional) — a second, vision-capable endpoint used only to describe the
          screenshot taken when a browser error is captured. Leave blank to skip screenshot
          analysis; the screenshot itself is always saved.
        </p>
        <div class="settings-field-pair">
          {field("visionEndpoint", "http://127.0.0.1:8081", "Vision endpoint", true)}
          {field("visionModel", "model label (optional)", "Vision model", false)}
        </div>
        {/* The buttons come first and everything they report below them, so that no line
            appearing moves a button under the pointer. */}
        <div class="settings-ai-actions">
          <button
            type="button"
            class={`btn btn-quiet btn-sm${finding ? " btn-busy" : ""}`}
            disabled={finding}
            onClick={find}
          >
            {kControlNames.findServers}
          </button>
          <button
            type="button"
            class={`btn btn-quiet btn-sm${testing ? " btn-busy" : ""}`}
            disabled={testing || config.endpoint.trim() === ""}
            onClick={test}
          >
            Test
          </button>
          <button type="button" class="btn btn-primary btn-sm settings-save" onClick={onSave}>
            Save
          </button>
        </div>
        <div role="status" class="settings-ai-status">
          {saved !== null && !dirty && (
            <p class="settings-ai-text settings-ai-saved">{savedLine(saved)}</p>
          )}
          {dirty && <p class="settings-ai-text settings-ai-unsaved">{kUnsavedLine}</p>}
          {check !== null && (
            <p
              class={`settings-ai-text settings-ai-check${
                typeof check !== "string" && check.verdict === "works"
                  ? " settings-ai-check--ok"
                  : ""
              }`}
            >
              {typeof check === "string" ? check : checkLine(check)}
            </p>
          )}
        </div>
        {found !== null && choices.length === 0 && (
          <p class="settings-ai-text settings-ai-note">
            No model server answered on this machine&apos;s usual ports.
          </p>
        )}
        {choices.length > 0 && (
          <>
            <p class="settings-ai-text settings-ai-note">
              Servers found on this machine: pick one to use it (it is saved at once).
            </p>
            <ul class="settings-ai-found" aria-label="Servers found">
              {choices.map((c) => (
                <li key={`${c.endpoint} ${c.model}`}>
                  <button
                    type="button"
                    class={`btn btn-quiet btn-sm${
                      stored?.endpoint === c.endpoint && stored.model === c.model
                        ? " settings-ai-found--chosen"
                        : ""
                    }`}
                    aria-pressed={stored?.endpoint === c.endpoint && stored.model === c.model}
                    onClick={() => pickServer(c.endpoint, c.model)}
                  >
                    {c.label}
                  </button>
                </li>
              ))}
            </ul>
          </>
        )}
        {config.endpoint.trim() !== "" && config.model.trim() === "" && (
          <p class="settings-ai-text settings-ai-note">
            No model is named: each request uses the first model the server lists.
          </p>
        )}
      </div>
    </Section>
  );
}
