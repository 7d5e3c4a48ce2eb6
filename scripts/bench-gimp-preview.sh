#!/usr/bin/env bash
# The GIMP plug-in's preview: the time from a slider change to the redrawn
# preview, on a 12 MP image, in the real GIMP under Xvfb.
# scripts/bench-gimp-preview.sh [CHANGES]   (needs a native build in build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lustrata=${LUSTRATA:-$root/build/tools/lustrata}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$lustrata" demo "$work/photo-12mp.png" --size 4000x3000 --quiet >/dev/null
python3 "$root/tests/gimp/gimp_dialog_test.py" "$lustrata" "$root/build/tools/gimp/plug-ins" "$work/run" \
    --image "$work/photo-12mp.png" --bench "${1:-21}"
