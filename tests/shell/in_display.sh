#!/bin/sh
# Runs a command on a virtual X display of its own with a private session bus. The display's
# server picks a free display number itself (-displayfd), which two tests starting at the same
# moment cannot both take; the bus socket and every temporary file of the test live in a folder
# of their own below the current directory (the build tree), not in the shared /tmp.
# With QTPD_TEST_DISPLAY=wayland no X display is started: the test starts a Wayland compositor
# of its own (tests/harness/quietpad_testkit/display.py) and only the bus comes from here.
#
# The server never resets (-noreset): a reset when the last client leaves would refuse the next
# client for a moment, and the tests connect and leave often.
#
# A test that fails while its display is gone (the server ended, or no longer takes connections)
# says so with the server's log, so that the cause can be found; it is not run again.
set -u

# Whether the X server of display number $1 takes a connection on its socket.
display_answers() {
  python3 - "$1" <<'PY' 2>/dev/null
import socket, sys
path = f"/tmp/.X11-unix/X{sys.argv[1]}"
for address in ("\0" + path, path):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        try:
            s.connect(address)
            sys.exit(0)
        except OSError:
            pass
sys.exit(1)
PY
}

run_once() {
  dir=$(mktemp -d "$PWD/display.XXXXXX") || exit 1
  cat >"$dir/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

  xvfb=
  number=
  if [ "${QTPD_TEST_DISPLAY:-x11}" = wayland ]; then
    # Nothing may reach an X display by accident.
    unset DISPLAY XAUTHORITY
  else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb=$!
    tries=0
    while [ ! -s "$dir/display" ] || ! display_answers "$(head -n 1 "$dir/display")"; do
      if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -ge 300 ]; then
        echo "in_display.sh: the virtual display did not start:" >&2
        cat "$dir/xvfb.log" >&2
        kill "$xvfb" 2>/dev/null
        rm -rf "$dir"
        return 1
      fi
      tries=$((tries + 1))
      sleep 0.1
    done
    number=$(head -n 1 "$dir/display")
    DISPLAY=:$number
    export DISPLAY
    unset XAUTHORITY
  fi

  TMPDIR=$dir dbus-run-session --config-file="$dir/session.conf" -- "$@"
  status=$?
  if [ -n "$xvfb" ]; then
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] &&
      { ! kill -0 "$xvfb" 2>/dev/null || ! display_answers "$number"; }; then
      echo "in_display.sh: display :$number was gone when the test failed; its server's log:" >&2
      cat "$dir/xvfb.log" >&2
      if ! kill -0 "$xvfb" 2>/dev/null; then
        wait "$xvfb"
        echo "in_display.sh: the server had ended with status $?" >&2
      fi
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$dir"
  return "$status"
}

run_once "$@"
exit $?
