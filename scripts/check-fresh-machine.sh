#!/usr/bin/env bash
# Fresh-machine check: builds and tests the commit under test on a minimal
# Debian bookworm root (mmdebstrap --variant=apt: nothing but apt), as a new
# user of the project would. Inside the root, by chroot and as root, it runs
# the README's Quick-start command exactly as printed (the first command of
# the "## Quick start" section), then builds the native build and runs its
# tests. Fails when either fails. Run as root: scripts/check-fresh-machine.sh
# With --full it runs both Quick-start commands as printed instead (the
# second is the test command: every build and test; long on few cores).
#
# The minimal root is kept as a tarball in $LUSTRATA_FRESH_CACHE
# (/var/cache/lustrata by default) and made again when it is older than a
# week. The commit is HEAD of this repository: uncommitted changes are not
# part of the check. Only proc and /dev/pts are mounted into the root, and
# the host's resolv.conf is copied there for apt; everything is unmounted and
# removed on every way out. LUSTRATA_FRESH_TIMEOUT (seconds, 2400 by default)
# bounds the work inside the root.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${LUSTRATA_FRESH_CACHE:-/var/cache/lustrata}"
tarball="$cache/bookworm-apt.tar"
time_limit="${LUSTRATA_FRESH_TIMEOUT:-2400}"
full=0
case "${1:-}" in
    "") ;;
    --full) full=1 ;;
    *) echo "usage: $0 [--full]" >&2; exit 2 ;;
esac

say() { printf '\n--- fresh machine (%d s): %s\n' "$SECONDS" "$*"; }
die() {
    echo "check-fresh-machine: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || die "needs root (mmdebstrap, mount, chroot)"
commit="$(git -C "$root" rev-parse HEAD)" || die "$root is not a git repository"

# What the check needs on the host: mmdebstrap and git, from the same table
# as everything else.
"$root/scripts/install-deps.sh" --only fresh-machine || die "cannot install mmdebstrap and git on this machine"

work=""
mounts=()
child=""
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    [ -z "$child" ] || kill -TERM "$child" 2>/dev/null || true
    if [ -n "$work" ]; then
        # Processes still running in the root (after an interruption) go first.
        local proc
        for proc in /proc/[0-9]*; do
            if [ "$(readlink "$proc/root" 2>/dev/null)" = "$work/root" ]; then
                kill -9 "${proc#/proc/}" 2>/dev/null || true
            fi
        done
        local i
        for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
            umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
        done
        if findmnt -rn -o TARGET | grep -q "^$work/"; then
            echo "check-fresh-machine: something is still mounted below $work; left in place" >&2
            status=1
        else
            rm -rf --one-file-system "$work"
        fi
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The minimal root, made once a week. A lock keeps two runs from making it at
# once.
mkdir -p "$cache"
exec 9>"$cache/bookworm-apt.lock"
flock 9
if [ ! -f "$tarball" ] || [ -n "$(find "$tarball" -mtime +6)" ]; then
    say "making a minimal Debian bookworm root (mmdebstrap --variant=apt)"
    rm -f "$tarball.new"
    mmdebstrap --variant=apt --quiet bookworm "$tarball.new" || die "mmdebstrap failed"
    mv "$tarball.new" "$tarball"
fi
flock -u 9

work="$(mktemp -d /var/tmp/lustrata-fresh.XXXXXX)"
mkdir "$work/root"
tar -xf "$tarball" -C "$work/root"
cp -L /etc/resolv.conf "$work/root/etc/resolv.conf"

say "cloning $commit"
checkout="$work/root/root/lustrata"
git init -q "$checkout"
git -C "$checkout" fetch -q --depth 1 "file://$root" "$commit" 2>/dev/null ||
    git -C "$checkout" fetch -q --depth 1 "file://$root" HEAD
git -C "$checkout" -c advice.detachedHead=false checkout -q FETCH_HEAD
[ "$(git -C "$checkout" rev-parse HEAD)" = "$commit" ] || die "the clone is not at $commit"

# The Quick-start commands, as the README of that commit prints them.
mapfile -t quick_start < <(awk '/^## /{in_section = ($0 == "## Quick start")} in_section && /^    [^ ]/{sub(/^    /, ""); print}' \
    "$checkout/README.md")
[ ${#quick_start[@]} -gt 0 ] || die "README.md has no command in its Quick start section"

mount -t proc proc "$work/root/proc"
mounts+=("$work/root/proc")
mount --bind /dev/pts "$work/root/dev/pts"
mounts+=("$work/root/dev/pts")

# Runs a command line in the root from the repository, as root, with a clean
# environment. It runs in the background and is waited for, so that a signal
# to this script is handled at once, not when the command ends.
in_root() {
    timeout --kill-after=30 "$time_limit" chroot "$work/root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "cd /root/lustrata && $1" &
    child=$!
    local status=0
    wait "$child" || status=$?
    child=""
    return "$status"
}

say "README Quick start: ${quick_start[0]}"
in_root "${quick_start[0]}" || die "the README's Quick-start command failed on a fresh machine: ${quick_start[0]}"
[ -f "$checkout/lustrata-demo.png" ] || die "${quick_start[0]} wrote no lustrata-demo.png"

if [ "$full" -eq 1 ]; then
    for command in "${quick_start[@]:1}"; do
        say "README Quick start: $command"
        in_root "$command" || die "the README's Quick-start command failed on a fresh machine: $command"
    done
else
    say "native build and its tests"
    in_root 'cmake --build build -j"$(nproc)" && cd build && ctest -j"$(nproc)" --output-on-failure --no-tests=error' ||
        die "the native build or its tests failed on a fresh machine"
fi

say "passed (commit $commit)"
