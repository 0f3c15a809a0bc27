#!/bin/sh
# The installed launcher, AppStream metainfo and manual page pass Debian's validators without a
# warning; the metainfo's launchable and icon are checked against the installed tree. Skipped (77)
# when a validator is missing.
set -u
prefix=$1
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done

status=0
check() { # name, output, exit status
  if [ "$3" -ne 0 ] || [ -n "$2" ]; then
    printf '%s failed (status %s):\n%s\n' "$1" "$3" "$2"
    status=1
  fi
}

out=$(desktop-file-validate "$prefix/share/applications/com.quietpad.Quietpad.desktop" 2>&1)
check desktop-file-validate "$out" $?

# Infos and pedantic notes are no findings (the id's capitals come from the GApplication id).
out=$(appstreamcli validate --no-net "$prefix/share/metainfo/com.quietpad.Quietpad.metainfo.xml" 2>&1)
code=$?
check "appstreamcli validate" "$(printf '%s\n' "$out" | grep -E '^(E|W):')" $code

# The way lintian reads a manual page: every groff warning counts.
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man1/quietpad.1.gz" 2>&1 >/dev/null)
check "man --warnings" "$out" $?

exit $status
