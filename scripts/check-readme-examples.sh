#!/usr/bin/env bash
# Runs every example of the README exactly as printed (the indented lines
# that start with "lustrata ", "export PATH=", "cmake --install" or
# "scripts/run-demo.sh"), one after another in one shell, from a folder that
# looks like the repository root (examples/, build/ and scripts/ linked in)
# so that nothing is left in the repository. Checks that each example
# succeeds, that every file it writes is a valid picture, settings file or
# JSON document, and that it is what was recorded: a picture by the digest of
# its decoded pixels (ImageMagick's pixel signature, so encoder and metadata
# differences do not count), any other file by the digest of its bytes, and
# the standard output of the lustrata commands as recorded text. The records
# are tests/data/readme-examples/files.txt and output.txt.
#
#   scripts/check-readme-examples.sh            check
#   scripts/check-readme-examples.sh --record   run the examples and write the records
#
# After a change that alters what an example writes (a look, a default, an
# example of the README), run it with --record, look at the pictures it
# reports and commit the records. Needs a native build in build/.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
records="$root/tests/data/readme-examples"
record=0
case "${1:-}" in
    "") ;;
    --record) record=1 ;;
    *) echo "usage: $0 [--record]" >&2; exit 2 ;;
esac
if [ ! -x "$root/build/tools/lustrata" ]; then
    echo "check-readme-examples: build/tools/lustrata is missing; build first" >&2
    exit 1
fi
if ! command -v identify >/dev/null; then
    echo "check-readme-examples: ImageMagick's identify is missing (scripts/install-deps.sh --only checks)" >&2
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

# One line for a written file: its name and the digest of its pixels (with
# the size and channels) or of its bytes.
digest_file() {
    local name="${1#./}"
    case "$name" in
        *.png | *.jpg | *.jpeg | *.tif | *.tiff | *.webp | *.bmp | *.tga)
            printf '%s %s\n' "$name" "$(identify -format '%wx%h %[channels] %#' "$1[0]")" ;;
        *) printf '%s sha256 %s\n' "$name" "$(sha256sum <"$1" | cut -d' ' -f1)" ;;
    esac
}

cd "$work" || exit 1
failed=0
files_header="# Written by scripts/check-readme-examples.sh --record: each file a README example writes,
# a picture as WIDTHxHEIGHT CHANNELS and the signature of its pixels, any other file by its bytes."
output_header="# Written by scripts/check-readme-examples.sh --record: the standard output of each
# lustrata example of the README, after the example."
printf '%s\n' "$files_header" >"$work/.files"
printf '%s\n' "$output_header" >"$work/.output"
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
    case "$example" in
        "lustrata "* | scripts/run-demo.sh*)
            # Where the repository and this folder lie is no part of the record.
            echo "\$ $example" >>"$work/.output"
            python3 -c 'import sys; t = open(sys.argv[1]).read(); print(t.replace(sys.argv[2], "<repository>").replace(sys.argv[3], "<here>"), end="")' \
                "$work/.out" "$root" "$work" >>"$work/.output"
            ;;
    esac
    while IFS= read -r file; do
        case $file in ./.out|./.err) continue ;; esac
        if check_file "$file"; then
            echo "  wrote $file"
            digest_file "$file" >>"$work/.files"
        else
            failed=$((failed + 1))
        fi
    done < <(find . -path ./home -prune -o -type f -newer "$work/.before" ! -name '.*' -print | sort)
done

if [ "$record" -eq 1 ]; then
    if [ "$failed" -ne 0 ]; then
        echo "${#examples[@]} examples, $failed failed: nothing recorded" >&2
        exit 1
    fi
    mkdir -p "$records"
    cp "$work/.files" "$records/files.txt"
    cp "$work/.output" "$records/output.txt"
    echo "recorded tests/data/readme-examples/files.txt and output.txt"
    exit 0
fi

for kind in files output; do
    if ! diff -u --label "recorded $kind.txt" --label "written now" "$records/$kind.txt" "$work/.$kind"; then
        echo "check-readme-examples: the examples' $kind differ from tests/data/readme-examples/$kind.txt" \
            "(scripts/check-readme-examples.sh --record records them after a wanted change)" >&2
        failed=$((failed + 1))
    fi
done
echo "${#examples[@]} examples, $failed failed"
[ "$failed" -eq 0 ]
