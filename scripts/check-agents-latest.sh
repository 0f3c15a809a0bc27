#!/usr/bin/env bash
# Runs the test against the real coding-agent CLIs with each CLI's newest version from npm
# instead of the pinned one: run it by hand when an agent updates, to see whether its logs still
# read. Each version is installed once into $XDG_CACHE_HOME/quietpad/agents/<name>-<version>.
#
#   scripts/check-agents-latest.sh [--only claude-code,codex,gemini,copilot,opencode,qwen]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/dev
if [[ ! -x "$build/tests/agents/qtpd_agent_poll" ]]; then
    cmake --preset dev >/dev/null
    cmake --build --preset dev -j 6 --target qtpd_agent_poll
fi
exec python3 tests/agents/real/real_agents_test.py --latest \
    --poll "$build/tests/agents/qtpd_agent_poll" "$@"
