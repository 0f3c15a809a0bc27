#!/usr/bin/env bash
# Tool-mode start-up before and after the desktop window module: "quietpad --qtpd-task list" on an
# empty board, timed with hyperfine, side by side, and the ratio.
#
#   bench/startup_bench.sh BEFORE_EXE [AFTER_EXE]
#
# BEFORE_EXE is an executable built from the commit before the window module (for example in a
# temporary worktree); AFTER_EXE defaults to build/dev/app/quietpad. Runs in a temporary HOME
# with one watched folder and no board.
set -euo pipefail
before=$(realpath "${1:?usage: startup_bench.sh BEFORE_EXE [AFTER_EXE]}")
after=$(realpath "${2:-build/dev/app/quietpad}")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DESKTOP_DIR="$tmp/home/Desktop"
mkdir -p "$XDG_CONFIG_HOME/QTPD" "$XDG_DESKTOP_DIR" "$tmp/repo"
printf '{"watchedFolders": ["%s"]}' "$tmp/repo" >"$XDG_CONFIG_HOME/QTPD/config.json"
cd "$tmp/repo"

for exe in "$before" "$after"; do
  "$exe" --qtpd-task list repo >/dev/null
  echo "$exe: $(ldd "$exe" | grep -cE 'gtk|webkit') GTK/WebKit libraries linked"
done

hyperfine -N --warmup 20 ${HYPERFINE_OPTS:---runs 300} --export-json "$tmp/times.json" \
  -n before "$before --qtpd-task list repo" -n after "$after --qtpd-task list repo" >/dev/null
python3 - "$tmp/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
b, a = r["before"], r["after"]
print("| build | mean | σ | min |")
print("|---|---|---|---|")
for name, x in (("before", b), ("after", a)):
    print(f"| {name} | {x['mean']*1e3:.2f} ms | {x['stddev']*1e3:.2f} ms | {x['min']*1e3:.2f} ms |")
print(f"\nratio after/before: {a['mean']/b['mean']:.3f}")
PY
