import { describe, expect, it } from "vitest";
import type { CaptureDefaults } from "../../commands";
import { fakeCore } from "../../lib/fake_core";
import { applyCaptureChoices, initialChoices, shellNote } from "./capture_choices";

const zsh: CaptureDefaults = {
  loginShell: "/usr/bin/zsh",
  zshIsLoginShell: true,
  agentSource: "claude-code",
};
const bash: CaptureDefaults = {
  loginShell: "/bin/bash",
  zshIsLoginShell: false,
  agentSource: null,
};

describe("initialChoices and shellNote", () => {
  const cases: [string, CaptureDefaults | null, object, string | null][] = [
    ["zsh with Claude Code's logs", zsh, { git: true, shell: true, agent: "claude-code" }, null],
    [
      "bash without agent logs",
      bash,
      { git: true, shell: false, agent: "none" },
      "Your login shell is bash; this hook is for zsh.",
    ],
    [
      "an unknown shell with Codex's logs",
      { loginShell: null, zshIsLoginShell: false, agentSource: "codex" },
      { git: true, shell: false, agent: "codex" },
      "Quietpad could not tell your login shell; this hook is for zsh.",
    ],
    [
      "no defaults at all",
      null,
      { git: true, shell: false, agent: "none" },
      "Quietpad could not tell your login shell; this hook is for zsh.",
    ],
  ];
  it.each(cases)("%s", (_name, defaults, choices, note) => {
    expect(initialChoices(defaults)).toEqual(choices);
    expect(shellNote(defaults)).toBe(note);
  });
});

describe("applyCaptureChoices", () => {
  it("runs one command per source", async () => {
    const core = fakeCore({
      'set_git_hook_enabled {"enabled":true}': null,
      "install_shell_hook {}": null,
      'set_agent_capture_source {"source":"codex"}': null,
    });
    const errors = await applyCaptureChoices(core.invoke, {
      git: true,
      shell: true,
      agent: "codex",
    });
    expect(errors).toEqual([]);
    expect(core.calls).toHaveLength(3);
  });

  it("switches off what is off", async () => {
    const core = fakeCore({
      'set_git_hook_enabled {"enabled":false}': null,
      "uninstall_shell_hook {}": null,
      'set_agent_capture_source {"source":"none"}': null,
    });
    const choices = { git: false, shell: false, agent: "none" };
    expect(await applyCaptureChoices(core.invoke, choices)).toEqual([]);
  });

  it("a repository's own hook fails the git trigger and leaves the others applied", async () => {
    const refusal =
      "A post-commit hook of your own is already in place and was left unchanged: /r/shop/.git/hooks/post-commit";
    const core = fakeCore({
      'set_git_hook_enabled {"enabled":true}': new Error(refusal),
      "install_shell_hook {}": null,
      'set_agent_capture_source {"source":"claude-code"}': null,
    });
    const errors = await applyCaptureChoices(core.invoke, initialChoices(zsh));
    expect(errors).toEqual([refusal]);
    expect(core.calls).toEqual([
      'set_git_hook_enabled {"enabled":true}',
      "install_shell_hook {}",
      'set_agent_capture_source {"source":"claude-code"}',
    ]);
  });
});
