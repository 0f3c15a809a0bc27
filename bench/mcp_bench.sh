#!/usr/bin/env bash
# Times a whole `quietpad --qtpd-mcp` session (start, initialize, one search_log, end of input)
# over the search benchmark's log of 10,000 entries against `rg -i -F` over the same files, with
# hyperfine, for a query that matches nothing and one that reaches the 100-hit cap. Everything
# happens in a scratch folder; the real home is not touched.
#
#   bench/mcp_bench.sh [path/to/quietpad] [path/to/search_bench]
#       (defaults: build/dev/app/quietpad, build/dev/bench/search_bench)
#
# Needs hyperfine and ripgrep. Extra hyperfine options can be given in HYPERFINE_OPTS, for
# example HYPERFINE_OPTS="--runs 50".
set -euo pipefail

cd "$(dirname "$0")/.."
QUIETPAD="$(realpath "${1:-build/dev/app/quietpad}")"
SEARCH_BENCH="$(realpath "${2:-build/dev/bench/search_bench}")"

for tool in hyperfine rg; do
    command -v "$tool" >/dev/null || { echo "mcp_bench: $tool is not installed" >&2; exit 1; }
done
for exe in "$QUIETPAD" "$SEARCH_BENCH"; do
    [[ -x "$exe" ]] || { echo "mcp_bench: no executable at $exe" >&2; exit 1; }
done

SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/qtpd-mcp-bench.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT

# The search benchmark's data set: 10,000 entries of about 1 KB over 200 days in the project
# "bench", under the data root "$HOME/data" that its settings file names.
export HOME="$SCRATCH/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DESKTOP_DIR="$HOME/Desktop"
mkdir -p "$HOME"
"$SEARCH_BENCH" --generate-into "$HOME"
PROJECT_DIR="$HOME/data/bench"

# One session as a client sends it: initialize, the initialized notification, one search.
session() {
    local query="$1" file="$2"
    cat >"$file" <<JSON
{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"mcp_bench","version":"1"}}}
{"jsonrpc":"2.0","method":"notifications/initialized"}
{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"search_log","arguments":{"query":"$query","project":"bench","limit":100}}}
JSON
}
session "zebracorn" "$SCRATCH/no-match.jsonl"
session "FLAKY TEST" "$SCRATCH/cap.jsonl"

# Each session must answer both requests, the search with what the query should find.
check() {
    local file="$1" want="$2" out
    out="$("$QUIETPAD" --qtpd-mcp <"$file")"
    if [[ "$(wc -l <<<"$out")" != 2 ]] || ! grep -q "$want" <<<"$out"; then
        echo "mcp_bench: unexpected answer: ${out:0:300}" >&2
        exit 1
    fi
}
check "$SCRATCH/no-match.jsonl" 'No entries in project bench match'
check "$SCRATCH/cap.jsonl" '100 entries in project bench match'

quote() { printf '%q' "$1"; }
qp="$(quote "$QUIETPAD")"
dir="$(quote "$PROJECT_DIR")"

# rg exits with status 1 when nothing matches, hence --ignore-failure; the quietpad sessions were
# checked above.
echo "== no match: every entry file is read"
# shellcheck disable=SC2086
hyperfine --warmup 3 --ignore-failure ${HYPERFINE_OPTS:-} \
    --command-name "quietpad --qtpd-mcp (initialize, search_log)" \
    "$qp --qtpd-mcp < $(quote "$SCRATCH/no-match.jsonl") > /dev/null" \
    --command-name "rg -i -F" "rg -i -F zebracorn $dir > /dev/null"

echo "== 100-hit cap"
# shellcheck disable=SC2086
hyperfine --warmup 3 --ignore-failure ${HYPERFINE_OPTS:-} \
    --command-name "quietpad --qtpd-mcp (initialize, search_log)" \
    "$qp --qtpd-mcp < $(quote "$SCRATCH/cap.jsonl") > /dev/null" \
    --command-name "rg -i -F" "rg -i -F 'FLAKY TEST' $dir > /dev/null"
