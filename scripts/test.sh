#!/usr/bin/env bash
# Installs what is missing, proves the README's two commands in a fresh Debian root, then builds
# and runs every test: once optimised, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the test programs of the modules with threads under ThreadSanitizer (each sanitizer halting
# on its first report). Each build's tests run in two passes: first all but the window tests, then
# the window tests (label "window"), so that the real windows (WebKit's processes each) and the
# tests that keep every core busy do not slow each other past their deadlines.
# At the end (or at the part that failed) it prints how long each part took.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

parts=()
times=()
part_started=0
begin_part() {
  part_started=$(date +%s)
}
end_part() {
  parts+=("$1")
  times+=("$(($(date +%s) - part_started))")
}
minutes() {
  printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}
print_times() {
  local status=$?
  local total=$(($(date +%s) - started))
  if [[ -n "${current_part:-}" ]]; then
    end_part "$current_part (failed)"
  fi
  echo
  echo "| part | time (min:s) |"
  echo "|---|---|"
  local i
  for i in "${!parts[@]}"; do
    echo "| ${parts[$i]} | $(minutes "${times[$i]}") |"
  done
  echo "| total | $(minutes "$total") |"
  return "$status"
}
trap print_times EXIT

run_part() {
  local name=$1
  shift
  current_part=$name
  begin_part
  "$@"
  end_part "$name"
  current_part=
}

run_part "install" bash scripts/install-deps.sh
run_part "fresh-root check" bash scripts/check-fresh-root.sh

# The compiler cache (see CMakeLists.txt) lives in the user's cache folder; paths are taken
# relative to the checkout, so a fresh clone reuses what an earlier one compiled.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quietpad/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

jobs=$(nproc)
build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}
# CTest starts the tests that took longest last time first, from the times it keeps in the build
# folder; a fresh clone has none, so they are kept in the user's cache folder as well, and the
# longest tests do not start last and hold up the end of the run.
costs=${XDG_CACHE_HOME:-$HOME/.cache}/quietpad/ctest-costs
run_tests() {
  local data=build/$1/Testing/Temporary/CTestCostData.txt
  mkdir -p "$(dirname "$data")" "$costs"
  if [[ ! -f "$data" && -f "$costs/$1.txt" ]]; then
    cp "$costs/$1.txt" "$data"
  fi
  if [[ $1 == tsan ]]; then
    # Its build has no window. ThreadSanitizer needs the address space laid out as it expects,
    # which a kernel randomising more than 28 bits of it breaks: then the run goes without
    # address randomisation.
    local runner=()
    if (($(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0) > 28)); then
      runner=(setarch "$(uname -m)" -R)
    fi
    "${runner[@]}" ctest --preset tsan -j "$jobs"
  else
    ctest --preset "$1" -j "$jobs" -LE window
    ctest --preset "$1" -j "$jobs" -L window
  fi
  cp "$data" "$costs/$1.txt"
}
for preset in dev asan tsan; do
  echo "== $preset =="
  run_part "$preset build" build "$preset"
  run_part "$preset tests" run_tests "$preset"
done
echo "every test passed in $(($(date +%s) - started)) s"
