// The onboarding step that turns capture on: a switch per source, applied together when the user
// goes on. A source that fails to switch shows its error here; the others stay applied and the
// user may still go on.
import { ArrowRight } from "lucide-preact";
import { useEffect, useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { errorText } from "../../lib/errors";
import type { CaptureDefaults, ShellHook } from "../../commands";
import { Switch } from "../settings/Section";
import type { ServerChoice } from "../settings/settings";
import "../settings/settings.css";
import {
  applyCaptureChoices,
  initialChoices,
  loginShellNote,
  shellNote,
  type CaptureChoices,
} from "./capture_choices";
import { ModelSource, saveModelServer } from "./ModelSource";

export interface CaptureStepProps {
  onContinue(): void;
}

export function CaptureStep({ onContinue }: CaptureStepProps) {
  const [defaults, setDefaults] = useState<CaptureDefaults | null>(null);
  const [shells, setShells] = useState<ShellHook[]>([]);
  const [choices, setChoices] = useState<CaptureChoices>(() => initialChoices(null));
  const [loaded, setLoaded] = useState(false);
  const [busy, setBusy] = useState(false);
  // The failures of the last apply; while they show, the button goes on without applying again.
  const [errors, setErrors] = useState<string[]>([]);
  const [model, setModel] = useState<ServerChoice | null>(null);

  useEffect(() => {
    let live = true;
    const found = invoke("list_shell_hooks", {}).catch(() => [] as ShellHook[]);
    invoke("get_capture_defaults", {}).then(
      async (d) => {
        const list = await found;
        if (!live) return;
        setDefaults(d);
        setShells(list);
        setChoices(initialChoices(d, list));
        setLoaded(true);
      },
      async () => {
        const list = await found;
        if (!live) return;
        setShells(list);
        setChoices(initialChoices(null, list));
        setLoaded(true);
      },
    );
    return () => void (live = false);
  }, []);

  const choose = (change: Partial<CaptureChoices>) => {
    setErrors([]);
    setChoices((c) => ({ ...c, ...change }));
  };

  const apply = async () => {
    if (errors.length > 0) {
      onContinue();
      return;
    }
    setBusy(true);
    const failed = await applyCaptureChoices(invoke, choices);
    if (model !== null) {
      await saveModelServer(model).catch((e: unknown) => failed.push(errorText(e)));
    }
    setBusy(false);
    if (failed.length === 0) onContinue();
    else setErrors(failed);
  };

  const note = loaded ? loginShellNote(defaults) : null;
  return (
    <div class="onboarding-step" data-step="capture">
      <h2 class="onboarding-step__title">What should Quietpad log?</h2>
      <p class="onboarding-step__text">
        Each source below logs on its own while you work. You can change them later in Settings.
      </p>
      <div class="onboarding-sources">
        <div class="onboarding-source" data-source="git">
          <div class="onboarding-source__text">
            <div class="onboarding-source__title">Commits in watched repositories</div>
            <div class="onboarding-source__note">Logs every commit you make in this project.</div>
          </div>
          <Switch
            on={choices.git}
            label="Commits in watched repositories"
            disabled={busy}
            onToggle={(git) => choose({ git })}
          />
        </div>
        {note !== null && (
          <p class="onboarding-source__note" id="onboarding-shell-note">
            {note}
          </p>
        )}
        {shells.map((s) => (
          <div class="onboarding-source" data-source={`shell-${s.shell}`} key={s.shell}>
            <div class="onboarding-source__text">
              <div class="onboarding-source__title">Failing commands in {s.shell}</div>
              <div class="onboarding-source__note">{shellNote(s)}</div>
            </div>
            <Switch
              on={choices.shells[s.shell] ?? false}
              label={`Failing commands in ${s.shell}`}
              disabled={busy}
              onToggle={(on) => choose({ shells: { ...choices.shells, [s.shell]: on } })}
            />
          </div>
        ))}
        <div class="onboarding-source" data-source="agent">
          <div class="onboarding-source__text">
            <div class="onboarding-source__title">Coding-agent prompts</div>
            <div class="onboarding-source__note">
              {(defaults?.agents ?? []).length > 0
                ? "Logs the prompts you type into these coding agents, read from their own session logs."
                : "No coding agent found on this machine. Settings lists each one once you use it."}
            </div>
          </div>
        </div>
        {(defaults?.agents ?? []).map((a) => (
          <div key={a.id} class="onboarding-source" data-source={`agent-${a.id}`}>
            <div class="onboarding-source__text">
              <div class="onboarding-source__title">{a.name}</div>
            </div>
            <Switch
              on={choices.agents[a.id] ?? false}
              label={`Log prompts typed into ${a.name}`}
              disabled={busy}
              onToggle={(on) => choose({ agents: { ...choices.agents, [a.id]: on } })}
            />
          </div>
        ))}
        <ModelSource
          chosen={model}
          disabled={busy}
          onChoose={(m) => {
            setErrors([]);
            setModel(m);
          }}
        />
      </div>
      <div role="status" aria-live="polite">
        {errors.map((e, i) => (
          <p key={i} class="error-line onboarding-step__error" data-capture-error="">
            {e}
          </p>
        ))}
      </div>
      <div class="onboarding-step__actions">
        <button
          type="button"
          class="btn btn-primary"
          id="onboarding-capture-continue"
          disabled={busy || !loaded}
          onClick={() => void apply()}
        >
          Continue
          <ArrowRight size={16} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
