import { describe, expect, it } from "vitest";
import type { BrowserHost } from "../../commands";
import { browsersToShow, hostState, sandboxNotes } from "./browsers";

function browser(fields: Partial<BrowserHost>): BrowserHost {
  return {
    id: "firefox",
    name: "Firefox",
    form: "firefox",
    found: false,
    sandbox: "",
    host: "none",
    manifest: "",
    ...fields,
  };
}

describe("hostState", () => {
  it.each([
    [{ host: "user" as const, found: true }, "Host installed"],
    [{ host: "user" as const, found: false }, "Host installed"],
    [{ host: "system" as const, found: true }, "Host installed with the Quietpad package"],
    [{ host: "none" as const, found: true }, "No host yet: press Install above"],
    [{ host: "none" as const, found: false }, "Not used on this machine"],
  ])("%o reads %s", (fields, text) => {
    expect(hostState(browser(fields))).toBe(text);
  });
});

describe("browsersToShow", () => {
  const unused = browser({ id: "edge", name: "Microsoft Edge" });
  it("keeps the browsers that ran, have a host or a sandboxed copy, in order", () => {
    const list = [
      browser({ found: true }),
      unused,
      browser({ id: "chrome", host: "user" }),
      browser({ id: "chromium", sandbox: "Snap" }),
    ];
    expect(browsersToShow(list).map((b) => b.id)).toEqual(["firefox", "chrome", "chromium"]);
  });
  it("lists every browser when none of them is in use", () => {
    expect(browsersToShow([unused, browser({})])).toEqual([unused, browser({})]);
  });
});

it("sandboxNotes names each Snap or Flatpak browser and what works", () => {
  const notes = sandboxNotes([
    browser({ sandbox: "Snap" }),
    browser({ id: "brave", name: "Brave", found: true }),
    browser({ id: "vivaldi", name: "Vivaldi", sandbox: "Flatpak" }),
  ]);
  expect(notes).toHaveLength(2);
  expect(notes[0]).toMatch(/^Firefox as a Snap runs sealed off: .* desktop portal/);
  expect(notes[0]).toMatch(/Use Firefox from a Debian package/);
  expect(notes[1]).toMatch(/^Vivaldi as a Flatpak /);
});
