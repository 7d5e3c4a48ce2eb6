#!/usr/bin/env python3
# Writes the hostile and unusual image files the command-line tests run
# through the program. Each is small; run from anywhere:
#   python3 tests/data/hostile/make-hostile.py
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "..", "..", "..", "fuzz", "corpus", "pictures")


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows=None, colour=0, depth=8):
    head = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
    if rows is None:
        return head
    return head + png_chunk(b"IDAT", zlib.compress(rows)) + png_chunk(b"IEND", b"")


# The palette of the bitmaps: index i is (i * 40, 255 - i * 30, i * 17).
palette = [(i * 40 % 256, (255 - i * 30) % 256, i * 17 % 256) for i in range(16)]
W, H = 6, 4
indices = [[(x + 2 * y) % 7 for x in range(W)] for y in range(H)]  # rows top to bottom


def bmp(bits, compression, rows_bytes, height_sign=1, width=W, height=H, claimed_size=None):
    table = b"".join(bytes([b, g, r, 0]) for r, g, b in palette[: 1 << bits])
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * height_sign, 1, bits, compression, len(rows_bytes),
                       2835, 2835, 1 << bits, 0)
    size = claimed_size if claimed_size is not None else offset + len(rows_bytes)
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + info + table + rows_bytes


def packed_row(row, bits):
    if bits == 8:
        data = bytes(row)
    else:
        data = bytes((row[i] << 4) | (row[i + 1] if i + 1 < len(row) else 0) for i in range(0, len(row), 2))
    return data + b"\0" * ((-len(data)) % 4)


def rle8(rows_bottom_up):
    out = b""
    for row in rows_bottom_up:
        # An encoded run of the first two pixels, then the rest absolute.
        out += bytes([2, row[0]]) if row[0] == row[1] else bytes([1, row[0], 1, row[1]])
        rest = row[2:]
        out += bytes([0, len(rest)]) + bytes(rest) + (b"\0" if len(rest) % 2 else b"")
        out += b"\0\0"
    return out + b"\0\1"


def rle4(rows_bottom_up):
    out = b""
    for row in rows_bottom_up:
        out += bytes([2, (row[0] << 4) | row[1]])  # a run of two alternating nibbles
        rest = row[2:]
        packed = bytes((rest[i] << 4) | (rest[i + 1] if i + 1 < len(rest) else 0) for i in range(0, len(rest), 2))
        out += bytes([0, len(rest)]) + packed + (b"\0" if len(packed) % 2 else b"")
        out += b"\0\0"
    return out + b"\0\1"


bottom_up = list(reversed(indices))
write("pattern8.bmp", bmp(8, 0, b"".join(packed_row(r, 8) for r in bottom_up)))
write("topdown8.bmp", bmp(8, 0, b"".join(packed_row(r, 8) for r in indices), height_sign=-1))
write("rle8.bmp", bmp(8, 1, rle8(bottom_up)))
write("pattern4.bmp", bmp(4, 0, b"".join(packed_row(r, 4) for r in bottom_up)))
write("rle4.bmp", bmp(4, 2, rle4(bottom_up)))

# A bitmap of 1,142 bytes that claims 20000 x 20000 pixels, as plain rows
# and as run lengths.
write("claims-20000.bmp", bmp(24, 0, b"\x80" * 1088, width=20000, height=20000)[:1142])
write("claims-20000-rle.bmp", bmp(8, 1, b"\0\0" * 200 + b"\0\1", width=20000, height=20000))

# Truncated files: a bitmap and TGA files cut inside their pixels.
write("truncated.bmp", bmp(8, 0, b"".join(packed_row(r, 8) for r in bottom_up))[:-10])
tga_head = bytes([0, 0, 2]) + b"\0" * 9 + struct.pack("<HHBB", 8, 8, 24, 0x20)
write("truncated.tga", tga_head + bytes(range(8 * 8 * 3))[:100])
rle_head = bytes([0, 0, 10]) + b"\0" * 9 + struct.pack("<HHBB", 8, 8, 24, 0x20)
write("truncated-rle.tga", rle_head + bytes([0x80 | 9, 10, 20, 30, 0x7F]) + bytes(30))

# A JPEG whose Huffman table declares more than 256 symbols.
jpeg = bytearray(open(os.path.join(corpus, "small.jpg"), "rb").read())
dht = jpeg.index(b"\xff\xc4")
for k in range(16):
    jpeg[dht + 5 + k] = 40  # 640 symbols
write("huffman-overflow.jpg", bytes(jpeg))
write("truncated.jpg", bytes(jpeg[: dht]) + open(os.path.join(corpus, "small.jpg"), "rb").read()[dht:][:200])

# A PNG with a damaged pixel chunk, and one whose side is past the limit.
good = png(4, 3, b"".join(b"\0" + bytes(range(y, y + 4)) for y in range(3)))
damaged = bytearray(good)
damaged[good.index(b"IDAT") + 6] ^= 0x55
write("damaged.png", bytes(damaged))
write("side-30001.png", png(30001, 2))
write("side-32767.png", png(7, 32767))

# An HDR (Radiance) picture named .png: not a format that is read.
hdr = b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4 +X 4\n"
write("radiance.png", hdr + bytes([2, 2, 0, 4]) + b"\x80" * (150 - len(hdr) - 4))

# A 16-bit greyscale PNM of 6 x 5 samples, v * 257 for v = 0, 8, 16, ...
write("mask16.pgm", b"P5 6 5 65535\n" + b"".join(struct.pack(">H", (i * 8) * 257) for i in range(30)))

# A TIFF of 300 bytes whose header claims 30000 x 30000 uncompressed pixels.
tags = [(256, 4, 30000), (257, 4, 30000), (258, 3, 8), (259, 3, 1), (262, 3, 1), (273, 4, 200), (277, 3, 1),
        (278, 4, 30000), (279, 4, 100)]
ifd = struct.pack("<H", len(tags)) + b"".join(struct.pack("<HHII", t, kind, 1, v) for t, kind, v in tags) + b"\0" * 4
tiff = b"II*\0" + struct.pack("<I", 8) + ifd
write("claims-30000.tif", tiff + b"\0" * (300 - len(tiff)))
