#!/usr/bin/env bash
# Times the task command line as whole processes against Taskwarrior on a board of 1,000 cards:
# listing the board, and adding one card to it. Everything happens in a scratch folder; neither
# the real home nor a real Taskwarrior database is touched.
#
#   bench/tasks_bench.sh [path/to/quietpad]      (default: build/dev/app/quietpad)
#
# Needs hyperfine, Taskwarrior (`task`) and python3 (for the summary). Extra hyperfine options can
# be given in HYPERFINE_OPTS, for example HYPERFINE_OPTS="--runs 200". After each group of
# commands it prints every command's median, interquartile range and min-max over the runs, and
# quietpad's median as a ratio of each Taskwarrior command's.
set -euo pipefail

cd "$(dirname "$0")/.."
QUIETPAD="$(realpath "${1:-build/dev/app/quietpad}")"
CARDS=1000

for tool in hyperfine task python3; do
    command -v "$tool" >/dev/null || { echo "tasks_bench: $tool is not installed" >&2; exit 1; }
done
[[ -x "$QUIETPAD" ]] || { echo "tasks_bench: no executable at $QUIETPAD" >&2; exit 1; }

SCRATCH="$(mktemp -d "${TMPDIR:-/tmp}/qtpd-tasks-bench.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT

# Quietpad: a temporary HOME with the XDG folders inside it, so the data root lands in the
# scratch folder.
export HOME="$SCRATCH/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DESKTOP_DIR="$HOME/Desktop"
BOARD_DIR="$XDG_DESKTOP_DIR/Quietpad Data/bench"
mkdir -p "$BOARD_DIR" "$XDG_CONFIG_HOME"

# The board is written directly in the store's own format: 1,000 cards, a quarter of them done.
{
    printf '['
    for ((i = 0; i < CARDS; i++)); do
        case $((i % 4)) in 0) column="done" ;; 1) column="doing" ;; *) column="todo" ;; esac
        ((i > 0)) && printf ','
        printf '\n  {\n    "id": "task-%d",\n    "title": "Card number %d of the benchmark board",\n' \
            $((1700000000000 + i)) "$i"
        printf '    "description": "Some words describing card %d.",\n    "tag": "task",\n' "$i"
        printf '    "column": "%s",\n    "source": "cli",\n' "$column"
        printf '    "createdAt": "2026-01-01T00:00:00.123+00:00",\n'
        printf '    "updatedAt": "2026-01-01T00:00:00.123+00:00"\n  }'
    done
    printf '\n]'
} >"$SCRATCH/tasks.json"
cp "$SCRATCH/tasks.json" "$BOARD_DIR/tasks.json"
"$QUIETPAD" --qtpd-task list bench | grep -c '"id"' | grep -qx "$CARDS" ||
    { echo "tasks_bench: quietpad did not read the board" >&2; exit 1; }

# Taskwarrior: its own rc file and data folder in the scratch folder, no confirmations, no
# hooks, no chatter. The same 1,000 tasks are imported once and the folder kept as a template.
export TASKRC="$SCRATCH/taskrc"
export TASKDATA="$SCRATCH/taskdata"
mkdir -p "$TASKDATA"
cat >"$TASKRC" <<RC
data.location=$TASKDATA
confirmation=off
verbose=nothing
hooks=off
news.version=2.6.2
RC
{
    printf '['
    for ((i = 0; i < CARDS; i++)); do
        ((i > 0)) && printf ','
        status=pending
        ((i % 4 == 0)) && status=completed
        printf '\n{"description":"Card number %d of the benchmark board","status":"%s",' "$i" "$status"
        printf '"entry":"20260101T000000Z","end":"20260101T000000Z","annotations":[]}'
    done
    printf '\n]\n'
} >"$SCRATCH/tasks-import.json"
task import "$SCRATCH/tasks-import.json" >/dev/null 2>&1
[[ "$(task rc.verbose=nothing count)" == "$CARDS" ]] ||
    { echo "tasks_bench: Taskwarrior did not import the tasks" >&2; exit 1; }
cp -r "$TASKDATA" "$SCRATCH/taskdata.template"

# Every command runs without a shell, so only the programs themselves are timed; the board and
# the Taskwarrior data are put back before each "add" so that every run adds to 1,000 cards.
quote() { printf '%q' "$1"; }
reset_quietpad="cp $(quote "$SCRATCH/tasks.json") $(quote "$BOARD_DIR/tasks.json")"
reset_task="cp -rT $(quote "$SCRATCH/taskdata.template") $(quote "$TASKDATA")"
qp="$(quote "$QUIETPAD")"

# Prints, for each command of a hyperfine JSON export, the median with the interquartile range
# and the whole range over all runs, then the first command's median as a ratio of each other's.
summarise() {
    python3 - "$1" <<'PY'
import json, statistics, sys

results = json.load(open(sys.argv[1]))["results"]
print(f"{'command':<28} {'median':>10} {'IQR':>19} {'min-max':>19} {'runs':>5}")
for r in results:
    times = [t * 1000 for t in r["times"]]
    q1, _, q3 = statistics.quantiles(times, n=4) if len(times) > 1 else (times[0],) * 3
    print(f"{r['command']:<28} {statistics.median(times):>7.2f} ms "
          f"{q1:>7.2f}-{q3:>7.2f} ms {min(times):>7.2f}-{max(times):>7.2f} ms {len(times):>5}")
ours = statistics.median(results[0]["times"])
for r in results[1:]:
    print(f"ratio {results[0]['command']} / {r['command']}: "
          f"{ours / statistics.median(r['times']):.2f}x (medians)")
PY
}

echo "== list: the whole board of $CARDS cards"
# shellcheck disable=SC2086
hyperfine --warmup 5 --shell=none ${HYPERFINE_OPTS:-} --export-json "$SCRATCH/list.json" \
    --command-name "quietpad --qtpd-task list" "$qp --qtpd-task list bench" \
    --command-name "task export" "task export" \
    --command-name "task list" "task list"
summarise "$SCRATCH/list.json"

# Two starting states for "add". As a user meets them: the data files have been on disk for a
# while (the kernel writes dirty pages back within half a minute), so the put-back copies are
# flushed with `sync` before each run. Straight after the copy: the files are still dirty in the
# page cache, which favours Taskwarrior's in-place rewrite (nothing of the old file was ever
# allocated on disk) and makes the board's flush carry the copy's metadata.
for state in "on disk" "just copied"; do
    if [[ "$state" == "on disk" ]]; then
        prepare_quietpad="sh -c $(quote "$reset_quietpad && sync")"
        prepare_task="sh -c $(quote "$reset_task && sync")"
    else
        prepare_quietpad="$reset_quietpad"
        prepare_task="$reset_task"
    fi
    echo "== add: one card to a board of $CARDS cards, data files $state"
    # shellcheck disable=SC2086
    hyperfine --warmup 5 --shell=none ${HYPERFINE_OPTS:-} --export-json "$SCRATCH/add.json" \
        --command-name "quietpad --qtpd-task add" --prepare "$prepare_quietpad" \
        "$qp --qtpd-task add bench 'One more card' --tag bug" \
        --command-name "task add" --prepare "$prepare_task" \
        "task add 'One more card' +bug"
    summarise "$SCRATCH/add.json"
done

# The last add of each must have landed on a board of 1,000 cards.
[[ "$("$QUIETPAD" --qtpd-task list bench | grep -c '"id"')" == $((CARDS + 1)) ]] ||
    { echo "tasks_bench: quietpad add did not land" >&2; exit 1; }
[[ "$(task count)" == $((CARDS + 1)) ]] ||
    { echo "tasks_bench: task add did not land" >&2; exit 1; }
