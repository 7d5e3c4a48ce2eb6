#!/usr/bin/env bash
# Installs the Debian packages the builds, tests and scripts need, from one
# table, on a machine that has nothing beyond a minimal Debian bookworm.
#
#   scripts/install-deps.sh                  every group below
#   scripts/install-deps.sh --native         the native build and its tests
#   scripts/install-deps.sh --only G[,G...]  the named groups
#   scripts/install-deps.sh --list [...]     print the packages, install nothing
#
# Checks what is installed first; installs what is missing when run as root.
# Exits non-zero when something is missing and cannot be installed (not root,
# apt fails, or a package is still missing afterwards).
#
# Groups:
#   native         native build of the command line, its tests (ctest), run-demo.sh
#   gimp           the GIMP plug-in (the native build makes it when libgimp2.0-dev is there), its tests in GIMP
#   windows        32- and 64-bit modules cross-built with mingw-w64, their tests under Wine and Xvfb
#   sanitizer      native build with AddressSanitizer and UndefinedBehaviorSanitizer (GCC's)
#   fuzz           fuzz targets, clang with libFuzzer
#   checks         the other stages of scripts/test-all.sh: code format, README examples
#   pictures       the scripts that draw and screenshot docs/ (ImageMagick, Xvfb, fonts)
#   bench          benchmarks and scripts/bench-*.sh
#   fresh-machine  scripts/check-fresh-machine.sh on the host
set -euo pipefail

# One row a package: the package, then every group that needs it. To add a
# package, add a row (or a group to a row); --native and the other subsets
# are read from here.
table='
g++                  native sanitizer fuzz
make                 native windows sanitizer fuzz
cmake                native windows sanitizer fuzz bench
python3              native gimp windows sanitizer fuzz checks pictures
googletest           native windows sanitizer
libstb-dev           native windows sanitizer fuzz
libcli11-dev         native sanitizer fuzz bench
pkg-config           native gimp sanitizer fuzz bench
libpng-dev           native sanitizer fuzz bench
libjpeg-dev          native sanitizer fuzz bench
libtiff-dev          native sanitizer fuzz bench
libwebp-dev          native sanitizer fuzz bench
libdeflate-dev       native sanitizer fuzz bench
parallel             native sanitizer
rsync                native sanitizer
libgimp2.0-dev       gimp
gimp                 gimp
xdotool              gimp
mingw-w64            windows
wine                 windows pictures
wine64               windows pictures
wine32:i386          windows pictures
xvfb                 gimp windows pictures
xauth                windows pictures
fonts-dejavu-core    windows pictures
fonts-liberation     windows pictures
clang                fuzz
libclang-rt-14-dev   fuzz
clang-format         checks
git                  checks fresh-machine
imagemagick          gimp checks pictures bench
libbenchmark-dev     bench
libvips-tools        bench
gmic                 bench
time                 bench
mmdebstrap           fresh-machine
mount                fresh-machine
'
all_groups="native gimp windows sanitizer fuzz checks pictures bench fresh-machine"

list_only=0
groups="$all_groups"
while [ $# -gt 0 ]; do
    case "$1" in
        --native) groups="native" ;;
        --only)
            [ $# -ge 2 ] || { echo "install-deps: --only needs a group" >&2; exit 2; }
            groups="${2//,/ }"
            shift
            ;;
        --list) list_only=1 ;;
        -h | --help)
            sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'
            exit 0
            ;;
        *) echo "install-deps: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done
for group in $groups; do
    case " $all_groups " in
        *" $group "*) ;;
        *) echo "install-deps: unknown group $group (groups: $all_groups)" >&2; exit 2 ;;
    esac
done

# The packages of the chosen groups, in table order, each once.
packages=()
while read -r package package_groups; do
    [ -n "$package" ] || continue
    for group in $groups; do
        case " $package_groups " in
            *" $group "*) packages+=("$package"); break ;;
        esac
    done
done <<<"$table"

if [ "$list_only" -eq 1 ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing_packages() {
    local package
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed"; then
            echo "$package"
        fi
    done
}

mapfile -t missing < <(missing_packages)
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: run this script as root to install them" >&2
    exit 1
fi
command -v apt-get >/dev/null || { echo "install-deps: no apt-get here; install by hand: ${missing[*]}" >&2; exit 1; }

echo "install-deps: installing ${missing[*]}"
case " ${missing[*]} " in
    *:i386" "*)
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            dpkg --add-architecture i386 || { echo "install-deps: cannot add the i386 architecture" >&2; exit 1; }
        fi
        ;;
esac
export DEBIAN_FRONTEND=noninteractive
if ! apt-get update || ! apt-get install -y --no-install-recommends "${missing[@]}"; then
    echo "install-deps: apt-get failed; still missing: $(missing_packages | tr '\n' ' ')" >&2
    exit 1
fi

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: still missing after apt-get: ${missing[*]}" >&2
    exit 1
fi
