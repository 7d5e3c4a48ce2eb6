#!/usr/bin/env bash
# Batch throughput: one render alone against N renders of the same size in
# one batch on N cores. scripts/bench-batch.sh [N] [WIDTHxHEIGHT]
# Prints the times and the speed-up N * t(1) / t(N) (N is ideal).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lustrata=${LUSTRATA:-$root/build/tools/lustrata}
n=${1:-8}
size=${2:-4096x1365}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
"$lustrata" demo "$work/in-1.png" --size "$size" --quiet >/dev/null
for k in $(seq 2 "$n"); do cp "$work/in-1.png" "$work/in-$k.png"; done
now() { date +%s.%N; }
best() {  # the best of three runs of "$@", in seconds
    local b=""
    for _ in 1 2 3; do
        local t0 t1
        t0=$(now)
        "$@" >/dev/null 2>&1
        t1=$(now)
        b=$(echo "$t1 $t0 ${b:-1e9}" | awk '{d = $1 - $2; print (d < $3 ? d : $3)}')
    done
    echo "$b"
}
one=$(best "$lustrata" render "$work/in-1.png" "$work/one.png" --look chrome --quiet)
many=$(best "$lustrata" render "$work"/in-*.png --output-dir "$work/out" --jobs "$n" --look chrome --quiet)
echo "$n files of $size on $n jobs ($(nproc) cores): one file ${one} s, $n files ${many} s"
echo "$one $many $n" | awk '{s = $3 * $1 / $2; printf "throughput %.2f times one file (%.2f N)\n", s, s / $3}'
