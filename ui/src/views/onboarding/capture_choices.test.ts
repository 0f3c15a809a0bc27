import { describe, expect, it } from "vitest";
import type { CaptureDefaults } from "../../commands";
import { fakeCore } from "../../lib/fake_core";
import { applyCaptureChoices, initialChoices, shellNote } from "./capture_choices";

const zsh: CaptureDefaults = {
  loginShell: "/usr/bin/zsh",
  zshIsLoginShell: true,
  agentSource: "claude-code",
  agents: [{ id: "claude-code", name: "Claude Code" }],
};
const bash: CaptureDefaults = {
  loginShell: "/bin/bash",
  zshIsLoginShell: false,
  agentSource: null,
  agents: [],
};

describe("initialChoices and shellNote", () => {
  const cases: [string, CaptureDefaults | null, object, string | null][] = [
    [
      "zsh with Claude Code's logs",
      zsh,
      { git: true, shell: true, agents: { "claude-code": true } },
      null,
    ],
    [
      "bash without agent logs",
      bash,
      { git: true, shell: false, agents: {} },
      "Your login shell is bash; this hook is for zsh.",
    ],
    [
      "an unknown shell with Codex's logs",
      {
        loginShell: null,
        zshIsLoginShell: false,
        agentSource: "codex",
        agents: [
          { id: "codex", name: "Codex" },
          { id: "opencode", name: "OpenCode" },
        ],
      },
      { git: true, shell: false, agents: { codex: true, opencode: true } },
      "Quietpad could not tell your login shell; this hook is for zsh.",
    ],
    [
      "no defaults at all",
      null,
      { git: true, shell: false, agents: {} },
      "Quietpad could not tell your login shell; this hook is for zsh.",
    ],
  ];
  it.each(cases)("%s", (_name, defaults, choices, note) => {
    expect(initialChoices(defaults)).toEqual(choices);
    expect(shellNote(defaults)).toBe(note);
  });
});

describe("applyCaptureChoices", () => {
  it("runs one command per source and per agent found", async () => {
    const core = fakeCore({
      'set_git_hook_enabled {"enabled":true}': null,
      "install_shell_hook {}": null,
      'set_agent_enabled {"agent":"codex","enabled":true}': null,
      'set_agent_enabled {"agent":"gemini","enabled":false}': null,
    });
    const errors = await applyCaptureChoices(core.invoke, {
      git: true,
      shell: true,
      agents: { codex: true, gemini: false },
    });
    expect(errors).toEqual([]);
    expect(core.calls).toHaveLength(4);
  });

  it("switches off what is off", async () => {
    const core = fakeCore({
      'set_git_hook_enabled {"enabled":false}': null,
      "uninstall_shell_hook {}": null,
    });
    const choices = { git: false, shell: false, agents: {} };
    expect(await applyCaptureChoices(core.invoke, choices)).toEqual([]);
    expect(core.calls).toHaveLength(2);
  });

  it("a repository's own hook fails the git trigger and leaves the others applied", async () => {
    const refusal =
      "A post-commit hook of your own is already in place and was left unchanged: /r/shop/.git/hooks/post-commit";
    const core = fakeCore({
      'set_git_hook_enabled {"enabled":true}': new Error(refusal),
      "install_shell_hook {}": null,
      'set_agent_enabled {"agent":"claude-code","enabled":true}': null,
    });
    const errors = await applyCaptureChoices(core.invoke, initialChoices(zsh));
    expect(errors).toEqual([refusal]);
    expect(core.calls).toEqual([
      'set_git_hook_enabled {"enabled":true}',
      "install_shell_hook {}",
      'set_agent_enabled {"agent":"claude-code","enabled":true}',
    ]);
  });
});
