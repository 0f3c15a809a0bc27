import { describe, expect, it } from "vitest";
import type { CaptureDefaults, ShellHook } from "../../commands";
import { fakeCore } from "../../lib/fake_core";
import { applyCaptureChoices, initialChoices, loginShellNote, shellNote } from "./capture_choices";

const bashUser: CaptureDefaults = {
  loginShell: "/bin/bash",
  hookShell: "bash",
  agentSource: "claude-code",
  agents: [{ id: "claude-code", name: "Claude Code" }],
};
const tcshUser: CaptureDefaults = {
  loginShell: "/bin/tcsh",
  hookShell: null,
  agentSource: null,
  agents: [],
};

const hook = (shell: ShellHook["shell"], login: boolean, setUp: boolean): ShellHook => ({
  shell,
  login,
  setUp,
  installed: false,
  startupFile: `~/.${shell}rc`,
});

describe("initialChoices and loginShellNote", () => {
  const cases: [string, CaptureDefaults | null, ShellHook[], object, string | null][] = [
    [
      "bash with zsh set up and fish only installed",
      bashUser,
      [hook("bash", true, true), hook("zsh", false, true), hook("fish", false, false)],
      {
        git: true,
        shells: { bash: true, zsh: true, fish: false },
        agents: { "claude-code": true },
      },
      null,
    ],
    [
      "a login shell without a hook, bash set up",
      tcshUser,
      [hook("bash", false, true)],
      { git: true, shells: { bash: true }, agents: {} },
      "Your login shell is tcsh; Quietpad logs failing commands in bash, zsh and fish.",
    ],
    [
      "an unknown shell with Codex's logs",
      {
        loginShell: null,
        hookShell: null,
        agentSource: "codex",
        agents: [
          { id: "codex", name: "Codex" },
          { id: "opencode", name: "OpenCode" },
        ],
      },
      [],
      { git: true, shells: {}, agents: { codex: true, opencode: true } },
      "Quietpad could not tell your login shell; it logs failing commands in bash, zsh and fish.",
    ],
    [
      "no defaults at all",
      null,
      [],
      { git: true, shells: {}, agents: {} },
      "Quietpad could not tell your login shell; it logs failing commands in bash, zsh and fish.",
    ],
  ];
  it.each(cases)("%s", (_name, defaults, shells, choices, note) => {
    expect(initialChoices(defaults, shells)).toEqual(choices);
    expect(loginShellNote(defaults)).toBe(note);
  });

  it("tells the login shell from the others and how to keep a command out", () => {
    expect(shellNote(hook("bash", true, true))).toBe(
      "Your login shell. Logs a terminal command that fails, whoever runs it — you or an AI tool. " +
        "Start a command with a space to keep it out of the log.",
    );
    expect(shellNote(hook("fish", false, true))).toBe(
      "Also on this computer. Start a command with a space to keep it out of the log.",
    );
  });
});

describe("applyCaptureChoices", () => {
  it("runs one command per source, per shell and per agent found", async () => {
    const core = fakeCore({
      'set_git_hook_enabled {"enabled":true}': null,
      'install_shell_hook {"shell":"bash"}': null,
      'uninstall_shell_hook {"shell":"fish"}': null,
      'set_agent_enabled {"agent":"codex","enabled":true}': null,
      'set_agent_enabled {"agent":"gemini","enabled":false}': null,
    });
    const errors = await applyCaptureChoices(core.invoke, {
      git: true,
      shells: { bash: true, fish: false },
      agents: { codex: true, gemini: false },
    });
    expect(errors).toEqual([]);
    expect(core.calls).toEqual([
      'set_git_hook_enabled {"enabled":true}',
      'install_shell_hook {"shell":"bash"}',
      'uninstall_shell_hook {"shell":"fish"}',
      'set_agent_enabled {"agent":"codex","enabled":true}',
      'set_agent_enabled {"agent":"gemini","enabled":false}',
    ]);
  });

  it("one failure leaves the others applied", async () => {
    const refusal =
      "A post-commit hook of your own is already in place and was left unchanged: /r/shop/.git/hooks/post-commit";
    const unwritable = "Cannot write /home/me/.bashrc: Read-only file system";
    const core = fakeCore({
      'set_git_hook_enabled {"enabled":true}': new Error(refusal),
      'install_shell_hook {"shell":"bash"}': new Error(unwritable),
      'install_shell_hook {"shell":"zsh"}': null,
      'set_agent_enabled {"agent":"claude-code","enabled":true}': null,
    });
    const errors = await applyCaptureChoices(
      core.invoke,
      initialChoices(bashUser, [hook("bash", true, true), hook("zsh", false, true)]),
    );
    expect(errors).toEqual([refusal, unwritable]);
    expect(core.calls).toHaveLength(4);
  });
});
