import { ArrowRight, FolderOpen } from "lucide-preact";
import { useState } from "preact/hooks";
import { invoke } from "../../bridge";
import { Logo } from "../../app/Logo";
import type { OnboardingProps } from "../types";
import { CaptureStep } from "./CaptureStep";
import { ExtensionStep } from "./ExtensionStep";
import "./onboarding.css";

/** The title of the folder picker opened by "Select folder…". */
export const kPickTitle = "Choose the project folder Quietpad will watch";

type Step =
  | { kind: "pick"; error: string | null }
  | { kind: "confirm"; path: string }
  | { kind: "capture" }
  | { kind: "extension" };

const kStepIndex: Record<Step["kind"], number> = { pick: 0, confirm: 1, capture: 2, extension: 3 };
const kStepCount = 4;

/**
 * The first run: choose a project folder, confirm it, choose what to capture, and learn about the
 * browser extension.
 */
export function Onboarding({ onFinish }: OnboardingProps) {
  const [step, setStep] = useState<Step>({ kind: "pick", error: null });
  const [busy, setBusy] = useState(false);

  const pickFolder = async () => {
    setBusy(true);
    try {
      const path = await invoke("shell_pick_folder", { title: kPickTitle });
      if (path) setStep({ kind: "confirm", path });
    } catch (e) {
      setStep({ kind: "pick", error: String(e) });
    } finally {
      setBusy(false);
    }
  };

  const watchFolder = async (path: string) => {
    setBusy(true);
    try {
      await invoke("add_watched_folder", { path });
      setStep({ kind: "capture" });
    } catch (e) {
      setStep({ kind: "pick", error: String(e) });
    } finally {
      setBusy(false);
    }
  };

  const current = kStepIndex[step.kind];
  return (
    <main class="onboarding" id="onboarding" data-step={step.kind}>
      <div class="onboarding__column">
        <div class="onboarding__logo">
          <Logo size={30} />
        </div>
        <h1 class="onboarding__title">
          Welcome to Quietpad<span class="accent">.</span>
        </h1>
        <p class="onboarding__lead">Quiet capture while you build. Review whenever you want.</p>

        <section class="panel onboarding__panel">
          {step.kind === "pick" && (
            <div class="onboarding-step" data-step="pick">
              <h2 class="onboarding-step__title">Choose your project folder</h2>
              <p class="onboarding-step__text">
                Quietpad only reads inside this folder.{" "}
                <span class="onboarding-step__strong">
                  Nothing else on your machine is accessed.
                </span>
              </p>
              {step.error !== null && (
                <p class="error-line onboarding-step__error" id="onboarding-error" role="status">
                  {step.error}
                </p>
              )}
              <div class="onboarding-step__actions">
                <button type="button" class="btn btn-primary" disabled={busy} onClick={pickFolder}>
                  <FolderOpen size={16} />
                  Select folder…
                </button>
              </div>
            </div>
          )}
          {step.kind === "confirm" && (
            <div class="onboarding-step" data-step="confirm">
              <h2 class="onboarding-step__title">Confirm the watched folder</h2>
              <p class="onboarding-step__text">
                Quietpad will watch exactly this path — and nothing outside it:
              </p>
              <p class="onboarding-step__path mono" id="onboarding-path">
                {step.path}
              </p>
              <div class="onboarding-step__actions">
                <button
                  type="button"
                  class="btn btn-primary"
                  disabled={busy}
                  onClick={() => watchFolder(step.path)}
                >
                  Yes, watch this folder
                  <ArrowRight size={16} />
                </button>
                <button
                  type="button"
                  class="btn btn-quiet"
                  disabled={busy}
                  onClick={() => setStep({ kind: "pick", error: null })}
                >
                  Choose a different one
                </button>
              </div>
            </div>
          )}
          {step.kind === "capture" && (
            <CaptureStep onContinue={() => setStep({ kind: "extension" })} />
          )}
          {step.kind === "extension" && <ExtensionStep onFinish={onFinish} />}
        </section>

        <ol class="onboarding__bars" aria-label={`Step ${current + 1} of ${kStepCount}`}>
          {Array.from({ length: kStepCount }, (_, i) => (
            <li
              key={i}
              class={`onboarding__bar${i === current ? " onboarding__bar--current" : ""}`}
              data-current={i === current ? "1" : "0"}
            />
          ))}
        </ol>
      </div>
    </main>
  );
}
