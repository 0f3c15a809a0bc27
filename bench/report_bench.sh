#!/usr/bin/env bash
# Times a whole `quietpad --qtpd-report` process for one week across ten projects of a five-year
# log, without a model, against `git log --since … --until …` over the same ten repositories
# (which gives only the commits part), with hyperfine. The data set (bench/report_log.cpp) is
# made in a scratch folder; the real home is not touched.
#
#   bench/report_bench.sh [path/to/quietpad] [path/to/report_log]
#       (defaults: build/dev/app/quietpad, build/dev/bench/report_log)
#
# Needs hyperfine. Extra hyperfine options can be given in HYPERFINE_OPTS, for example
# HYPERFINE_OPTS="--runs 50"; REPORT_LOG_OPTS is passed to the generator (e.g. "--years 1").
set -euo pipefail

cd "$(dirname "$0")/.."
QUIETPAD="$(realpath "${1:-build/dev/app/quietpad}")"
REPORT_LOG="$(realpath "${2:-build/dev/bench/report_log}")"

command -v hyperfine >/dev/null || { echo "report_bench: hyperfine is not installed" >&2; exit 1; }
for exe in "$QUIETPAD" "$REPORT_LOG"; do
    [[ -x "$exe" ]] || { echo "report_bench: no executable at $exe" >&2; exit 1; }
done

SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/qtpd-report-bench.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT

export HOME="$SCRATCH/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DESKTOP_DIR="$HOME/Desktop"
export GIT_CONFIG_NOSYSTEM=1
# The log's times are written in UTC; the report's days and git's --since are read in it too.
export TZ=UTC
mkdir -p "$HOME"
# shellcheck disable=SC2086
"$REPORT_LOG" "$HOME" ${REPORT_LOG_OPTS:-}

# The last whole week of the log, which ends on Thursday 2026-12-31.
RANGE="2026-12-21..2026-12-27"
SINCE="2026-12-21T00:00:00+00:00"
UNTIL="2026-12-27T23:59:59+00:00"

git_log() {
    for repo in "$HOME"/code/*; do
        git -C "$repo" log --since="$SINCE" --until="$UNTIL" --format='%h %s'
    done
}

# Both sides must find the same commits: each once in the report, as git lists them.
report="$("$QUIETPAD" --qtpd-report "$RANGE")"
# A commit's line ends with its hash as inline code: "(`1a2b3c4`)".
tick='`'
in_report="$(grep -cE "^- .* \\(${tick}[0-9a-f]{7,}${tick}\\)\$" <<<"$report" || true)"
in_git="$(git_log | wc -l)"
if [[ "$in_report" != "$in_git" || "$in_git" == 0 ]]; then
    echo "report_bench: the report lists $in_report commits, git log $in_git" >&2
    exit 1
fi
echo "== one week, $(find "$HOME/code" -mindepth 1 -maxdepth 1 | wc -l) projects:" \
    "$in_git commits, $(grep -cE '^### ' <<<"$report") lists, of a log of" \
    "$(find "$HOME/data" -name 'entry-*.md' | wc -l) entries"

quote() { printf '%q' "$1"; }
qp="$(quote "$QUIETPAD")"
loop="for r in $(quote "$HOME")/code/*; do git -C \"\$r\" log --since=$SINCE --until=$UNTIL"
loop+=" --format='%h %s'; done"

# shellcheck disable=SC2086
hyperfine --warmup 3 ${HYPERFINE_OPTS:-} \
    --command-name "quietpad --qtpd-report $RANGE (markdown)" "$qp --qtpd-report $RANGE > /dev/null" \
    --command-name "quietpad --qtpd-report $RANGE --format csv" \
    "$qp --qtpd-report $RANGE --format csv > /dev/null" \
    --export-json "$SCRATCH/times.json" \
    --command-name "git log --since --until, each repository" "$loop > /dev/null"

# Median and spread (fastest to slowest run) of each, as bench/README.md gives them.
python3 - "$SCRATCH/times.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    t = [x * 1000 for x in r["times"]]
    print(f"{r['command']}: median {r['median'] * 1000:.2f} ms ({min(t):.2f}-{max(t):.2f}),"
          f" {len(t)} runs")
PY
