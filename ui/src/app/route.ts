// The page's current view and selected project as a small query text. The window reads it before
// it lets the page go while hidden and loads the page again with it as the address fragment, so
// the page comes back where it was. A fresh start has no fragment and opens on the home view.
import type { ShellView } from "./shell_state";
import { kHomeView } from "./shell_state";

/** Where the page is: the view and the project selected in the shell. */
export interface Route {
  view: ShellView;
  selected: string;
}

const kNavKinds = new Set(["home", "archive", "tasks", "reports", "settings"]);

/** The fragment (without "#") for a route. */
export function formatRoute({ view, selected }: Route): string {
  const params = new URLSearchParams({ view: view.kind });
  if (selected !== "") params.set("project", selected);
  if (view.kind === "curate" || view.kind === "compile") {
    params.set("session-project", view.project);
    params.set("date", view.date);
    params.set("session", view.sessionId);
  }
  return params.toString();
}

/**
 * The route a fragment (with or without "#") names; the home view with no selection for an
 * empty or unreadable one, and for a session view that lacks any of its parts.
 */
export function parseRoute(fragment: string): Route {
  const params = new URLSearchParams(fragment.startsWith("#") ? fragment.slice(1) : fragment);
  const selected = params.get("project") ?? "";
  const kind = params.get("view") ?? "";
  if (kNavKinds.has(kind)) return { view: { kind } as ShellView, selected };
  if (kind === "curate" || kind === "compile") {
    const project = params.get("session-project") ?? "";
    const date = params.get("date") ?? "";
    const sessionId = params.get("session") ?? "";
    if (project !== "" && date !== "" && sessionId !== "")
      return { view: { kind, project, date, sessionId }, selected };
  }
  return { view: kHomeView, selected };
}

declare global {
  interface Window {
    /** The current route as `formatRoute` writes it, read by the window before it lets the
     * page go. */
    qtpdRoute?: string;
  }
}

/**
 * The route the page was loaded with: the window loads the page again with the route it read
 * last as the address fragment. The fragment is removed at once, so the address stays the page's.
 */
export function startRoute(): Route {
  try {
    const fragment = window.location.hash;
    if (fragment === "") return { view: kHomeView, selected: "" };
    window.history.replaceState(window.history.state, "", window.location.pathname);
    return parseRoute(fragment);
  } catch {
    return { view: kHomeView, selected: "" };
  }
}

/** Publishes the route for the window to read. */
export function publishRoute(route: Route): void {
  window.qtpdRoute = formatRoute(route);
}
