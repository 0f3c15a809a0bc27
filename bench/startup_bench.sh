#!/usr/bin/env bash
# Tool-mode start-up: "quietpad --qtpd-task list repo" on an empty board against a C++ hello
# world (<iostream>, g++ -O2) built here, timed together in one hyperfine run, with the median,
# the spread and the ratio, and the shared libraries each process loads.
#
#   bench/startup_bench.sh                        # build/dev/app/quietpad against hello world
#   bench/startup_bench.sh BEFORE_EXE [AFTER_EXE] # also an earlier build, side by side
#
# AFTER_EXE defaults to build/dev/app/quietpad; BEFORE_EXE is an executable built from an earlier
# commit (for example in a temporary worktree). Runs in a temporary HOME with one watched folder
# and no board. HYPERFINE_OPTS replaces the default "--runs 300".
set -euo pipefail
case "${1:-}" in
-*)
  sed -n '2,12s/^# \{0,1\}//p' "$0"
  exit 2
  ;;
esac
before=""
if (($# >= 1)); then
  before=$(realpath -e -- "$1")
fi
after=$(realpath -e -- "${2:-build/dev/app/quietpad}")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The floor: the least a C++ program that prints a line costs to start (it prints what the
# empty board prints).
mkdir "$tmp/hello"
cat >"$tmp/hello/hello.cpp" <<'CPP'
#include <iostream>

int main() {
    std::cout << "[]\n";
    return 0;
}
CPP
"${CXX:-g++}" -O2 -o "$tmp/hello/hello" "$tmp/hello/hello.cpp"
hello="$tmp/hello/hello"

export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DESKTOP_DIR="$tmp/home/Desktop"
mkdir -p "$XDG_CONFIG_HOME/QTPD" "$XDG_DESKTOP_DIR" "$tmp/repo"
printf '{"watchedFolders": ["%s"]}' "$tmp/repo" >"$XDG_CONFIG_HOME/QTPD/config.json"
cd "$tmp/repo"

# The shared libraries a process loads from start to exit, the dynamic loader included and
# libraries opened with dlopen too: the loader names each one as it runs its initialiser.
loaded_libraries() {
  LD_DEBUG=libs "$@" 2>&1 >/dev/null | sed -n 's/.*calling init: //p' | sort -u | wc -l
}

names=(hello)
commands=("$hello")
echo "hello world: $(loaded_libraries "$hello") shared libraries loaded"
for pair in "before:$before" "after:$after"; do
  name=${pair%%:*}
  exe=${pair#*:}
  [[ -n "$exe" ]] || continue
  "$exe" --qtpd-task list repo >/dev/null
  echo "$name ($exe): $(loaded_libraries "$exe" --qtpd-task list repo) shared libraries loaded," \
    "$(ldd "$exe" | grep -cE 'gtk|webkit') GTK/WebKit libraries linked"
  names+=("$name")
  commands+=("$exe --qtpd-task list repo")
done

args=()
for i in "${!names[@]}"; do
  args+=(-n "${names[$i]}" "${commands[$i]}")
done
# shellcheck disable=SC2086 # HYPERFINE_OPTS holds several options
hyperfine -N --warmup 20 ${HYPERFINE_OPTS:---runs 300} --export-json "$tmp/times.json" \
  "${args[@]}" >/dev/null
python3 - "$tmp/times.json" <<'PY'
import json, statistics, sys
results = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
print()
print("| program | median | IQR | min–max | runs |")
print("|---|---|---|---|---|")
for name, x in results.items():
    times = sorted(x["times"])
    q1, _, q3 = statistics.quantiles(times, n=4)
    print(f"| {name} | {x['median']*1e3:.2f} ms | {q1*1e3:.2f}–{q3*1e3:.2f} ms "
          f"| {x['min']*1e3:.2f}–{x['max']*1e3:.2f} ms | {len(times)} |")
print()
hello = results["hello"]["median"]
for name in ("before", "after"):
    if name in results:
        print(f"ratio {name}/hello world (medians): {results[name]['median']/hello:.2f}")
if "before" in results:
    print(f"ratio after/before (medians): "
          f"{results['after']['median']/results['before']['median']:.3f}")
PY
