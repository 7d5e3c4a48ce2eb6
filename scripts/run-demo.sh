#!/usr/bin/env bash
# Builds the native command line when needed, then renders the built-in
# sample: scripts/run-demo.sh [more arguments for "lustrata demo"]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="$root/build/tools/lustrata"
if [ ! -x "$cli" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$root/build" -j"$(nproc)" --target lustrata
fi
exec "$cli" demo "$@"
