#!/usr/bin/env bash
# Installs every system package the build, the app and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git clang-format
  # libraries of the core
  nlohmann-json3-dev libcurl4-openssl-dev libicu-dev
  # tests
  googletest libgtest-dev libgmock-dev libcpp-httplib-dev zsh
  # benchmarks
  ripgrep taskwarrior hyperfine
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
