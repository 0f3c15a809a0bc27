#!/usr/bin/env bash
# Installs what is missing, proves the README's two commands in a fresh Debian root, then builds
# and runs every test: once optimised, once under AddressSanitizer and UndefinedBehaviorSanitizer
# (halting on the first report).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

bash scripts/install-deps.sh
bash scripts/check-fresh-root.sh

# The compiler cache (see CMakeLists.txt) lives in the user's cache folder; paths are taken
# relative to the checkout, so a fresh clone reuses what an earlier one compiled.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quietpad/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

jobs=$(nproc)
for preset in dev asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "every test passed in $(($(date +%s) - started)) s"
