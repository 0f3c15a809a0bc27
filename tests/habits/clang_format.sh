#!/bin/sh
# Every C++ source of the program, its tests, benchmarks and fuzz targets is formatted as
# .clang-format says; each drift is printed with its file and line.
set -eu
clang_format=$1
find src app tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print | sort |
  xargs "$clang_format" --dry-run --Werror
