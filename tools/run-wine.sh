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

if [ -n "${DISPLAY:-}" ]; then
    exec "${wine_cmd[@]}" "$@"
fi

# A private X server. Xvfb picks a free display number itself and writes it
# once it accepts connections (-displayfd), so programs started at the same
# moment never race for a number or for the signal that the server is ready.
xdir="$(mktemp -d "${TMPDIR:-/tmp}/run-wine.XXXXXX")"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$xdir/display" >"$xdir/xvfb.log" 2>&1 &
xvfb=$!
stop_xvfb() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$xdir"
}
trap stop_xvfb EXIT
# The number ends with a newline once the server is ready; a loaded machine
# gets a minute.
for _ in $(seq 600); do
    [ "$(wc -l <"$xdir/display")" -ge 1 ] && break
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "run-wine.sh: Xvfb did not start:" >&2
        cat "$xdir/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ "$(wc -l <"$xdir/display")" -lt 1 ]; then
    echo "run-wine.sh: Xvfb was not ready within a minute" >&2
    exit 1
fi
set +e
DISPLAY=":$(head -n 1 "$xdir/display")" "${wine_cmd[@]}" "$@"
status=$?
set -e
exit "$status"
