#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target for SECONDS (default 600) under nice, one
# after another, then prints the executions, coverage and findings of every run.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. bash scripts/fuzz.sh 60 task_board
# Each target works on build/fuzz/corpus-work/<target> (seeded from fuzz/corpus/<target>, with
# fuzz/regressions/<target> read as well and the tokens of fuzz/dicts/<target>.dict) and leaves
# its log and any crashing, hanging or leaking input in build/fuzz/runs/<target>/<time>/. Keep
# what it finds in fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(entry_file draft_reply data_url native_host settings task_board agent_log)
seconds=600
if (($#)) && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
for target in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $target "* ]] || { echo "unknown target: $target (${all[*]})" >&2; exit 2; }
done

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
nice -n 19 cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

root=$PWD
stamp=$(date +%Y%m%d-%H%M%S)
summary=()
for target in "${targets[@]}"; do
  work=$root/build/fuzz/corpus-work/$target
  run=$root/build/fuzz/runs/$target/$stamp
  mkdir -p "$work" "$run"
  cp -n "$root/fuzz/corpus/$target/"* "$work/" 2>/dev/null || true
  extra=()
  [[ -f $root/fuzz/dicts/$target.dict ]] && extra+=("-dict=$root/fuzz/dicts/$target.dict")
  regressions=()
  [[ -d $root/fuzz/regressions/$target ]] && regressions=("$root/fuzz/regressions/$target")
  echo "== $target: $seconds s, log in ${run#"$root"/}/fuzz-0.log"
  # -jobs=1 runs the fuzzer in one child process that writes fuzz-0.log in the current folder.
  started=$SECONDS
  (cd "$run" && nice -n 19 "$root/build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -workers=1 -jobs=1 -print_final_stats=1 \
    -artifact_prefix="$run/" "${extra[@]}" "$work" "${regressions[@]}" >"$run/driver.log" 2>&1) || true
  elapsed=$((SECONDS - started))
  log=$run/fuzz-0.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" 2>/dev/null | tail -1)
  cov=$( (grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" 2>/dev/null || true) | tail -1)
  findings=$(find "$run" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  summary+=("$(printf '%-12s %5ss  execs %-10s %-34s findings %s' "$target" "$elapsed" \
    "${execs:-?}" "${cov:-cov: ?}" "$findings")")
  if ((findings)); then
    find "$run" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' \
      -o -name 'oom-*' -o -name 'slow-unit-*' \) -printf '   %p\n'
    grep -m3 -E 'ERROR: |check failed|SUMMARY' "$log" | sed 's/^/   /' || true
  fi
done
echo
printf '%s\n' "${summary[@]}"
