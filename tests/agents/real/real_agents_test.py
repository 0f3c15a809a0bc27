#!/usr/bin/env python3
"""Every prompt typed into the real coding-agent CLIs is logged once, in the right project.

    real_agents_test.py --poll QTPD_AGENT_POLL [--latest] [--only AGENT,...]

Installs each CLI from npm at its pinned version (--latest: its newest) into
$XDG_CACHE_HOME/quietpad/agents/<name>-<version> with a Node 22 from npm's "node" package, then,
in a network namespace holding only loopback, runs each non-interactively in a scratch home
against a fake model server on 127.0.0.1 (fake_agent_models.py): prompts in two projects, one in
a sub-folder, a resumed session, and for Claude Code and Codex two sessions at once (Claude Code
also an interactive session on a pseudo-terminal with a claude -p beside it). Polls with
the real poll between runs and checks each project's entries.
"""

import argparse
import json
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
NODE = "node@22.12.0"
PINNED = {
    "claude-code": "@anthropic-ai/claude-code@2.1.358",
    "codex": "@openai/codex@0.177.4",
    "gemini": "@google/gemini-cli@0.72.0",
    "copilot": "@github/copilot@1.0.102",
    "opencode": "opencode-ai@1.19.5",
    "qwen": "@qwen-code/qwen-code@0.24.4",
}
BINARIES = {"claude-code": "claude", "codex": "codex", "gemini": "gemini", "copilot": "copilot",
            "opencode": "opencode", "qwen": "qwen"}
RUN_SECONDS = 120


def install(packages):
    out = subprocess.run([str(HERE / "install_agents.sh"), *packages], check=True,
                         capture_output=True, text=True)
    return dict(line.split(" ", 1) for line in out.stdout.splitlines())


class Scratch:
    def __init__(self, root, port, folders):
        self.root = root
        self.home = root / "home"
        self.port = port
        self.env = dict(os.environ)
        for key in list(self.env):
            if key.startswith(("ANTHROPIC_", "OPENAI_", "GEMINI_", "GOOGLE_", "COPILOT_", "CODEX_")):
                del self.env[key]
        self.env.update({
            "HOME": str(self.home), "XDG_CONFIG_HOME": str(self.home / ".config"),
            "XDG_DATA_HOME": str(self.home / ".local/share"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "XDG_STATE_HOME": str(self.home / ".local/state"),
            "PATH": f"{folders['node']}/node_modules/node/bin:{os.environ['PATH']}",
            "NO_COLOR": "1", "CI": "1",
        })
        self.folders = folders

    def binary(self, agent):
        return f"{self.folders[agent]}/node_modules/.bin/{BINARIES[agent]}"

    def configure(self):
        url = f"http://127.0.0.1:{self.port}"
        e = self.env
        e.update({"ANTHROPIC_BASE_URL": url, "ANTHROPIC_API_KEY": "sk-ant-fake-key",
                  "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "1", "DISABLE_AUTOUPDATER": "1"})
        codex = self.home / ".codex"
        codex.mkdir(parents=True, exist_ok=True)
        (codex / "config.toml").write_text(
            'model = "fake-model"\nmodel_provider = "fake"\n[model_providers.fake]\n'
            f'name = "fake"\nbase_url = "{url}/v1"\nwire_api = "responses"\n'
            'env_key = "FAKE_CODEX_KEY"\n')
        e["FAKE_CODEX_KEY"] = "sk-fake-codex"
        gemini = self.home / ".gemini"
        gemini.mkdir(parents=True, exist_ok=True)
        (gemini / "settings.json").write_text(json.dumps(
            {"security": {"auth": {"selectedType": "gemini-api-key"}}}))
        e.update({"GEMINI_API_KEY": "fake-gemini-key", "GOOGLE_GEMINI_BASE_URL": url,
                  "GEMINI_CLI_TRUST_WORKSPACE": "true", "GEMINI_DEFAULT_AUTH_TYPE": "gemini-api-key"})
        e.update({"COPILOT_PROVIDER_BASE_URL": f"{url}/v1", "COPILOT_PROVIDER_API_KEY": "sk-fake",
                  "COPILOT_MODEL": "fake-model", "COPILOT_OFFLINE": "true",
                  "COPILOT_ALLOW_ALL": "true"})
        opencode = self.home / ".config/opencode"
        opencode.mkdir(parents=True, exist_ok=True)
        (opencode / "opencode.json").write_text(json.dumps({
            "provider": {"fake": {"npm": "@ai-sdk/openai-compatible", "name": "fake",
                                  "options": {"baseURL": f"{url}/v1", "apiKey": "sk-fake"},
                                  "models": {"fake-model": {"name": "fake"}}}},
            "model": "fake/fake-model", "autoupdate": False, "share": "disabled"}))
        e.update({"OPENAI_BASE_URL": f"{url}/v1", "OPENAI_API_KEY": "sk-fake-openai",
                  "OPENAI_MODEL": "fake-model"})

    def command(self, agent, prompt, resume=False):
        b = self.binary(agent)
        if agent == "claude-code":
            return [b, "-p", *(["--continue"] if resume else []), prompt]
        if agent == "codex":
            if resume:
                return [b, "exec", "--skip-git-repo-check", "resume", "--last", prompt]
            return [b, "exec", "--skip-git-repo-check", prompt]
        if agent == "gemini":
            return [b, "-p", prompt, *(["--resume", "latest"] if resume else [])]
        if agent == "copilot":
            return [b, "-p", prompt, *(["--continue"] if resume else [])]
        if agent == "opencode":
            return [b, "run", *(["--continue"] if resume else []), prompt]
        if agent == "qwen":
            return [b, "-p", prompt, *(["--continue"] if resume else [])]
        raise ValueError(agent)

    def run(self, agent, folder, prompt, resume=False):
        started = time.monotonic()
        # As a shell starts it: OpenCode takes its folder from $PWD.
        env = dict(self.env, PWD=str(folder))
        done = subprocess.run(self.command(agent, prompt, resume), cwd=folder, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=RUN_SECONDS)
        took = time.monotonic() - started
        if done.returncode != 0 or "Fake answer" not in done.stdout:
            raise AssertionError(f"{agent} in {folder.name}: status {done.returncode}\n"
                                 f"{done.stdout[-2000:]}\n{done.stderr[-2000:]}")
        print(f"  {agent:12} {took:5.1f} s  {folder.relative_to(self.home)}: {prompt!r}",
              flush=True)


class ClaudeTerminal:
    """An interactive Claude Code session on a pseudo-terminal."""

    ANSI = re.compile(rb"\x1b\[[0-9;?<>]*[a-zA-Z]|\x1b\][^\x07]*\x07|\x1b[()][0-9A-B]")

    def __init__(self, scratch, folder):
        key = scratch.env["ANTHROPIC_API_KEY"]
        # What the first start asks (theme, trust of the folder, the API key) answered already.
        state = scratch.home / ".claude.json"
        known = json.loads(state.read_text()) if state.exists() else {}
        known.update({"hasCompletedOnboarding": True, "theme": "dark",
                      "customApiKeyResponses": {"approved": [key[-20:]], "rejected": []}})
        known.setdefault("projects", {})[str(folder)] = {
            "hasTrustDialogAccepted": True, "hasCompletedProjectOnboarding": True}
        state.write_text(json.dumps(known))
        env = dict(scratch.env, TERM="xterm-256color", PWD=str(folder))
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            binary = scratch.binary("claude-code")
            os.execve(binary, [binary], env)
        self.seen = b""
        self.wait_for(rb"for shortcuts|\xe2\x9d\xaf", "the prompt line")

    def wait_for(self, pattern, what, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.2)
            if ready:
                try:
                    self.seen += os.read(self.fd, 65536)
                except OSError:
                    break
            if re.search(pattern, self.ANSI.sub(b"", self.seen)):
                return
        raise AssertionError(f"Claude Code's terminal never showed {what}: "
                             f"{self.ANSI.sub(b'', self.seen)[-800:]!r}")

    def type(self, prompt):
        self.seen = b""
        for ch in prompt:
            os.write(self.fd, ch.encode())
            time.sleep(0.01)
        time.sleep(0.3)
        os.write(self.fd, b"\r")
        self.wait_for(rb"Fake\s*answer", "an answer")
        print(f"  claude-code  terminal    {prompt!r}", flush=True)

    def close(self):
        try:
            os.write(self.fd, b"/exit")
            time.sleep(0.3)
            os.write(self.fd, b"\r")
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                if os.waitpid(self.pid, os.WNOHANG)[0] == self.pid:
                    return
                time.sleep(0.1)
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        finally:
            os.close(self.fd)


def git_repo(folder):
    folder.mkdir(parents=True)
    subprocess.run(["git", "init", "-q", str(folder)], check=True)
    (folder / "calc.py").write_text("def add(a, b):\n    return a + b\n")


def inside(args):
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    folders = json.loads(args.folders)
    agents = [a for a in PINNED if a in folders]
    root = Path(tempfile.mkdtemp(prefix="qtpd-real-agents-"))
    server = None
    try:
        port_file = root / "port"
        server = subprocess.Popen([sys.executable, str(HERE / "fake_agent_models.py"),
                                   str(port_file)])
        deadline = time.monotonic() + 30
        while not port_file.exists():
            if time.monotonic() > deadline or server.poll() is not None:
                raise AssertionError("the fake model server did not start")
            time.sleep(0.05)
        s = Scratch(root, int(port_file.read_text()), folders)
        a = s.home / "code" / "alpha app"
        b = s.home / "code" / "beta"
        git_repo(a)
        git_repo(b)
        (a / "src").mkdir()
        s.configure()
        config = s.home / ".config/QTPD"
        config.mkdir(parents=True)
        (config / "config.json").write_text(json.dumps(
            {"dataRoot": str(s.home / "data"), "agentCaptureSource": agents}))

        def poll():
            out = subprocess.run([args.poll, str(a), str(b)], env=s.env, capture_output=True,
                                 text=True)
            if out.returncode != 0:
                raise AssertionError(f"the poll failed: {out.stderr}")
            return json.loads(out.stdout)

        def logged():
            return poll()["projects"]

        poll()  # watching has begun: what the CLIs write from now on is new
        want = {a.name: [], b.name: []}
        for agent in agents:
            p = f"{agent}: "
            s.run(agent, a, p + "first prompt in alpha")
            s.run(agent, a, p + "resumed, second prompt\nover two lines", resume=True)
            poll()
            s.run(agent, a / "src", p + "prompt from a sub-folder")
            s.run(agent, b, p + "prompt in beta with GITHUB_TOKEN=ghp_" + "a1B2" * 9)
            want[a.name] += [p + "first prompt in alpha", p + "resumed, second prompt\nover two lines",
                             p + "prompt from a sub-folder"]
            want[b.name] += [p + "prompt in beta with GITHUB_TOKEN=[redacted"]
            if agent == "claude-code":
                # A session open in a terminal while a claude -p runs beside it.
                terminal = ClaudeTerminal(s, a)
                try:
                    terminal.type(p + "typed in the terminal")
                    s.run(agent, a, p + "print mode beside the terminal")
                    poll()
                    terminal.type(p + "typed in the terminal again")
                finally:
                    terminal.close()
                want[a.name] += [p + "typed in the terminal", p + "print mode beside the terminal",
                                 p + "typed in the terminal again"]
            if agent in ("claude-code", "codex"):
                # Two sessions at once in one project.
                with ThreadPoolExecutor(2) as pool:
                    runs = [pool.submit(s.run, agent, a, p + f"parallel session {n}")
                            for n in (1, 2)]
                    for run in runs:
                        run.result()
                want[a.name] += [p + "parallel session 1", p + "parallel session 2"]
        result = poll()
        got = result["projects"]
        again = logged()
        failures = []
        for project, prompts in want.items():
            entries = got.get(project, [])
            for prompt in prompts:
                hits = [x for x in entries if x == prompt or (prompt.endswith("[redacted")
                                                               and x.startswith(prompt))]
                if len(hits) != 1:
                    failures.append(f"{project}: {prompt!r} logged {len(hits)} times")
            if len(entries) != len(prompts):
                failures.append(f"{project}: {len(entries)} entries for {len(prompts)} prompts: "
                                f"{json.dumps(entries, indent=1)}")
            if again.get(project) != entries:
                failures.append(f"{project}: a poll with nothing new logged more")
            if any("ghp_" in x for x in entries):
                failures.append(f"{project}: a secret was logged")
        for unread in result["unread"]:
            failures.append(f"the doctor says: {unread}")
        for project, entries in got.items():
            print(f"{project}: {len(entries)} entries")
        if failures:
            print("\n".join(failures))
            return 1
        print("every prompt logged once, in its project")
        return 0
    finally:
        if server:
            server.terminate()
            server.wait()
        if args.keep:
            print(f"kept {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--poll", required=True)
    parser.add_argument("--latest", action="store_true")
    parser.add_argument("--only", default="")
    parser.add_argument("--keep", action="store_true", help="keep the scratch home")
    parser.add_argument("--inside", action="store_true")
    parser.add_argument("--folders", default="")
    args = parser.parse_args()
    if args.inside:
        return inside(args)
    chosen = [a for a in PINNED if not args.only or a in args.only.split(",")]
    packages = [NODE] + [(PINNED[a].rsplit("@", 1)[0] + "@latest") if args.latest else PINNED[a]
                         for a in chosen]
    installed = install(packages)
    folders = {"node": installed["node"]}
    for agent in chosen:
        folders[agent] = installed[PINNED[agent].rsplit("@", 1)[0]]
        print(f"{agent}: {Path(folders[agent]).name}")
    # Only loopback: the CLIs' update checks and telemetry fail at once instead of waiting.
    unshare = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]
    return subprocess.run([*unshare, sys.executable, __file__, "--inside", *(["--keep"] if args.keep else []), "--poll",
                           os.path.abspath(args.poll), "--folders", json.dumps(folders)]).returncode


if __name__ == "__main__":
    sys.exit(main())
