#!/usr/bin/env bash
# Builds the Debian package: an optimised build for the prefix /usr in build/package, made into
# a .deb by CPack, then checked with dpkg-deb and, when they are installed, lintian,
# desktop-file-validate and appstreamcli. The package's path is the last line of the output.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/package
stage=$build/check

# Debian's build flags with all hardening (fortified functions, stack protector, relocations
# read-only and bound at start) on top of the Release optimisation. Warnings are not errors
# here: GCC 12 reports false positives at -O3 that the development presets (-O2) do not see.
cflags=()
if command -v dpkg-buildflags >/dev/null 2>&1; then
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cflags=(
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
    "-DCMAKE_MODULE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
  )
fi

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_RPATH=ON \
  -DQUIETPAD_WERROR=OFF \
  -DQUIETPAD_TESTS=OFF \
  -DQUIETPAD_BENCH=OFF \
  "${cflags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

rm -f "$build"/quietpad_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quietpad_*.deb)

# What the package holds: the files of the layout, with Debian's permissions and nothing else
# in /usr/bin.
contents=$(dpkg-deb -c "$deb")
libdir=$(cmake -LA -N "$build" 2>/dev/null | sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p')
expected=(
  "-rwxr-xr-x ./usr/bin/quietpad"
  "-rw-r--r-- ./usr/$libdir/quietpad/quietpad-shell.so"
  "-rw-r--r-- ./usr/share/applications/com.quietpad.Quietpad.desktop"
  "-rw-r--r-- ./usr/share/metainfo/com.quietpad.Quietpad.metainfo.xml"
  "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/com.quietpad.Quietpad.svg"
  "-rw-r--r-- ./usr/share/man/man1/quietpad.1.gz"
  "-rw-r--r-- ./usr/share/doc/quietpad/copyright"
  "-rw-r--r-- ./usr/share/doc/quietpad/changelog.gz"
  "-rw-r--r-- ./usr/share/quietpad/extension/manifest.json"
  "-rw-r--r-- ./usr/share/quietpad/extension/background.js"
  "-rw-r--r-- ./usr/share/quietpad/quietpad.xpi"
  "-rw-r--r-- ./usr/lib/mozilla/native-messaging-hosts/com.quietpad.native.json"
)
while read -r conffile; do
  expected+=("-rw-r--r-- .$conffile")
done <packaging/conffiles
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/com.quietpad.Quietpad.png")
done
listing=$(awk '{print $1, $6}' <<<"$contents")
problems=0
for line in "${expected[@]}"; do
  if ! grep -qxF -- "$line" <<<"$listing"; then
    echo "missing from the package: $line" >&2
    problems=1
  fi
done
if awk '$6 ~ /^\.\/usr\/bin\/./' <<<"$contents" | grep -v ' ./usr/bin/quietpad$' >&2; then
  echo "unexpected files in /usr/bin" >&2
  problems=1
fi
if awk '$1 ~ /^-/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" || $1 ~ /^d/ && $1 != "drwxr-xr-x"' \
  <<<"$contents" | grep . >&2; then
  echo "files or folders with unusual permissions" >&2
  problems=1
fi
if awk '$2 != "root/root"' <<<"$contents" | grep . >&2; then
  echo "files not owned by root" >&2
  problems=1
fi

# The version appears in the changelog (the package's), the metainfo's newest release and the
# manual page: they must agree.
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" packaging/com.quietpad.Quietpad.metainfo.xml ||
  { echo "the metainfo has no release $version" >&2; problems=1; }
grep -q "^\.TH QUIETPAD 1 .* \"Quietpad $version\"" packaging/quietpad.1 ||
  { echo "the manual page is not for version $version" >&2; problems=1; }

# The validators read the launcher and metainfo as installed.
rm -rf "$stage"
dpkg-deb -x "$deb" "$stage"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$stage/usr/share/applications/com.quietpad.Quietpad.desktop" || problems=1
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$stage/usr/share/metainfo/com.quietpad.Quietpad.metainfo.xml" ||
    problems=1
fi
if command -v lintian >/dev/null 2>&1; then
  # Errors fail the package; warnings and notes are shown.
  lintian --info --display-info "$deb" || problems=1
fi
rm -rf "$stage"

if ((problems)); then
  echo "the package has problems: $deb" >&2
  exit 1
fi
realpath "$deb"
