#!/usr/bin/env python3
"""Writes the gallery's input pictures into the folder given, from the
example files (examples/, made by scripts/make-examples.py, which writes
unfiltered PNG rows): the logo's selection as a mask, a light and a dark
ground for lettering, a large rounded shape over the photograph enlarged
one and a half times, and a flat square for the textures. Deterministic,
Python's standard library only:

    scripts/make-gallery-inputs.py FOLDER
"""
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")


def read_png(path):
    """(width, height, channels, rows) of a PNG whose rows are unfiltered."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    channels = {0: 1, 2: 3, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels + 1
    rows = []
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if row[0] != 0:
            sys.exit(f"{path}: filtered rows; run scripts/make-examples.py")
        rows.append(row[1:])
    return width, height, channels, rows


def write_png(path, width, height, channels, rows):
    colour = {1: 0, 3: 2, 4: 6}[channels]
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def rounded_box(width, height, inset, corner, x, y):
    """Coverage 0..255 of a rounded rectangle inset from the border."""
    cx = min(max(x + 0.5, inset + corner), width - inset - corner)
    cy = min(max(y + 0.5, inset + corner), height - inset - corner)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5 - corner
    return max(0, min(255, int((0.5 - d) * 255 + 0.5)))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-gallery-inputs.py FOLDER")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    w, h, n, rows = read_png(os.path.join(EXAMPLES, "logo.png"))
    write_png(os.path.join(out, "logo-mask.png"), w, h, 1, [row[3::4] for row in rows])
    for name, colour in (("ground-light", (242, 239, 232)), ("ground-dark", (28, 33, 48))):
        write_png(os.path.join(out, name + ".png"), w, h, 3, [bytes(colour) * w for _ in range(h)])

    pw, ph, pn, photo = read_png(os.path.join(EXAMPLES, "photo.png"))
    bw, bh = pw * 3 // 2, ph * 3 // 2
    big = []
    for y in range(bh):
        src = photo[y * 2 // 3]
        big.append(b"".join(src[(x * 2 // 3) * 3:(x * 2 // 3) * 3 + 3] for x in range(bw)))
    write_png(os.path.join(out, "large.png"), bw, bh, 3, big)
    write_png(os.path.join(out, "large-mask.png"), bw, bh, 1,
              [bytes(rounded_box(bw, bh, 90, 70, x, y) for x in range(bw)) for y in range(bh)])

    side = 200
    write_png(os.path.join(out, "square.png"), side, side, 3, [bytes((150, 150, 150)) * side for _ in range(side)])
    write_png(os.path.join(out, "square-mask.png"), side, side, 1,
              [bytes(rounded_box(side, side, 8, 14, x, y) for x in range(side)) for y in range(side)])


if __name__ == "__main__":
    main()
