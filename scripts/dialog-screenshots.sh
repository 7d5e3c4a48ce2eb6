#!/bin/sh
# Screenshots of the real dialog under Wine and a private X server, into
# docs/dialog-*.png: the default look, with a light dragged, zoomed in and
# panned, after Randomize, and with the keyboard focus on a slider, at 96 dpi; and the default look at 144 and
# 192 dpi (150 % and 200 %: the prefix's LogPixels), docs/dialog-144dpi.png
# and docs/dialog-192dpi.png. Uses the 64-bit build in build-win64 (or the
# build folder given as the first argument); needs Xvfb, Wine and ImageMagick.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-win64}
module=$build/Lustrata.8bf
poser=$build/tests/windows/dialog_screenshots.exe
for f in "$module" "$poser"; do
    if [ ! -f "$f" ]; then
        echo "dialog-screenshots: $f is missing; build first (cmake --build $build)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The picture: an evening sky over a hill, with the word as the selection.
width=900
height=360
convert -size ${width}x${height} gradient:'#2f5fb8'-'#f3c98b' \
    \( -size ${width}x140 gradient:'#4d8a3a'-'#1f4a1c' \) -gravity South -composite \
    -depth 8 "rgb:$work/picture.rgb"
convert -size ${width}x${height} xc:black -fill white -font DejaVu-Sans-Bold -pointsize 170 \
    -gravity center -annotate +0+0 'Lustrata' -blur 0x1.2 -depth 8 "gray:$work/mask.gray"

display_number=97
while [ -e /tmp/.X${display_number}-lock ]; do display_number=$((display_number + 1)); done
Xvfb :$display_number -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display_number
sleep 1

export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Windows has Arial; here its metric twin stands in for it (Debian's
# fonts-liberation), as a font replacement of the prefix.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1 || true
# There is no window manager: Wine draws the caption and frame itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 || true
# Poses one run of the dialog at a dpi: take DPI POSES...; the default pose
# is saved as docs/dialog-NAME.png where NAME is the pose, or the dpi's name.
take() {
    dpi=$1
    shift
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
    wineserver -w
    only=
    [ $# -eq 1 ] && only=default
    rm -f "$work"/*.ready "$work"/*.done
    wine "$poser" "Z:$module" "Z:$work/picture.rgb" "Z:$work/mask.gray" $width $height "Z:$work" $only &
    poser_pid=$!
    for pose in "$@"; do
        pose_file=${pose%%=*}
        name=${pose#*=}
        waited=0
        while [ ! -f "$work/$pose_file.ready" ]; do
            sleep 0.2
            waited=$((waited + 1))
            if [ $waited -gt 300 ] || ! kill -0 $poser_pid 2>/dev/null; then
                echo "dialog-screenshots: the dialog did not reach pose $pose_file at $dpi dpi" >&2
                exit 1
            fi
        done
        sleep 0.5
        read -r left top w h < "$work/$pose_file.ready"
        import -window root -crop "${w}x${h}+${left}+${top}" +repage "$work/$pose_file.png"
        mv "$work/$pose_file.png" "$root/docs/dialog-$name.png"
        touch "$work/$pose_file.done"
    done
    wait $poser_pid
}

take 144 default=144dpi
take 192 default=192dpi
take 96 default=default light-dragged=light-dragged zoomed=zoomed randomized=randomized keyboard=keyboard
echo "dialog-screenshots: docs/dialog-default.png, -randomized, -light-dragged, -zoomed, -keyboard, -144dpi, -192dpi"
