// The colour theme: kept in the web view's local storage, applied on the root element.

export type Theme = "dark" | "light";

export const kThemeKey = "qtpd-theme";

/** The stored theme: "dark" only when exactly that is stored, light otherwise. */
export function storedTheme(storage: Pick<Storage, "getItem">): Theme {
  return storage.getItem(kThemeKey) === "dark" ? "dark" : "light";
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
