#!/bin/sh
# Regenerates the picker pictures and the tick icon in src/resources/pickers/
# through the module itself, and a contact sheet of them for looking at
# (build/picker-icons.png, when ImageMagick is installed). Builds the native
# tool in build/ first.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=$root/src/resources/pickers

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target picker-icons >/dev/null
mkdir -p "$out"
"$build/tools/picker-icons/picker-icons" --out "$out"

if command -v montage >/dev/null 2>&1; then
    # Shapes, textures, blends in picker order, then the tick.
    order="146 152 153 154 155 156 157 160 163 161 162 166 168
           187 188 189 190 191 192 193 194 195 196 197 198 199
           169 175 176 177 178 179 180 181 182 183 184 185"
    files=""
    for n in $order; do files="$files $out/bitmap$n.bmp"; done
    montage $files "$out/icon202.ico" -tile 13x -geometry +4+4 -background '#c0c0c0' -scale 300% \
        "$build/picker-icons.png"
    echo "contact sheet: $build/picker-icons.png"
fi
