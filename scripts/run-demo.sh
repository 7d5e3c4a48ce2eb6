#!/usr/bin/env bash
# Installs what the native build needs when it is missing (as root), builds
# the native command line when needed, then renders the built-in sample:
# scripts/run-demo.sh [more arguments for "lustrata demo"]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="$root/build/tools/lustrata"
if [ ! -x "$cli" ]; then
    "$root/scripts/install-deps.sh" --native
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$root/build" -j"$(nproc)" --target lustrata
fi
exec "$cli" demo "$@"
