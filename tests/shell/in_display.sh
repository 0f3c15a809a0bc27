#!/bin/sh
# Runs a command on a virtual X display of its own with a private session bus. The display search
# starts at a number taken from this shell's process id, so tests started at the same moment do
# not race for the same display.
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session -- "$@"
