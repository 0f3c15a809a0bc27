#!/usr/bin/env bash
# The search with its index at the three sizes of the benchmark table: 10,000, 100,000 and
# 300,000 generated entries (about 40 MB, 400 MB and 1.2 GB of entry files in a temporary
# folder, removed after each size), each timed twice: without the desktop (every search checks
# every folder) and with the desktop's watch of the data root running beside. Run on an idle
# machine; see bench/README.md.
#
#   bash bench/log_bench.sh [path/to/log_bench] [runs]
set -euo pipefail

bench=${1:-build/dev/bench/log_bench}
runs=${2:-15}
command -v rg >/dev/null || { echo "log_bench.sh: ripgrep (rg) is needed" >&2; exit 1; }
for entries in 10000 100000 300000; do
  home=$(mktemp -d)
  echo "== ${entries} entries, without the desktop"
  "${bench}" --entries "${entries}" --runs "${runs}" --home "${home}"
  echo
  echo "== ${entries} entries, with the desktop's watch"
  "${bench}" --entries "${entries}" --runs "${runs}" --home "${home}" --watch 1
  echo
  rm -rf "${home}"
done
