#!/bin/sh
# The committed gallery is what scripts/make-gallery.sh makes with this
# program: regenerated into a temporary folder, every file is the same.
# Usage: gallery_test.sh LUSTRATA
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
LUSTRATA=$1 GALLERY_OUT="$work" sh "$root/scripts/make-gallery.sh" >/dev/null
if ! diff -r -q "$work" "$root/docs/gallery"; then
    echo "docs/gallery differs from what scripts/make-gallery.sh makes; run it and commit the result" >&2
    exit 1
fi
