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

shape_name() {
    "$lustrata" settings --json | sed -n 's/.*"name": "shape".*"choices": {\(.*\)}}.*/\1/p' |
        tr ',' '\n' | sed -n "s/^ *\"$1\": \"\(.*\)\"$/\1/p"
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

logo=$root/examples/logo.png
shape_look="--look silver --set radius=20"

render_logo() {  # NAME ARGS...
    name=$1
    shift
    "$lustrata" render "$logo" "$out/$name.png" --quiet --seed $seed "$@"
}

page=$out/README.md
{
    echo "# Gallery"
    echo
    echo "Made by \`scripts/make-gallery.sh\`: the looks and shapes on the example logo"
    echo "(\`examples/logo.png\`, 720 x 200), the texture presets and blend modes on the demo"
    echo "sample (\`lustrata demo --size $size\`). Every picture with \`--seed $seed\`."
    echo
    echo "## Looks"
    echo
    echo "| Look | Picture |"
    echo "|---|---|"
} >"$page"

"$lustrata" looks --json | sed -n 's/.*"name": "\([^"]*\)", "description": "\([^"]*\)".*/\1|\2/p' |
    while IFS='|' read -r look description; do
        render_logo "look-$look" --look "$look"
        echo "| \`--look $look\`: $description | ![$look](look-$look.png) |" >>"$page"
    done

{
    echo
    echo "## Shapes"
    echo
    echo "\`$shape_look --set shape=N\`."
    echo
    echo "| Shape | Picture |"
    echo "|---|---|"
} >>"$page"

n=1
while [ $n -le 13 ]; do
    # shellcheck disable=SC2086
    render_logo "shape-$n" $shape_look --set shape=$n
    echo "| $n: $(shape_name $n) | ![shape $n](shape-$n.png) |" >>"$page"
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
