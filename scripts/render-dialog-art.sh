#!/bin/sh
# Draws the main dialog's art with the resource generator and composes it as
# the dialog shows it, with the labels, readouts and captions written in a
# sans-serif font, into docs/dialog-art-mockup.png (and the small pictures at
# four times their size into docs/dialog-art-sheet.png). A picture from
# docs/gallery stands in for the preview. Needs python3 and ImageMagick.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/tools/resgen/resgen.py" --out "$work/resources" --mockup "$work/mockup"

font=${MOCKUP_FONT:-DejaVu-Sans-Condensed}
set -- "$work/mockup/face.png"
preview=$root/docs/gallery/shape-1.png
if [ -f "$preview" ]; then
    # Fitted into the preview area 371,9 - 669,298 at a reduced scale.
    set -- "$@" "(" "$preview" -resize 298x289 ")" -gravity NorthWest -geometry +371+104 -composite
fi
set -- "$@" -font "$font" -pointsize 11 -fill black
tab=$(printf '\t')
while IFS="$tab" read -r gravity x y colour text; do
    set -- "$@" -gravity "$gravity" -fill "$colour" -annotate "$(printf '%+d%+d' "$x" "$y")" "$text"
done < "$work/mockup/texts.tsv"
convert "$@" "$work/mockup.png"
mv "$work/mockup.png" "$root/docs/dialog-art-mockup.png"
convert "$work/mockup/sheet.png" "$work/sheet.png"
mv "$work/sheet.png" "$root/docs/dialog-art-sheet.png"
echo "wrote docs/dialog-art-mockup.png and docs/dialog-art-sheet.png"
