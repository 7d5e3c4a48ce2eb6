#!/usr/bin/env bash
# Runs every example of the README exactly as printed (the indented lines
# that start with "lustrata ", "export PATH=", "cmake --install" or
# "scripts/run-demo.sh"), one after another in one shell, from a folder that
# looks like the repository root (examples/, build/ and scripts/ linked in)
# so that nothing is left in the repository. Checks that each example
# succeeds and that every file it writes exists and is a valid picture,
# settings file or JSON document. Needs a native build in build/.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ ! -x "$root/build/tools/lustrata" ]; then
    echo "check-readme-examples: build/tools/lustrata is missing; build first" >&2
    exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for name in examples build scripts; do ln -s "$root/$name" "$work/$name"; done
export HOME="$work/home"  # an install example goes below the folder
mkdir -p "$HOME"

mapfile -t examples < <(sed -n -E 's/^    ((lustrata |export PATH=|cmake --install |scripts\/run-demo\.sh).*)$/\1/p' "$root/README.md")
if [ ${#examples[@]} -eq 0 ]; then
    echo "check-readme-examples: no examples found in README.md" >&2
    exit 1
fi

# Checks one written file by its kind.
check_file() {
    python3 - "$1" <<'PY'
import json, struct, sys, zlib
path = sys.argv[1]
data = open(path, "rb").read()
def fail(why):
    sys.exit(f"{path}: {why}")
if path.endswith(".png"):
    if data[:8] != b"\x89PNG\r\n\x1a\n": fail("no PNG signature")
    pos, idat, seen_end = 8, b"", False
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 4:pos + 8 + n]
        if zlib.crc32(body) & 0xFFFFFFFF != struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])[0]: fail("bad CRC")
        if kind == b"IHDR": w, h, depth, colour = struct.unpack(">IIBB", body[4:14])
        if kind == b"IDAT": idat += body[4:]
        if kind == b"IEND": seen_end = True
        pos += 12 + n
    if not seen_end: fail("no IEND")
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    if len(zlib.decompress(idat)) != h * (1 + w * channels * depth // 8): fail("wrong pixel data size")
elif path.endswith((".jpg", ".jpeg")):
    if data[:2] != b"\xff\xd8" or data[-2:] != b"\xff\xd9": fail("not a complete JPEG")
elif path.endswith(".bmp"):
    if data[:2] != b"BM" or struct.unpack("<I", data[2:6])[0] != len(data): fail("not a complete bitmap")
elif path.endswith(".json"):
    json.loads(data)
elif path.endswith(".q9q"):
    if len(data) < 68 or struct.unpack(">i", data[:4])[0] <= 0: fail("not a settings file")
else:
    fail("unexpected output")
PY
}

cd "$work" || exit 1
failed=0
for example in "${examples[@]}"; do
    echo "\$ $example"
    touch "$work/.before"
    sleep 1  # file times have one-second steps on some file systems
    if ! eval "$example" >"$work/.out" 2>"$work/.err"; then
        echo "FAILED: $example" >&2
        cat "$work/.err" >&2
        failed=$((failed + 1))
        continue
    fi
    while IFS= read -r file; do
        case $file in ./.out|./.err|./home/*) continue ;; esac
        if check_file "$file"; then echo "  wrote $file"; else failed=$((failed + 1)); fi
    done < <(find . -maxdepth 1 -type f -newer "$work/.before" ! -name '.*')
done
echo "${#examples[@]} examples, $failed failed"
[ "$failed" -eq 0 ]
