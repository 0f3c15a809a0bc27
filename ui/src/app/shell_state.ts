// The shell's page-wide state that is plain data: the current view, the selected project after a
// reload of the folder list, and the stored sidebar preference.
import type { WatchedProject } from "../commands";
import type { SessionView } from "../views/types";

/** The views of the sidebar, by their keys. */
export type NavKey = "home" | "archive" | "tasks" | "reports" | "settings";

/** What the shell shows to the right of the sidebar. */
export type ShellView = { kind: NavKey } | SessionView;

export const kHomeView: ShellView = { kind: "home" };

/** The sidebar button that is highlighted for `view`: curate and compile count as the archive. */
export function navKeyOf(view: ShellView): NavKey {
  return view.kind === "curate" || view.kind === "compile" ? "archive" : view.kind;
}

/**
 * The selected project after the folder list was (re)loaded: `selected` while a folder of that
 * name is still in the list, otherwise the first folder's name, or "" when there is none.
 */
export function chooseSelected(folders: readonly WatchedProject[], selected: string): string {
  if (selected !== "" && folders.some((f) => f.name === selected)) return selected;
  return folders[0]?.name ?? "";
}

export const kNavCollapsedKey = "qtpd:navCollapsed";

/** The stored sidebar preference: collapsed only when exactly "1" is stored. */
export function storedNavCollapsed(storage: Pick<Storage, "getItem">): boolean {
  try {
    return storage.getItem(kNavCollapsedKey) === "1";
  } catch {
    return false;
  }
}

/** Stores the sidebar preference as "1" (collapsed) or "0" (expanded). */
export function storeNavCollapsed(storage: Pick<Storage, "setItem">, collapsed: boolean): void {
  try {
    storage.setItem(kNavCollapsedKey, collapsed ? "1" : "0");
  } catch {
    // Storage may be unavailable; the choice still holds for this run.
  }
}
