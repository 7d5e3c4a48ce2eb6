#!/bin/sh
# Puts the OPTIONS of docs/lustrata.1 between its BEGIN OPTIONS and END
# OPTIONS lines, made by the program from its own option table (the table
# the help shows), so that the manual page cannot drift from the help.
#   scripts/make-manual.sh           rewrite docs/lustrata.1
#   scripts/make-manual.sh --check   fail when docs/lustrata.1 differs
# Uses build/tools/lustrata, or the program named by $LUSTRATA.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
lustrata=${LUSTRATA:-$root/build/tools/lustrata}
page=$root/docs/lustrata.1
made=$(mktemp)
options=$(mktemp)
trap 'rm -f "$made" "$options"' EXIT
"$lustrata" --manual-options >"$options"
awk -v options="$options" '
    /^\.\\" BEGIN OPTIONS/ { print; while ((getline line < options) > 0) print line; skip = 1; next }
    /^\.\\" END OPTIONS/ { skip = 0 }
    !skip { print }
' "$page" >"$made"
if [ "${1:-}" = --check ]; then
    if ! cmp -s "$made" "$page"; then
        echo "docs/lustrata.1 differs from the program's options; run scripts/make-manual.sh" >&2
        diff "$page" "$made" | head -20 >&2
        exit 1
    fi
    exit 0
fi
cp "$made" "$page"
