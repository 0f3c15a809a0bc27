// "AI provider": the text and vision model servers, saved together.
import type { AiConfig } from "../../commands";
import { Section } from "./Section";

export interface AiSectionProps {
  config: AiConfig;
  onChange(config: AiConfig): void;
  onSave(): void;
  /** Shows "Saved" on the button for a moment after a save. */
  saved: boolean;
}

export function AiSection({ config, onChange, onSave, saved }: AiSectionProps) {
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
    <Section title="AI provider">
      <div class="panel settings-panel settings-ai">
        <p class="settings-ai-text">
          Quietpad summarizes captures with a model you point it at — nothing is sent anywhere until
          you set this. Works with a local llama.cpp server (
          <code class="settings-code">llama-server</code>, OpenAI-compatible API). Leave blank to
          keep using mock summaries.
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
        <div class="settings-ai-actions">
          <button
            type="button"
            class={`btn btn-primary btn-sm settings-save${saved ? " settings-save--done" : ""}`}
            onClick={onSave}
          >
            {saved ? "Saved" : "Save"}
          </button>
        </div>
      </div>
    </Section>
  );
}
