#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages, when run as
# root and something is missing; otherwise only says what is missing.
set -euo pipefail

# With --native: only what the native build of the command line needs.
if [ "${1:-}" = "--native" ]; then
    packages=(g++ cmake make libstb-dev libcli11-dev libdeflate-dev googletest libgtest-dev python3)
else
    packages=(g++ cmake mingw-w64 wine wine32:i386 wine64 xvfb xauth xdotool googletest libgtest-dev
              libbenchmark-dev libstb-dev libcli11-dev libdeflate-dev clang clang-format libclang-rt-14-dev python3 git
              fonts-liberation gimp libgimp2.0-dev pkg-config)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages (run this script as root to install them): ${missing[*]}" >&2
    exit 0
fi
echo "Installing: ${missing[*]}"
case " ${missing[*]} " in *:i386*) dpkg --add-architecture i386 ;; esac
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
