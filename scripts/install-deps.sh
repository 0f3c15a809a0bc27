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
  ripgrep taskwarrior hyperfine jq
  # the desktop window and its tray (WebKitGTK 2.40 or later)
  libgtk-3-dev libwebkit2gtk-4.1-dev libdbusmenu-glib-dev
  # the window's end-to-end tests: a virtual display, a private session bus, the WebDriver
  xvfb xauth dbus webkit2gtk-driver python3 libx11-dev libxtst-dev
  # the same window under a Wayland compositor (headless)
  weston
  # the browser extension's tests: a real Chromium
  chromium
  # fuzzing: clang with libFuzzer and its sanitizer runtimes
  clang-14 libclang-rt-14-dev
)

# The page is built with npm (Vite needs Node 18 or later). Debian's own packages serve unless a
# newer Node, which brings its own npm, is installed already.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
