#!/bin/sh
# Screenshots of the dialog's picture controls for docs/: each picker's list
# open (shape, texture, blend), the texture well panned and the environment
# turned. Runs the Windows picker tests under Wine with LUSTRATA_SCREENSHOTS
# set, then converts their bitmaps to PNG (ImageMagick). Uses the 32-bit
# Windows build in build-win32/ (or $WIN_BUILD_DIR), building it first.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${WIN_BUILD_DIR:-$root/build-win32}
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" >/dev/null
fi
cmake --build "$build" -j8 --target windows_host_tests >/dev/null
# Windows has Arial; here its metric twin stands in for it (Debian's
# fonts-liberation), as a font replacement of the prefix, as in
# dialog-screenshots.sh.
"$root/tools/run-wine.sh" "$build/wineprefix" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
    /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1 || true
LUSTRATA_SCREENSHOTS="Z:$(echo "$shots" | tr / '\\')" \
    "$root/tools/run-wine.sh" "$build/wineprefix" "$build/tests/windows/windows_host_tests.exe" \
    --gtest_filter='WinePickers.APress*:WinePickers.TheWell*:WinePickers.Drags*' >/dev/null

for name in dialog-popup-shape dialog-popup-texture dialog-popup-blend dialog-well-panned \
    dialog-well-environment-turned; do
    if [ ! -f "$shots/$name.bmp" ]; then
        echo "make-picker-screenshots: no $name was taken" >&2
        exit 1
    fi
    convert "$shots/$name.bmp" -strip "$root/docs/$name.png"
    echo "wrote docs/$name.png"
done
