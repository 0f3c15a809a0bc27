import type { OnboardingProps } from "../types";

// Placeholder until the view is built.
export function Onboarding(_props: OnboardingProps) {
  return <div class="view-placeholder">Onboarding</div>;
}
