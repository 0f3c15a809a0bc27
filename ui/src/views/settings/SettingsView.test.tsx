// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { fakeWindowCore, settle, type Answer } from "../../lib/fake_window";
import { kOpening } from "./opening_fixture";
import { drawSettings } from "./draw_settings";

describe("SettingsView: the manual trigger", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });

  const show = async (answers: Record<string, Answer>) => {
    const calls = fakeWindowCore({ ...kOpening, ...answers });
    drawSettings(root);
    await settle();
    return calls;
  };
  const manualSwitch = () =>
    root.querySelector<HTMLButtonElement>('[data-row="manual-trigger"] [role="switch"]')!;
  const flip = async () => {
    act(() => manualSwitch().click());
    await settle();
  };
  const error = () => root.querySelector(".settings-error")?.textContent ?? null;

  it("shows the stored value", async () => {
    await show({ get_manual_trigger: () => false });
    expect(manualSwitch().getAttribute("aria-checked")).toBe("false");
  });

  it("stores each flip and shows it", async () => {
    let stored = true;
    const calls = await show({
      get_manual_trigger: () => stored,
      set_manual_trigger: (args) => {
        stored = (args as { enabled: boolean }).enabled;
        return null;
      },
    });
    await flip();
    expect(stored).toBe(false);
    expect(manualSwitch().getAttribute("aria-checked")).toBe("false");
    await flip();
    expect(stored).toBe(true);
    expect(manualSwitch().getAttribute("aria-checked")).toBe("true");
    expect(calls.filter((c) => c.cmd === "set_manual_trigger").map((c) => c.args)).toEqual([
      { enabled: false },
      { enabled: true },
    ]);
    expect(error()).toBeNull();
  });

  it("keeps the shown value and shows the error when storing fails", async () => {
    await show({
      set_manual_trigger: () => Promise.reject("Cannot write settings: Permission denied"),
    });
    await flip();
    expect(manualSwitch().getAttribute("aria-checked")).toBe("true");
    expect(error()).toBe("Cannot write settings: Permission denied");
  });
});

describe("SettingsView: the coding agents whose prompts are logged", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });
  const listing = (
    id: string,
    name: string,
    found: boolean,
    enabled: boolean,
    last: number | null,
  ) => ({
    id,
    name,
    found,
    enabled,
    lastPrompt: last,
  });

  const show = async (answers: Record<string, Answer>) => {
    const calls = fakeWindowCore({ ...kOpening, ...answers });
    drawSettings(root);
    await settle();
    return calls;
  };
  const agentSwitch = (id: string) =>
    root.querySelector<HTMLButtonElement>(`[data-row="agent-${id}"] [role="switch"]`);

  it("lists the agents found, each with its own switch and its last prompt", async () => {
    const calls = await show({
      list_agents: () => [
        listing("claude-code", "Claude Code", true, true, Date.now()),
        listing("codex", "Codex", true, false, null),
        listing("gemini", "Gemini CLI", false, true, null),
      ],
      set_agent_enabled: () => null,
    });
    expect(agentSwitch("claude-code")?.getAttribute("aria-checked")).toBe("true");
    expect(agentSwitch("codex")?.getAttribute("aria-checked")).toBe("false");
    expect(agentSwitch("gemini")).toBeNull();
    const row = (id: string) => root.querySelector(`[data-row="agent-${id}"]`)?.textContent ?? "";
    expect(row("claude-code")).toContain("Last prompt today at");
    expect(row("codex")).toContain("No prompt logged yet");
    expect(root.querySelector("[data-agents-missing]")?.textContent).toBe(
      "Not found here: Gemini CLI.",
    );

    act(() => agentSwitch("codex")!.click());
    await settle();
    expect(agentSwitch("codex")?.getAttribute("aria-checked")).toBe("true");
    expect(calls.filter((c) => c.cmd === "set_agent_enabled").map((c) => c.args)).toEqual([
      { agent: "codex", enabled: true },
    ]);
  });

  it("says so when no agent is found", async () => {
    await show({ list_agents: () => [listing("codex", "Codex", false, false, null)] });
    expect(root.querySelector("[data-agents-none]")?.textContent).toBe(
      "No coding agent found on this machine.",
    );
  });
});

describe("SettingsView: a switch for each shell", () => {
  const root = document.createElement("div");
  afterEach(() => {
    act(() => render(null, root));
    delete window.webkit;
  });

  it("shows each shell's own state and never shows on a hook that is not there", async () => {
    const installed = new Set<string>(["zsh"]);
    const hooks = () =>
      ["bash", "zsh"].map((shell) => ({
        shell,
        login: shell === "bash",
        setUp: true,
        installed: installed.has(shell),
        startupFile: `~/.${shell}rc`,
      }));
    const calls = fakeWindowCore({
      ...kOpening,
      list_shell_hooks: hooks,
      install_shell_hook: (args) => {
        const { shell } = args as { shell: string };
        if (shell === "bash")
          return Promise.reject("Cannot write /home/me/.bashrc: Read-only file system");
        installed.add(shell);
        return null;
      },
      uninstall_shell_hook: (args) => {
        installed.delete((args as { shell: string }).shell);
        return null;
      },
    });
    drawSettings(root);
    await settle();
    const row = (shell: string) => root.querySelector(`[data-row="shell-trigger-${shell}"]`)!;
    const on = (shell: string) =>
      row(shell).querySelector('[role="switch"]')!.getAttribute("aria-checked");
    const flip = async (shell: string) => {
      act(() => row(shell).querySelector<HTMLButtonElement>('[role="switch"]')!.click());
      await settle();
    };

    expect(row("bash").querySelector(".settings-row-title")!.textContent).toBe(
      "Failing commands in bash",
    );
    expect(row("bash").textContent).toContain("Your login shell; the hook lives in ~/.bashrc.");
    expect(row("bash").textContent).toContain(
      "start a command with a space to keep it out of the log",
    );
    expect([on("bash"), on("zsh")]).toEqual(["false", "true"]);

    await flip("bash");
    expect(on("bash")).toBe("false");
    expect(root.querySelector(".settings-error")?.textContent).toBe(
      "Cannot write /home/me/.bashrc: Read-only file system",
    );
    await flip("zsh");
    expect([on("bash"), on("zsh")]).toEqual(["false", "false"]);
    expect(calls.filter((c) => c.cmd.endsWith("shell_hook")).map((c) => [c.cmd, c.args])).toEqual([
      ["install_shell_hook", { shell: "bash" }],
      ["uninstall_shell_hook", { shell: "zsh" }],
    ]);
  });
});
