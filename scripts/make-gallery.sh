#!/bin/sh
# Renders the demo sample once for each shape, texture preset and blend mode
# into docs/gallery/, with a page that shows them. Builds nothing: it uses the
# program in build/tools/lustrata (or the one named by $LUSTRATA).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
lustrata=${LUSTRATA:-$root/build/tools/lustrata}
out=$root/docs/gallery
size=360x120
seed=1

if [ ! -x "$lustrata" ]; then
    echo "make-gallery: $lustrata is missing; build first (cmake -S . -B build && cmake --build build)" >&2
    exit 1
fi
mkdir -p "$out"

render() {  # NAME ARGS...
    name=$1
    shift
    "$lustrata" demo "$out/$name.png" --quiet --size $size --seed $seed "$@" >/dev/null
}

blend_name() {
    case $1 in
        1) echo "normal" ;; 2) echo "procedural +" ;; 3) echo "procedural -" ;; 4) echo "difference" ;;
        5) echo "lighten" ;; 6) echo "darken" ;; 7) echo "add" ;; 8) echo "subtract" ;;
        9) echo "multiply" ;; 10) echo "screen" ;; 11) echo "tarnish" ;; 12) echo "caustic" ;;
    esac
}

texture_name() {
    case $1 in
        1) echo "flat" ;; 2) echo "random walk, sawtooth" ;; 3) echo "random walk, half sine" ;;
        4) echo "random walk, raised half sine" ;; 5) echo "random walk, triangle" ;;
        6) echo "wavy stripes" ;; 7) echo "cells, large" ;; 8) echo "cells, small" ;;
        9) echo "noise" ;; 10) echo "noise, streaked across" ;; 11) echo "noise, streaked down" ;;
        12) echo "wavy stripes, finer" ;;
    esac
}

page=$out/README.md
{
    echo "# Gallery"
    echo
    echo "The demo sample (\`lustrata demo --size $size --seed $seed\`) with one setting changed from"
    echo "the default look at a time. Made by \`scripts/make-gallery.sh\`."
    echo
    echo "## Shapes"
    echo
    echo "Flat texture (\`--set texturePreset=1\`) so that the profile shows alone."
    echo
    echo "| Shape | Picture |"
    echo "|---|---|"
} >"$page"

n=1
while [ $n -le 13 ]; do
    render "shape-$n" --set shape=$n --set texturePreset=1
    echo "| $n | ![shape $n](shape-$n.png) |" >>"$page"
    n=$((n + 1))
done

{
    echo
    echo "## Texture presets"
    echo
    echo "Each generated with the module's clock fixed at $seed (\`--seed $seed\`)."
    echo
    echo "| Preset | Kind | Picture |"
    echo "|---|---|---|"
} >>"$page"
n=1
while [ $n -le 12 ]; do
    render "texture-$n" --set texturePreset=$n
    echo "| $n | $(texture_name $n) | ![texture preset $n](texture-$n.png) |" >>"$page"
    n=$((n + 1))
done

{
    echo
    echo "## Blend modes"
    echo
    echo "| Mode | Name | Picture |"
    echo "|---|---|---|"
} >>"$page"
n=1
while [ $n -le 12 ]; do
    render "blend-$n" --set blendMode=$n
    echo "| $n | $(blend_name $n) | ![blend mode $n: $(blend_name $n)](blend-$n.png) |" >>"$page"
    n=$((n + 1))
done

echo "wrote $page and $(ls "$out"/*.png | wc -l) pictures"
