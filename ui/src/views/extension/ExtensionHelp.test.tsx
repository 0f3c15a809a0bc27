// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { fakeWindowCore, settle, type Answer } from "../../lib/fake_window";
import { ExtensionHelp } from "./ExtensionHelp";

const kShipped: Record<string, Answer> = {
  get_extension_folder: () => "/usr/share/quietpad/extension",
  get_extension_package: () => "/usr/share/quietpad/quietpad.xpi",
  get_extension_status: () => ({ connection: "disconnected", browsers: [] }),
};

describe("ExtensionHelp", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });
  const show = async (answers: Record<string, Answer>) => {
    fakeWindowCore({ ...kShipped, ...answers });
    act(() => render(<ExtensionHelp />, root));
    await settle();
  };
  const text = (selector: string) => root.querySelector(selector)?.textContent ?? null;

  it("gives each browser its own steps, with the folder and the add-on to choose", async () => {
    await show({});
    expect(text("[data-extension-folder]")).toBe("/usr/share/quietpad/extension");
    expect(text("[data-extension-package]")).toBe("/usr/share/quietpad/quietpad.xpi");
    expect(text('[data-help="chrome"]')).toMatch(/Chrome, Chromium, Brave, Edge and Vivaldi/);
    const steps = root.textContent ?? "";
    expect(steps).toMatch(/Load unpacked/);
    expect(steps).toMatch(/xpinstall\.signatures\.required/);
    expect(steps).toMatch(/about:debugging/);
    expect(text('[data-help="firefox-release"]')).toMatch(/cannot make a signed one/);
    expect(root.querySelector('[role="note"]')).toBeNull();
  });

  it("shows the core's text when a path is not found", async () => {
    await show({
      get_extension_package: () => Promise.reject("Firefox package of the extension not found"),
    });
    expect(text("[data-extension-package]")).toBeNull();
    expect(text('[role="status"]')).toBe("Firefox package of the extension not found");
  });

  it("tells what works for a Snap browser", async () => {
    await show({
      get_extension_status: () => ({
        connection: "disconnected",
        browsers: [
          {
            id: "firefox",
            name: "Firefox",
            form: "firefox",
            found: false,
            sandbox: "Snap",
            host: "none",
            manifest: "",
          },
        ],
      }),
    });
    expect(text('[role="note"]')).toMatch(/^Firefox as a Snap runs sealed off/);
  });
});
