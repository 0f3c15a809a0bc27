#!/usr/bin/env bash
# Installs the system packages Quietpad needs: with --app only those that build and run the
# application (scripts/run.sh), else also those of the tests, the benchmarks and fuzzing
# (scripts/test.sh). Safe to run again: only missing packages are installed. Run by another user
# than root, it says so in one line and installs them with sudo.
set -euo pipefail

# Building and running the application.
app_packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git
  # libraries of the core
  nlohmann-json3-dev libcurl4-openssl-dev libicu-dev libpcre2-dev
  # the search index of the log (SQLite with FTS5)
  libsqlite3-dev
  # the desktop window and its tray (WebKitGTK 2.40 or later)
  libgtk-3-dev libwebkit2gtk-4.1-dev libdbusmenu-glib-dev
)

# Developing it.
dev_packages=(
  # the habit checks (npm brings ESLint and Ruff); clang-tidy 16, the first to read libstdc++
  # 12's std::expected
  clang-format clang-tidy-16 shellcheck
  # the compiler cache both test builds share, kept between runs and clones
  ccache
  # tests
  googletest libgtest-dev libgmock-dev libcpp-httplib-dev zsh fish syncthing
  # benchmarks
  ripgrep taskwarrior hyperfine jq strace
  # a loaded machine for the runs that prove the tests hold under load (stress-ng --cpu 2)
  stress-ng
  # the window's end-to-end tests: a virtual display, a private session bus, the WebDriver
  xvfb xauth dbus webkit2gtk-driver python3 libx11-dev libxtst-dev
  # the same window under a Wayland compositor (headless)
  weston
  # the browser extension's tests: a real Chromium and a real Firefox ESR
  chromium firefox-esr
  # fuzzing: clang with libFuzzer and its sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # the Debian package: icons rendered from the SVG, and the checks of the package, the launcher,
  # the metainfo and the manual page
  librsvg2-bin lintian desktop-file-utils appstream man-db
  # the check of both commands in a fresh Debian root
  mmdebstrap
  # the coding-agent CLIs' test: a network namespace holding only loopback
  iproute2 util-linux
)

packages=("${app_packages[@]}")
if [[ "${1:-}" != --app ]]; then
  packages+=("${dev_packages[@]}")
fi

# The page is built with npm (Vite needs Node 18 or later). Debian's own packages serve unless a
# newer Node, which brings its own npm, is installed already.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]})) || exit 0

as_root=()
if ((EUID != 0)); then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Quietpad needs these packages; install them as root and run this again: ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing the missing packages with sudo, which may ask for your password: ${missing[*]}"
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
