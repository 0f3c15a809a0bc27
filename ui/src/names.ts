// One name for each thing the user meets: the views, the settings' sections, what is captured,
// and the controls other texts point to. The page shows these; the doctor's advice is built from
// the same file (src/modes), so a pointer like "Settings → AI provider" always names a section
// that exists.
import names from "./names.json";

export const kViewNames = names.views;
export const kSectionNames = names.sections;
export const kCaptureNames = names.captures;
export const kControlNames = names.controls;

/** A place in the settings as the page writes it: "Settings → AI provider". */
export function settingsPlace(section: keyof typeof names.sections): string {
  return `${names.views.settings} → ${names.sections[section]}`;
}
