#!/bin/sh
# Time and memory against pixels: the side-by-side picture and selection
# scaled by vips to about 12, 100 and 400 MP, rendered PNG to PNG with the
# default look on all threads; /usr/bin/time -v, one run each. Needs vips
# (Debian: libvips-tools; only for making the pictures) and about 4 GB of
# memory at 400 MP.
# Usage: scripts/bench-sizes.sh LUSTRATA [DIR] [SCALES]
set -eu
lustrata=$(realpath "$1")
dir=${2:-/tmp/lustrata-side-by-side}
scales=${3:-"1 2.8868 5.7735"}
mkdir -p "$dir"
cd "$dir"
[ -f photo.png ] || { echo "make the pictures first: scripts/bench-side-by-side.sh $1 1 $dir" >&2; exit 1; }
echo "size	megapixels	wall	user	sys	peak_kb	bytes_per_pixel	load"
for scale in $scales; do
    if [ ! -f "photo-$scale.png" ]; then
        vips resize photo.png "photo-$scale.png" "$scale"
        vips resize mask.png "mask-$scale.png" "$scale"
    fi
    size=$(vipsheader -f width "photo-$scale.png")x$(vipsheader -f height "photo-$scale.png")
    /usr/bin/time -v "$lustrata" render "photo-$scale.png" out-size.png --mask "mask-$scale.png" --seed 1 --quiet \
        2>time.txt >/dev/null
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.txt)
    user=$(sed -n 's/.*User time (seconds): //p' time.txt)
    sys=$(sed -n 's/.*System time (seconds): //p' time.txt)
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
    w=${size%x*} h=${size#*x}
    echo "$size $w $h $wall $user $sys $peak $(cut -d' ' -f1 /proc/loadavg)" |
        awk '{mp = $2 * $3 / 1e6; printf "%s\t%.1f\t%s\t%s\t%s\t%s\t%.2f\t%s\n", $1, mp, $4, $5, $6, $7, $7 * 1024 / ($2 * $3), $8}'
done
rm -f out-size.png
