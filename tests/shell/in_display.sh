#!/bin/sh
# Runs a command on a virtual X display of its own with a private session bus. The display's
# authority file, the bus socket and every temporary file of the test live in a folder of their
# own below the current directory (the build tree), not in the shared /tmp. The display search
# starts at a number taken from this shell's process id, so tests started at the same moment do
# not race for the same display.
set -u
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
TMPDIR=$dir xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session --config-file="$dir/session.conf" -- "$@"
status=$?
rm -rf "$dir"
exit $status
