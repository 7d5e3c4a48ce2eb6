#!/bin/sh
# Renders docs/gallery/ (or $GALLERY_OUT): every look on a photograph with a
# selection, on lettering over a light and a dark ground and on a large
# shape; every shape; every texture preset on a square in raking light, where
# the reliefs differ; every blend mode over the photograph with settings that
# give each something to show (tarnish, caustic light, a second light). Then
# the page that shows them. Builds nothing: it uses the program in
# build/tools/lustrata (or the one named by $LUSTRATA). The same program
# writes the same files: tests/gallery_test.sh checks that.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
lustrata=${LUSTRATA:-$root/build/tools/lustrata}
out=${GALLERY_OUT:-$root/docs/gallery}
seed=1

if [ ! -x "$lustrata" ]; then
    echo "make-gallery: $lustrata is missing; build first (cmake -S . -B build && cmake --build build)" >&2
    exit 1
fi
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.jpg
inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT
python3 "$root/scripts/make-gallery-inputs.py" "$inputs"
# The shipped looks of this source tree, whatever is installed.
LUSTRATA_LOOKS="$root/examples/environments and textures"
export LUSTRATA_LOOKS

photo=$root/examples/photo.png
photo_mask=$root/examples/photo-mask.png

render() {  # INPUT MASK OUTPUT ARGS...
    input=$1 mask=$2 name=$3
    shift 3
    "$lustrata" render "$input" "$out/$name" --mask "$mask" --quiet --seed $seed --quality 85 "$@"
}

choice_name() {  # SETTING NUMBER
    "$lustrata" settings --json | sed -n "s/.*\"name\": \"$1\".*\"choices\": {\(.*\)}}.*/\1/p" |
        sed 's/", "/"\n"/g' | sed -n "s/^ *\"$2\": \"\(.*\)\"$/\1/p"
}

img() {  # FILE ALT WIDTH
    printf '<img src="%s" alt="%s" width="%s">' "$1" "$2" "$3"
}

page=$out/README.md
{
    echo "# Gallery"
    echo
    echo "Made by \`scripts/make-gallery.sh\` from the files in \`examples/\`, every picture with"
    echo "\`--seed $seed\`. Each look is shown on the photograph with its oval selection"
    echo "(\`--mask examples/photo-mask.png\`), on the logo's lettering over a light and a dark"
    echo "ground, and on a large rounded shape over the photograph (960 x 600); \`--look\` fits"
    echo "the bevel to each selection's thickness."
    echo
    echo "## Looks"
    echo
    echo "| Look | Photograph | Light ground | Dark ground | Large shape |"
    echo "|---|---|---|---|---|"
} >"$page"

"$lustrata" looks --json | sed -n 's/.*"name": "\([^"]*\)", "description": "\([^"]*\)".*/\1|\2/p' |
    while IFS='|' read -r look description; do
        render "$photo" "$photo_mask" "look-$look-photo.jpg" --look "$look"
        render "$inputs/ground-light.png" "$inputs/logo-mask.png" "look-$look-light.png" --look "$look"
        render "$inputs/ground-dark.png" "$inputs/logo-mask.png" "look-$look-dark.png" --look "$look"
        render "$inputs/large.png" "$inputs/large-mask.png" "look-$look-large.jpg" --look "$look"
        printf '| `--look %s`: %s | %s | %s | %s | %s |\n' "$look" "$description" \
            "$(img "look-$look-photo.jpg" "$look on the photograph" 200)" \
            "$(img "look-$look-light.png" "$look on a light ground" 200)" \
            "$(img "look-$look-dark.png" "$look on a dark ground" 200)" \
            "$(img "look-$look-large.jpg" "$look on a large shape" 200)" >>"$page"
    done

shape_look="--look silver"
{
    echo
    echo "## Shapes"
    echo
    echo "\`$shape_look --set shape=N\` on the lettering."
    echo
    echo "| Shape | Picture |"
    echo "|---|---|"
} >>"$page"
n=1
while [ $n -le 13 ]; do
    # shellcheck disable=SC2086
    render "$inputs/ground-light.png" "$inputs/logo-mask.png" "shape-$n.png" $shape_look --set shape=$n
    echo "| $n: $(choice_name shape $n) | $(img "shape-$n.png" "shape $n" 360) |" >>"$page"
    n=$((n + 1))
done

texture_look="--set shape=1 --set radius=6 --set height=30 --set textureAmount=100 --set glare=20
    --set light1Direction=-0.7,-0.5,0.5 --set light2Color=60,70,90"
{
    echo
    echo "## Texture presets"
    echo
    echo "At full relief in a low light from the upper left, each generated with the module's"
    echo "clock fixed at $seed: \`--set texturePreset=N --set textureAmount=100\` (with a"
    echo "straight narrow bevel and \`light1Direction=-0.7,-0.5,0.5\`)."
    echo
    echo "| Preset | Picture | Preset | Picture | Preset | Picture |"
    echo "|---|---|---|---|---|---|"
} >>"$page"
n=1
row=""
while [ $n -le 12 ]; do
    # shellcheck disable=SC2086
    render "$inputs/square.png" "$inputs/square-mask.png" "texture-$n.png" $texture_look --set texturePreset=$n
    row="$row| $n: $(choice_name texturePreset $n) | $(img "texture-$n.png" "texture preset $n" 160) "
    if [ $((n % 3)) -eq 0 ]; then
        echo "$row|" >>"$page"
        row=""
    fi
    n=$((n + 1))
done

blend_look="--set shape=13 --set radius=40 --set height=60 --set reflection=40 --set glassiness=60
    --set caustic=100 --set tarnish=80 --set iridescence=0 --set texturePreset=1 --set light2Color=#ffc080"
{
    echo
    echo "## Blend modes"
    echo
    echo "The wave profile over the photograph, glassy, with tarnish in its hollows, caustic"
    echo "light and a warm second light, so that every mode has something to show:"
    echo "\`--set blendMode=N\` with"
    echo "\`$(echo $blend_look) --environment studio.bmp\`."
    echo
    echo "| Mode | Picture | Mode | Picture | Mode | Picture |"
    echo "|---|---|---|---|---|---|"
} >>"$page"
n=1
row=""
while [ $n -le 12 ]; do
    # shellcheck disable=SC2086
    render "$photo" "$photo_mask" "blend-$n.jpg" $blend_look --set blendMode=$n \
        --environment "$root/examples/environments and textures/studio.bmp"
    name=$(choice_name blendMode $n)
    row="$row| $n: $name | $(img "blend-$n.jpg" "blend mode $n: $name" 240) "
    if [ $((n % 3)) -eq 0 ]; then
        echo "$row|" >>"$page"
        row=""
    fi
    n=$((n + 1))
done

echo "wrote $page and $(ls "$out"/*.png "$out"/*.jpg | wc -l) pictures"
