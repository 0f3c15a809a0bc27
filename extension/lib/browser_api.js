// What differs between Firefox and Chrome's family (Chrome, Chromium, Brave, Edge, Vivaldi), kept
// here so that the rest of the extension is the same code for both:
//
// - The API object. Firefox names it `browser` and keeps `chrome` as an alias; Chrome's family
//   has only `chrome`. Both answer with promises in Manifest V3. (The content scripts cannot
//   import this module; they use `chrome`, which both have.)
// - The background. Chrome's family runs background.js as a service worker, Firefox as a module
//   script of an event page: the manifest declares both, each browser takes its own. Both stop it
//   when idle, so a reply the app takes long to give is waited for by keeping it awake.
// - Access to the watched pages. Chrome's family grants the manifest's host permissions when the
//   extension is installed; Firefox lets the user withhold them (and a Firefox before 127 grants
//   none until asked), so the popup checks and asks.
// - Screenshots. Both take the visible part of the tab in front, and only once the user has opened
//   the popup on that tab (activeTab); a failed capture is no screenshot, never an error.

/** The extension API of this browser. */
export const api = globalThis.browser ?? globalThis.chrome;

/** True in Firefox: its extension pages live at moz-extension:// addresses. */
export const isFirefox = api.runtime.getURL("").startsWith("moz-extension:");

/** The pages the extension watches, as the manifest's host permissions name them. */
export const kWatchedOrigins = ["http://localhost/*", "http://127.0.0.1/*"];

/** Whether the browser lets the extension see the watched pages. */
export async function hasPageAccess() {
  try {
    return await api.permissions.contains({ origins: kWatchedOrigins });
  } catch {
    return false;
  }
}

/**
 * Asks the user for the watched pages; answers whether they are granted now. Must be called
 * straight from a click: browsers show the question only for a user's action.
 */
export function askPageAccess() {
  return api.permissions.request({ origins: kWatchedOrigins }).catch(() => false);
}

/**
 * The visible part of the tab as a PNG data URL, or null. Only the tab in front can be taken: a
 * report from a background tab goes without one rather than with a picture of another tab.
 */
export async function screenshotOf(tabId) {
  try {
    const tab = await api.tabs.get(tabId);
    if (!tab.active) return null;
    return await api.tabs.captureVisibleTab(tab.windowId, { format: "png" });
  } catch {
    return null;
  }
}

/**
 * Runs `work` (an async function) with the background kept awake meanwhile: a pending native
 * message does not count as activity, and the app answers only after drafting the entry.
 */
export async function keptAwake(work) {
  const keepAwake = setInterval(() => api.runtime.getPlatformInfo(), 20_000);
  try {
    return await work();
  } finally {
    clearInterval(keepAwake);
  }
}
