// What the views say about each browser: the host it finds, and what works for a Snap or Flatpak
// copy. No view code here, so the texts are tested on their own.
import type { BrowserHost } from "../../commands";

/** The browser's state in one short line. */
export function hostState(browser: BrowserHost): string {
  if (browser.host === "user") return "Host installed";
  if (browser.host === "system") return "Host installed with the Quietpad package";
  return browser.found ? "No host yet: press Install above" : "Not used on this machine";
}

/** The browsers to list: those that have run here or have a host, else all of them. */
export function browsersToShow(browsers: BrowserHost[]): BrowserHost[] {
  const seen = browsers.filter((b) => b.found || b.host !== "none" || b.sandbox !== "");
  return seen.length > 0 ? seen : browsers;
}

/** What to tell the user about Snap and Flatpak copies that have run here; empty for none. */
export function sandboxNotes(browsers: BrowserHost[]): string[] {
  return browsers
    .filter((b) => b.sandbox !== "")
    .map(
      (b) =>
        `${b.name} as a ${b.sandbox} runs sealed off: it reaches native hosts such as ` +
        "Quietpad's only through the desktop portal, which Quietpad is not tested with, so its " +
        `errors may not be logged. Use ${b.name} from a Debian package (or its maker's .deb) ` +
        "to be sure.",
    );
}
