#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian 12 machine, which this machine (holding
# every package already) cannot: in a minimal Debian root made from this machine's apt sources it
#   1. installs only what `install-deps.sh --app` installs, builds the application with run.sh's
#      build and runs the built executable's --help and its MCP tool mode;
#   2. installs the full list and configures the dev preset, which finds every program and
#      library of the tests.
# A failure names the step, the missing package or program, and the log. Needs root (chroot and
# bind mounts); run by another user, it asks sudo. The base root (an mmdebstrap tarball) and the
# downloaded packages are cached in $XDG_CACHE_HOME/quietpad/fresh-root between runs; the
# installs and the build happen afresh every time, the build through the user's compiler cache
# (installed in the root once the application's packages are, and bound to the user's
# $XDG_CACHE_HOME/quietpad/ccache), so that a second check compiles little.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

if ((EUID != 0)); then
  exec sudo --preserve-env=XDG_CACHE_HOME,HOME,CCACHE_DIR,http_proxy,https_proxy,no_proxy \
    bash "$0" "$@"
fi

for program in mmdebstrap chroot mount git; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "fresh root: the program $program is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

started=$(date +%s)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quietpad/fresh-root
work=$source_dir/build/fresh-root
root=$work/root
ccache_dir=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quietpad/ccache}
mkdir -p "$cache/archives" "$work" "$ccache_dir"

# The apt sources this machine uses, as mmdebstrap's mirror arguments.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  if [[ -f "$file" ]] && grep -qE '^[[:space:]]*(deb|Types:)' "$file"; then
    sources+=("$file")
  fi
done
if ((${#sources[@]} == 0)); then
  echo "fresh root: this machine has no apt sources to make a Debian root from" >&2
  exit 1
fi
key=$(cat "${sources[@]}" | sha256sum | cut -c1-16)
base=$cache/bookworm-apt-$key.tar

elapsed() { echo "$(($(date +%s) - $1)) s"; }

unmount_root() {
  local mounted
  mounted=$(findmnt -rn -o TARGET | grep -F "$root/" | sort -r || true)
  local target
  while IFS= read -r target; do
    if [[ -n "$target" ]]; then
      umount "$target" 2>/dev/null || umount -l "$target"
    fi
  done <<<"$mounted"
}
# What root compiled into the user's compiler cache goes back to the user (run through sudo), so
# that their own builds can still replace it.
give_back_cache() {
  if [[ -n "${SUDO_UID:-}" && -n "${SUDO_GID:-}" ]]; then
    chown -R "$SUDO_UID:$SUDO_GID" "$ccache_dir" 2>/dev/null || true
  fi
}
trap 'unmount_root; give_back_cache' EXIT

# A root left by an earlier run goes first, never with anything still mounted in it.
unmount_root
if [[ -e "$root" ]]; then
  if findmnt -rn -o TARGET | grep -qF "$root/"; then
    echo "fresh root: $root still has mounts; unmount them and run again" >&2
    exit 1
  fi
  rm -rf --one-file-system "$root"
fi

rm -f "$work"/*.log

if [[ ! -f "$base" ]]; then
  step=$(date +%s)
  echo "fresh root: making a minimal Debian 12 root from ${sources[*]}"
  mmdebstrap --quiet --mode=root --variant=apt --format=tar bookworm "$base.$$.tar" "${sources[@]}"
  mv "$base.$$.tar" "$base"
  echo "fresh root: made the base root in $(elapsed "$step")"
fi
mkdir -p "$root"
tar -C "$root" -xf "$base"

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mkdir -p "$root/root/.cache/quietpad/ccache"
mount --bind "$ccache_dir" "$root/root/.cache/quietpad/ccache"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The root is thrown away after the check: dpkg need not flush every file it unpacks.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/quietpad-check-unsafe-io"
# Proxies of apt, if this machine uses any, so that the root reaches the same mirrors.
for file in /etc/apt/apt.conf.d/*; do
  if [[ -f "$file" ]] && grep -qi 'proxy' "$file"; then
    cp "$file" "$root/etc/apt/apt.conf.d/"
  fi
done
# The certificate authorities this machine trusts besides the public ones (a proxy's, say), as a
# fresh machine on the same network would hold them.
if [[ -d /usr/local/share/ca-certificates ]]; then
  cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
# npm as this machine's npm is configured (its global and user settings, its registry and the
# certificates it trusts), for the page's packages. The root's npm is Debian's, whose own
# folders differ, so everything goes into root's user settings.
if command -v npm >/dev/null 2>&1; then
  {
    for scope in globalconfig userconfig; do
      file=$(npm config get "$scope" 2>/dev/null || true)
      if [[ -f "$file" ]]; then
        grep -vE '^[[:space:]]*(cafile|globalconfig|userconfig|prefix)[[:space:]]*=' "$file" || true
      fi
    done
    echo "registry=$(npm config get registry)"
    cafile=$(npm config get cafile 2>/dev/null || true)
    if [[ -f "$cafile" ]]; then
      cp "$cafile" "$root/root/.npm-ca.crt"
      echo "cafile=/root/.npm-ca.crt"
    fi
  } >"$root/root/.npmrc"
fi

# The checkout as git sees it (tracked and new files, nothing ignored: no build, no node_modules).
mkdir -p "$root/src"
git ls-files -z -co --exclude-standard |
  while IFS= read -r -d '' file; do
    [[ -e "$file" ]] && printf '%s\0' "$file"
  done |
  tar --null -T - -cf - | tar -C "$root/src" -xf -

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb \
    ${http_proxy:+http_proxy=$http_proxy} ${https_proxy:+https_proxy=$https_proxy} \
    ${no_proxy:+no_proxy=$no_proxy} \
    CCACHE_DIR=/root/.cache/quietpad/ccache CCACHE_BASEDIR=/src CCACHE_NOHASHDIR=true \
    CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}" \
    bash -c "cd /src && $1"
}


# Runs one step in the root with its output in a log; on failure, says which step failed, what
# was missing and where the whole output is.
run_step() {
  local name=$1 command=$2 log
  log=$work/$(tr -cs 'a-zA-Z0-9\n' '-' <<<"$name").log
  local step
  step=$(date +%s)
  if ! in_root "$command" >"$log" 2>&1; then
    echo "fresh root: FAILED: $name ($(elapsed "$step"))" >&2
    tail -n 30 "$log" >&2
    local missing
    missing=$(grep -E "Could not find|Unable to locate package|command not found|No package '|not found|needs the program" "$log" | sort -u | head -n 10 || true)
    if [[ -n "$missing" ]]; then
      echo "fresh root: what was missing:" >&2
      echo "$missing" >&2
    fi
    echo "fresh root: the whole output is in $log; the root stays in $root" >&2
    exit 1
  fi
  echo "fresh root: $name: ok ($(elapsed "$step"))"
}

run_step "install the application's packages" "bash scripts/install-deps.sh --app"
# Only the compiler cache besides: CMake uses it when it is there, and the build needs nothing of
# it, so the check of the --app list stands.
run_step "install the compiler cache" \
  "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ccache"
run_step "build with run.sh and print --help" \
  "set -o pipefail && bash scripts/run.sh --help | tee /tmp/help.txt && grep -q '^Usage: quietpad' /tmp/help.txt"
run_step "answer an MCP initialize" \
  "mkdir -p /tmp/home && printf '%s\n' '{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2025-06-18\",\"capabilities\":{},\"clientInfo\":{\"name\":\"fresh-root\",\"version\":\"1\"}}}' |
   HOME=/tmp/home build/app/app/quietpad --qtpd-mcp > /tmp/mcp.txt && grep -q '\"serverInfo\"' /tmp/mcp.txt"
run_step "install the full list" "bash scripts/install-deps.sh"
run_step "configure the dev preset" "cmake --preset dev"

unmount_root
rm -rf --one-file-system "$root"
echo "fresh root: passed in $(elapsed "$started")"
