// The colour theme: kept in the web view's local storage, applied on the root element.

export type Theme = "dark" | "light";

export const kThemeKey = "qtpd-theme";

/** The stored theme: "dark" only when exactly that is stored, light otherwise. */
export function storedTheme(storage: Pick<Storage, "getItem">): Theme {
  try {
    return storage.getItem(kThemeKey) === "dark" ? "dark" : "light";
  } catch {
    return "light";
  }
}

/** The other theme: what a "switch" button turns `theme` into. */
export function otherTheme(theme: Theme): Theme {
  return theme === "dark" ? "light" : "dark";
}

/** Applies `theme` to the document and stores it. */
export function applyTheme(theme: Theme): void {
  document.documentElement.dataset.theme = theme;
  try {
    localStorage.setItem(kThemeKey, theme);
  } catch {
    // Storage may be unavailable; the theme still applies for this run.
  }
}

/** Start-up: applies the stored theme (light unless "dark" is stored), stores it back, answers it. */
export function applyStoredTheme(): Theme {
  let theme: Theme = "light";
  try {
    theme = storedTheme(localStorage);
  } catch {
    // No storage: light.
  }
  applyTheme(theme);
  return theme;
}
