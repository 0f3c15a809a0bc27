#!/usr/bin/env bash
# Installs what the application needs, builds it (without the tests and benchmarks) and starts
# Quietpad as the user who ran this: run through sudo, as the user sudo was called by, in their
# desktop session; run by root itself, as root.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --app

# Only root may switch users, and only through sudo is the caller known.
user=""
if ((EUID == 0)) && [[ -n "${SUDO_USER:-}" && "$SUDO_USER" != root ]]; then
  user=$SUDO_USER
fi

# The build belongs to the user when they can write the checkout, so that a later run without
# sudo can build on it; otherwise (a checkout of root's) root builds.
as_builder=()
if [[ -n "$user" ]]; then
  writable=yes
  for folder in . build build/app ui/node_modules; do
    if [[ -e "$folder" ]] && ! runuser -u "$user" -- test -w "$folder"; then
      writable=no
    fi
  done
  if [[ "$writable" == yes ]]; then
    as_builder=(runuser -u "$user" --)
  fi
fi
# Configuring is quiet unless it fails; then all it said is shown, which names what is missing.
if ! configured=$("${as_builder[@]}" cmake --preset app 2>&1); then
  echo "$configured" >&2
  exit 1
fi
"${as_builder[@]}" cmake --build --preset app -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

exe="$PWD/build/app/app/quietpad"
if [[ -z "$user" ]]; then
  exec "$exe" "$@"
fi

# sudo keeps the display and the locale but drops the rest of the desktop session: the user's
# runtime folder, session bus (the tray lives on it) and Wayland display are found again there.
session=()
for name in DISPLAY WAYLAND_DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE; do
  if [[ -n "${!name:-}" ]]; then
    session+=("$name=${!name}")
  fi
done
runtime="/run/user/$(id -u "$user")"
if [[ -d "$runtime" ]]; then
  session+=("XDG_RUNTIME_DIR=$runtime")
  if [[ -S "$runtime/bus" ]]; then
    session+=("DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus")
  fi
  if [[ -z "${WAYLAND_DISPLAY:-}" && -S "$runtime/wayland-0" ]]; then
    session+=("WAYLAND_DISPLAY=wayland-0")
  fi
fi
exec runuser -u "$user" -- env -u SUDO_USER -u SUDO_UID -u SUDO_GID -u SUDO_COMMAND \
  -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS "${session[@]}" "$exe" "$@"
