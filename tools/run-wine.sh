#!/usr/bin/env bash
# Runs a Windows program under Wine: run-wine.sh PREFIX PROGRAM [ARGS...]
# PREFIX is the Wine prefix to use (created on first use). Without a display
# the program runs on a private virtual X server.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 PREFIX PROGRAM [ARGS...]" >&2
    exit 2
fi
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
# No desktop integration or Mono/Gecko prompts in a throwaway prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
mkdir -p "$WINEPREFIX"

wine_cmd=(wine)
if [[ "$1" == "--init" ]]; then
    # Only prepares the prefix.
    wine_cmd=(wineboot -i)
    shift
fi

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "${wine_cmd[@]}" "$@"
fi
exec "${wine_cmd[@]}" "$@"
