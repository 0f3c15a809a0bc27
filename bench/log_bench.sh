#!/usr/bin/env bash
# The search with its index at the three sizes of the benchmark table: 10,000, 100,000 and
# 300,000 generated entries (about 40 MB, 400 MB and 1.2 GB of entry files in the temporary
# folder, removed after each size). Run on an idle machine; see bench/README.md.
#
#   bash bench/log_bench.sh [path/to/log_bench] [runs]
set -euo pipefail

bench=${1:-build/dev/bench/log_bench}
runs=${2:-15}
command -v rg >/dev/null || { echo "log_bench.sh: ripgrep (rg) is needed" >&2; exit 1; }
for entries in 10000 100000 300000; do
  echo "== ${entries} entries"
  "${bench}" --entries "${entries}" --runs "${runs}"
  echo
done
