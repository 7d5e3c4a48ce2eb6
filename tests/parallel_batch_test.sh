#!/bin/sh
# GNU parallel spreads one batch over two machines as docs/batch.md shows
# it, here with an ssh stand-in that runs each machine's commands in a
# folder of its own: files sent with --transferfile, rendered there,
# brought back with --return and cleaned up; and a shared folder fed chunks
# of a NUL-separated list through --pipe. Both give the bytes a local batch
# gives and one valid JSON line an input; a missing file is one failed
# line and a non-zero exit, and no input changes.
# Usage: parallel_batch_test.sh LUSTRATA
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
lustrata=$1
for tool in parallel rsync python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh --native)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# KEEP=1 keeps the folder for a look after a failure.
[ -n "${KEEP:-}" ] && trap - EXIT && echo "kept $work" >&2
cd "$work"
export HOME="$work/home"  # parallel keeps its state there
mkdir -p home machines/render1 machines/render2 photos
cat >ssh <<'SSH'
#!/bin/sh
# ssh as GNU parallel calls it: options, the machine, "--" and the command,
# run in that machine's folder.
while [ $# -gt 0 ]; do
    case $1 in
        -[bcDEeFIiJLlmOopQRSWw]) shift 2 ;;
        -*) shift ;;
        *) break ;;
    esac
done
machine=$1
shift
[ "${1:-}" = -- ] && shift
echo "$machine" >>"$MACHINES/used"
cd "$MACHINES/$machine" || exit 255
exec sh -c "$*"
SSH
chmod +x ssh
export MACHINES="$work/machines"
# GNU parallel runs a remote command through the remote user's $SHELL; with
# none set (cron-like and chroot environments) it runs nothing there and
# still exits 0. The stand-in's machines run commands with sh.
export SHELL=/bin/sh
# GNU parallel quotes --return's names for rsync's old argument handling;
# rsync 3.2.4 and later needs this to take them (names with spaces).
export RSYNC_OLD_ARGS=1
cp "$root/examples/logo.png" photos/logo.png
cp "$root/examples/logo.png" "photos/logo two.png"
cp "$root/examples/photo-cutout.png" photos/cutout.png
printf '%s\n' photos/logo.png "photos/logo two.png" photos/cutout.png >list.txt
sums() { cksum photos/*; }
before=$(sums)
fail() { echo "parallel batch: $*" >&2; exit 1; }

# What one machine makes of the whole list.
"$lustrata" render --inputs-from list.txt --output-dir local --look chrome --quiet 2>/dev/null

# Recipe 1: no shared folder; each file goes to a machine and back.
parallel --will-cite --ssh "$work/ssh" --sshlogin 1/render1,1/render2 \
    --transferfile {} --return out/{/.}.png --cleanup \
    "$lustrata" render {} --output-dir out --look chrome --json-lines --quiet :::: list.txt \
    >sent.jsonl 2>sent.err || { cat sent.err >&2; fail "the recipe with --transferfile failed"; }
grep -q render1 machines/used && grep -q render2 machines/used || fail "not both machines were used"
[ -z "$(find machines -type f ! -name used)" ] || fail "--cleanup left files on a machine"

# Recipe 2: a shared folder, chunks of a NUL-separated list to each machine.
printf 'photos/logo.png\0photos/logo two.png\0photos/cutout.png\0' |
    parallel --will-cite --ssh "$work/ssh" --sshlogin 1/render1,1/render2 --workdir . \
        --pipe --recend '\0' -N 2 \
        "$lustrata" render --inputs-from - -0 --output-dir shared --look chrome --json-lines --quiet \
        >shared.jsonl 2>shared.err || { cat shared.err >&2; fail "the recipe with --pipe failed"; }

for name in logo "logo two" cutout; do
    [ -f "out/$name.png" ] || { cat sent.err >&2; fail "out/$name.png did not come back"; }
    [ -f "shared/$name.png" ] || { cat shared.err >&2; fail "shared/$name.png was not written"; }
    cmp -s "local/$name.png" "out/$name.png" || fail "out/$name.png differs from a local render"
    cmp -s "local/$name.png" "shared/$name.png" || fail "shared/$name.png differs from a local render"
done

# A missing file: one failed line, the others rendered, parallel's exit
# non-zero.
if printf 'photos/logo.png\nphotos/missing.png\n' |
    parallel --will-cite --ssh "$work/ssh" --sshlogin 1/render1 --workdir . --pipe -N 1 \
        "$lustrata" render --inputs-from - --output-dir missing --json-lines --quiet \
        >missing.jsonl 2>missing.err; then
    fail "a batch with a missing file exited 0"
fi
[ "$(sums)" = "$before" ] || fail "an input changed"

python3 - sent.jsonl shared.jsonl missing.jsonl <<'PY'
import json, sys
def lines(path):
    text = open(path, "rb").read().decode("utf-8", "strict")
    return [json.loads(line) for line in text.splitlines()]
inputs = ["photos/logo.png", "photos/logo two.png", "photos/cutout.png"]
for path, folder in ((sys.argv[1], "out"), (sys.argv[2], "shared")):
    results = lines(path)
    assert sorted(r["input"] for r in results) == sorted(inputs), (path, results)
    for r in results:
        assert set(r) == {"input", "output", "status", "seconds"}, r
        assert r["status"] == "ok", r
        assert r["output"] == folder + "/" + r["input"][len("photos/"):-4] + ".png", r
        assert isinstance(r["seconds"], float) and r["seconds"] >= 0, r
results = {r["input"]: r for r in lines(sys.argv[3])}
assert results["photos/logo.png"]["status"] == "ok", results
bad = results["photos/missing.png"]
assert bad["status"] == "failed" and "missing.png" in bad["error"], bad
PY
