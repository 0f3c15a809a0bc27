// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import type { AiConfig } from "../../commands";
import { fakeWindowCore, settle, type Answer } from "../../lib/fake_window";
import { kOpening } from "./opening_fixture";
import { drawSettings } from "./draw_settings";

const kBlank: AiConfig = { endpoint: "", model: "", visionEndpoint: "", visionModel: "" };

describe("the AI provider section says what each action did", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });

  /** The settings view on a core that stores the model settings it is given. */
  const show = async (extra: Record<string, Answer> = {}) => {
    const store = { config: { ...kBlank, visionEndpoint: "http://127.0.0.1:8081" } };
    const calls = fakeWindowCore({
      ...kOpening,
      get_ai_config: () => store.config,
      set_ai_config: (a) => {
        store.config = a as AiConfig;
        return null;
      },
      find_model_servers: () => [
        { kind: "llama-server", endpoint: "http://127.0.0.1:8080", models: ["qwen2.5-coder"] },
        { kind: "Ollama", endpoint: "http://127.0.0.1:11434", models: ["llama3", "phi4"] },
      ],
      ...extra,
    });
    drawSettings(root);
    await settle();
    return { store, calls };
  };
  const section = () => root.querySelector('section[aria-label="AI provider"]')!;
  const status = () =>
    [...section().querySelectorAll(".settings-ai-status p")].map((p) => p.textContent);
  const button = (text: string) =>
    [...section().querySelectorAll("button")].find((b) => b.textContent?.trim() === text)!;
  const click = async (text: string) => {
    act(() => button(text).click());
    await settle();
  };
  const type = (name: string, value: string) => {
    const field = section().querySelector<HTMLInputElement>(`input[name="${name}"]`)!;
    act(() => {
      field.value = value;
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
  };

  it("Save says what new captures are drafted with, and stays said until the next edit", async () => {
    const { store } = await show();
    expect(status()).toEqual([]);
    type("endpoint", "  http://127.0.0.1:8080 ");
    expect(status()).toEqual(["Not saved yet: press Save to use these settings."]);
    await click("Save");
    expect(store.config.endpoint).toBe("http://127.0.0.1:8080");
    expect(status()).toEqual([
      "Saved. New captures are drafted by the server's first model at http://127.0.0.1:8080.",
    ]);
    // The button keeps its label: the line says it.
    expect(button("Save")).toBeDefined();
    type("model", "phi4");
    expect(status()).toEqual(["Not saved yet: press Save to use these settings."]);
  });

  it("picking a server found saves it at once, keeping the vision fields", async () => {
    const { store, calls } = await show();
    await click("Find running servers");
    await click("Ollama: phi4");
    expect(store.config).toEqual({
      endpoint: "http://127.0.0.1:11434",
      model: "phi4",
      visionEndpoint: "http://127.0.0.1:8081",
      visionModel: "",
    });
    expect(calls.filter((c) => c.cmd === "set_ai_config")).toHaveLength(1);
    expect(status()).toEqual([
      "Saved. New captures are drafted by phi4 at http://127.0.0.1:11434.",
    ]);
    expect(button("Ollama: phi4").getAttribute("aria-pressed")).toBe("true");
    expect(button("Ollama: llama3").getAttribute("aria-pressed")).toBe("false");
    expect(section().querySelector<HTMLInputElement>('input[name="model"]')!.value).toBe("phi4");
  });

  it("a save that fails says why and claims nothing", async () => {
    await show({
      set_ai_config: () => Promise.reject("Cannot write settings: Read-only file system"),
    });
    type("endpoint", "http://127.0.0.1:8080");
    await click("Save");
    expect(root.querySelector(".settings-error")!.textContent).toBe(
      "Cannot write settings: Read-only file system",
    );
    expect(status()).toEqual(["Not saved yet: press Save to use these settings."]);
  });

  it("saving nothing says that entries go without a model", async () => {
    await show();
    await click("Save");
    expect(status()).toEqual([
      "Saved. No model server: entries keep the whole capture and its facts.",
    ]);
  });

  it("reports below the buttons, so no line moves them", async () => {
    await show({
      check_model: () => ({
        verdict: "works",
        message: "Works: drafts entries.",
        detail: "",
        milliseconds: 300,
        model: "m",
        modelFromList: false,
      }),
    });
    type("endpoint", "http://127.0.0.1:8080");
    await click("Find running servers");
    await click("Test");
    const actions = section().querySelector(".settings-ai-actions")!;
    for (const css of [".settings-ai-check", ".settings-ai-found", ".settings-ai-unsaved"]) {
      const line = section().querySelector(css)!;
      expect(actions.compareDocumentPosition(line) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    }
  });
});
