#!/usr/bin/env bash
# Installs what is missing, proves the README's two commands in a fresh Debian root, then builds
# and runs every test: once optimised, once under AddressSanitizer and UndefinedBehaviorSanitizer
# (halting on the first report).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

bash scripts/install-deps.sh
bash scripts/check-fresh-root.sh

jobs=$(nproc)
for preset in dev asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "every test passed in $(($(date +%s) - started)) s"
