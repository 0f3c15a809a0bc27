#!/usr/bin/env bash
# Times what the post-commit hook costs a commit, and how long a whole capture takes without a
# model: `git commit` with the managed hook against the same commit without it (as a ratio, in
# one run), then commit-to-entry-written latency. Everything happens in a scratch HOME; neither
# the real home nor a real repository is touched.
#
#   bench/commit_bench.sh [path/to/quietpad]      (default: build/dev/app/quietpad)
#
# Needs hyperfine and jq. Extra hyperfine options can be given in HYPERFINE_OPTS, for example
# HYPERFINE_OPTS="--runs 100" (in place of the default run counts). CAPTURES sets the number of timed captures (default 20).
set -euo pipefail

cd "$(dirname "$0")/.."
QUIETPAD="$(realpath "${1:-build/dev/app/quietpad}")"
CAPTURES="${CAPTURES:-20}"

for tool in hyperfine jq git; do
    command -v "$tool" >/dev/null || { echo "commit_bench: $tool is not installed" >&2; exit 1; }
done
[[ -x "$QUIETPAD" ]] || { echo "commit_bench: no executable at $QUIETPAD" >&2; exit 1; }

SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/qtpd-commit-bench.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT

export HOME="$SCRATCH/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DESKTOP_DIR="$HOME/Desktop"
export GIT_CONFIG_NOSYSTEM=1
mkdir -p "$XDG_CONFIG_HOME/QTPD" "$XDG_DESKTOP_DIR"
# No model configured: captures write the mock draft without a request.
echo '{}' >"$XDG_CONFIG_HOME/QTPD/config.json"

REPO="$SCRATCH/bench-repo"
git init -q -b main "$REPO"
git -C "$REPO" config user.name "Bench"
git -C "$REPO" config user.email "bench@example.com"
for i in $(seq 1 50); do echo "line $i" >>"$REPO/file.txt"; done
git -C "$REPO" add file.txt
git -C "$REPO" commit -q -m "initial"

HOOK="$REPO/.git/hooks/post-commit"
quoted="'${QUIETPAD//\'/\'\\\'\'}'"
# The managed hook, as the application writes it: the hook itself expands $(pwd).
# shellcheck disable=SC2016
printf '#!/bin/sh\n# qtpd-managed-hook\n%s --qtpd-git-commit "$(pwd)" &\n' "$quoted" >"$HOOK.on"
chmod 0755 "$HOOK.on"

# Each run commits one changed line, so git writes a tree and the capture has a diff to read.
# The change is staged before the run, and the commit is started without a shell. Before a run
# with the hook the captures of earlier runs are let finish, so that they do not compete for the
# processor with the commit being timed; the capture started by the timed commit itself runs
# alongside it, as it would.
COMMIT="git -C $REPO commit -q -m bench"
STAGE="echo x >>'$REPO/file.txt' && git -C '$REPO' add file.txt"
IDLE="while pgrep -f -- '[-]-qtpd-git-commit $REPO' >/dev/null; do sleep 0.01; done"

echo "== git commit with the hook against without it"
read -ra runs <<<"${HYPERFINE_OPTS:---runs 60}"
hyperfine -N --warmup 5 "${runs[@]}" --export-json "$SCRATCH/commit.json" \
    --command-name "hook off" --prepare "sh -c \"rm -f '$HOOK'; $STAGE\"" "$COMMIT" \
    --command-name "hook on" --prepare "sh -c \"cp '$HOOK.on' '$HOOK'; $IDLE; $STAGE\"" "$COMMIT"
jq -r '.results as $r | "ratio (hook on / hook off): mean \(($r[1].mean / $r[0].mean * 100 | round) / 100)x, median \(($r[1].median / $r[0].median * 100 | round) / 100)x"' \
    "$SCRATCH/commit.json"

# Let the background captures of the hyperfine runs end before timing captures one by one.
while pgrep -f -- "[-]-qtpd-git-commit $REPO" >/dev/null; do sleep 0.05; done

echo "== commit to entry written, no model configured ($CAPTURES captures)"
cp "$HOOK.on" "$HOOK"
shopt -s nullglob
# Counts without starting a process, so the polling below does not blur the timing.
count_entries() {
    local files=("$XDG_DESKTOP_DIR/Quietpad Data/bench-repo"/*/session-*/entry-*.md)
    n=${#files[@]}
}
total=0
for ((i = 0; i < CAPTURES; i++)); do
    count_entries
    before=$n
    echo "y$i" >>"$REPO/file.txt"
    start=$(date +%s%N)
    git -C "$REPO" commit -q -a -m "capture $i" >/dev/null 2>&1
    while count_entries && ((n == before)); do :; done
    end=$(date +%s%N)
    total=$((total + end - start))
done
echo "mean commit-to-entry: $((total / CAPTURES / 1000)) us"

echo "== the capture process alone, no model configured"
read -ra runs <<<"${HYPERFINE_OPTS:---runs 30}"
hyperfine --warmup 3 "${runs[@]}" "'$QUIETPAD' --qtpd-git-commit '$REPO'"
