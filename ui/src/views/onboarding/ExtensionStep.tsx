import { ExtensionHelp } from "../extension/ExtensionHelp";

export interface ExtensionStepProps {
  onFinish(): void;
}

/** The last onboarding step: what the browser extension may see, and the end of setup. */
export function ExtensionStep({ onFinish }: ExtensionStepProps) {
  return (
    <div class="onboarding-step" data-step="extension">
      <h2 class="onboarding-step__title">Connect the browser extension</h2>
      <p class="onboarding-step__text">
        The Quietpad extension captures screenshots of <code class="mono">localhost</code> while you
        test. Its permissions are limited to <code class="mono">localhost / 127.0.0.1</code> — it
        cannot see any other site, and it talks to Quietpad through the browser's native messaging
        channel, never over the network.
      </p>
      <ExtensionHelp />
      <p class="onboarding-step__text onboarding-step__text--faint">
        You can also connect it later from Settings.
      </p>
      <div class="onboarding-step__actions">
        <button type="button" class="btn btn-primary" onClick={onFinish}>
          Finish setup
        </button>
      </div>
    </div>
  );
}
