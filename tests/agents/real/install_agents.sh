#!/usr/bin/env bash
# Installs coding-agent CLIs from npm into the user's cache, one folder per package and version
# ($XDG_CACHE_HOME/quietpad/agents/<name>-<version>), so that a second run installs nothing.
# Arguments: npm packages, each with an exact version ("@openai/codex@0.177.4", "node@22.12.0").
# Prints "<package> <folder>" for each, in order. A version "latest" is resolved first.
set -euo pipefail

cache="${XDG_CACHE_HOME:-$HOME/.cache}/quietpad/agents"
mkdir -p "$cache"

for package in "$@"; do
    name="${package%@*}"
    version="${package##*@}"
    if [[ "$version" == latest ]]; then
        version="$(npm view "$name@latest" version)"
    fi
    folder="$cache/$(echo "$name" | tr -d '@' | tr '/' '-')-$version"
    if [[ ! -f "$folder/.installed" ]]; then
        rm -rf "$folder.partial"
        mkdir -p "$folder.partial"
        npm install --prefix "$folder.partial" --no-audit --no-fund --loglevel=error \
            "$name@$version" >&2
        rm -rf "$folder"
        mv "$folder.partial" "$folder"
        touch "$folder/.installed"
    fi
    echo "$name $folder"
done
