#!/bin/sh
# Every shell script of the repository passes shellcheck; findings are printed as
# "file:line:column: level: message".
set -eu
shellcheck=$1
find scripts tests bench packaging .ci -type f \( -name '*.sh' -o -path '.ci/run' \) -print |
  sort | xargs "$shellcheck" --format=gcc --external-sources
