#!/bin/sh
# The side-by-side figures of docs/performance.md: a 4000 x 3000 plasma
# picture and a selection of 34 lines of bold lettering, rendered by
# lustrata, ImageMagick's convert -shade, G'MIC's light_relief and a vips
# blur-emboss-overlay pipeline, PNG in and out; /usr/bin/time -v, RUNS
# interleaved rounds. Optional: BASELINE, a second lustrata (an earlier
# build) measured in the same rounds.
# Needs ImageMagick, G'MIC and vips (Debian: imagemagick gmic libvips-tools);
# they are only for this benchmark, not for the build or the tests.
# Usage: scripts/bench-side-by-side.sh LUSTRATA [RUNS] [DIR]
set -eu
lustrata=$(realpath "$1")
runs=${2:-3}
dir=${3:-/tmp/lustrata-side-by-side}
mkdir -p "$dir"
cd "$dir"
if [ ! -f photo.png ]; then
    convert -seed 7 -size 1000x750 plasma:fractal -blur 0x2 -resize 4000x3000 -depth 8 \
        -define png:color-type=2 photo.png
    text=$(for i in $(seq 1 34); do echo "Lustrata bevel chrome $i relief"; done)
    convert -size 4000x3000 xc:black -fill white -font DejaVu-Sans-Bold -pointsize 64 \
        -annotate +20+80 "$text" -colorspace gray -depth 8 mask.png
fi
printf '3 3 1 128\n-1 -1 0\n-1 0 1\n0 1 1\n' >emboss.mat
shm=/dev/shm/lustrata-side-by-side.$$
mkdir -p "$shm"
[ -f photo.bmp ] || convert photo.png -type TrueColor BMP3:photo.bmp
cat >vips-pipeline.sh <<VIPS
vips gaussblur photo.png $shm/blur.v 2 &&
    vips conv $shm/blur.v $shm/emboss.v emboss.mat &&
    vips composite2 photo.png $shm/emboss.v $shm/mix.v overlay &&
    vips cast $shm/mix.v vips-out.png uchar
VIPS
measure() {  # NAME THREADS COMMAND...
    name=$1 threads=$2
    shift 2
    if [ "$threads" = 1 ]; then
        set -- env LUSTRATA_THREADS=1 MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1 "$@"
    fi
    /usr/bin/time -v "$@" 2>time.txt >/dev/null
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.txt)
    user=$(sed -n 's/.*User time (seconds): //p' time.txt)
    sys=$(sed -n 's/.*System time (seconds): //p' time.txt)
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
    echo "$name	$threads	$wall	$user	$sys	$peak	$(cut -d' ' -f1 /proc/loadavg)"
}
echo "name	threads	wall	user	sys	peak_kb	load"
for round in $(seq 1 "$runs"); do
    for threads in 1 all; do
        measure "lustrata default" $threads "$lustrata" render photo.png out.png --mask mask.png --seed 1 --quiet
        measure "lustrata radius 100" $threads "$lustrata" render photo.png out.png --mask mask.png --seed 1 \
            --quiet --set radius=100
        measure "lustrata level 3" $threads "$lustrata" render photo.png out.png --mask mask.png --seed 1 \
            --quiet --compression 3
        measure "lustrata bmp" $threads "$lustrata" render photo.bmp out.bmp --mask mask.png --seed 1 --quiet
        if [ -n "${BASELINE:-}" ]; then
            measure "baseline default" $threads "$BASELINE" render photo.png base-out.png --mask mask.png --seed 1 \
                --quiet
            measure "baseline radius 100" $threads "$BASELINE" render photo.png base-out.png --mask mask.png \
                --seed 1 --quiet --set radius=100
        fi
        measure "convert -shade" $threads convert photo.png -shade 120x45 convert-out.png
        measure "gmic light_relief" $threads gmic -v - photo.png -light_relief , -o gmic-out.png
        measure "vips" $threads sh vips-pipeline.sh
    done
done
rm -rf "$shm"
