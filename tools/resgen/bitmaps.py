"""Pixel images and the Windows file formats the resources are written in.

Image holds rows of (r, g, b) tuples or grey values; dib/bmp_file write it as
a device-independent bitmap, icon_file and cursor_file write icons with an
AND mask and monochrome cursors, png_file writes a picture for the documents.
Only the standard library is used, so every machine writes the same bytes.
"""

import struct
import zlib


class Image:
    """Pixels as (r, g, b) tuples, or grey values when grey is set."""

    def __init__(self, width, height, fill, grey=False):
        self.width = width
        self.height = height
        self.grey = grey
        self.pixels = [[fill] * width for _ in range(height)]

    def set(self, x, y, value):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = value

    def get(self, x, y):
        return self.pixels[y][x]


def clamp(value):
    return max(0, min(255, int(round(value))))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def dib(image):
    """BITMAPINFOHEADER, colour table (8-bit), rows bottom to top."""
    bits = 8 if image.grey else 24
    row_bytes = (image.width * bits // 8 + 3) & ~3
    rows = []
    for y in range(image.height - 1, -1, -1):
        row = bytearray()
        for x in range(image.width):
            p = image.get(x, y)
            if image.grey:
                row.append(p)
            else:
                row += bytes((p[2], p[1], p[0]))
        row += b"\0" * (row_bytes - len(row))
        rows.append(bytes(row))
    colours = 256 if image.grey else 0
    header = struct.pack("<IiiHHIIiiII", 40, image.width, image.height, 1, bits, 0,
                         row_bytes * image.height, 2835, 2835, colours, 0)
    table = b"".join(bytes((i, i, i, 0)) for i in range(colours))
    return header + table + b"".join(rows)


def bmp_file(image):
    info = dib(image)
    colours = 256 if image.grey else 0
    offset = 14 + 40 + 4 * colours
    return struct.pack("<2sIHHI", b"BM", 14 + len(info), 0, 0, offset) + info


# A 5 x 7 pixel font for the words of the about box.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    " ": ["00000"] * 7,
}


def text_width(text, scale):
    return (len(text) * 6 - 1) * scale


def draw_text(image, text, left, top, scale, colour_at):
    """colour_at(u, v) gives the colour at (0..1, 0..1) inside the glyph box."""
    height = 7 * scale
    for index, ch in enumerate(text):
        glyph = FONT[ch]
        for gy in range(7):
            for gx in range(5):
                if glyph[gy][gx] != "1":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        x = left + (index * 6 + gx) * scale + sx
                        y = top + gy * scale + sy
                        image.set(x, y, colour_at((x - left) / max(1, text_width(text, scale)),
                                                  (y - top) / max(1, height - 1)))


def centred_text(image, text, top, scale, colour_at):
    draw_text(image, text, (image.width - text_width(text, scale)) // 2, top, scale, colour_at)


def _icon_image(pixels):
    """One icon image from rows of (r, g, b, a): 32-bit colour and an AND mask
    that is set wherever alpha is 0."""
    size = len(pixels)
    mask_bytes = (size + 31) // 32 * 4
    xor_rows = []
    and_rows = []
    for y in range(size - 1, -1, -1):
        xor_rows.append(b"".join(bytes((p[2], p[1], p[0], p[3])) for p in pixels[y]))
        mask = 0
        for x in range(size):
            if pixels[y][x][3] == 0:
                mask |= 1 << (mask_bytes * 8 - 1 - x)
        and_rows.append(mask.to_bytes(mask_bytes, "big"))
    image = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                        size * size * 4 + size * mask_bytes, 0, 0, 0, 0)
    return image + b"".join(xor_rows) + b"".join(and_rows)


def _directory(kind, images, hot_spots=None):
    """An .ico (kind 1) or .cur (kind 2) holding images, (size, bytes) each."""
    header = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for index, (size, data) in enumerate(images):
        if kind == 1:
            entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        else:
            hot_x, hot_y = hot_spots[index]
            entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, hot_x, hot_y, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in images)


def icon_file(pixels):
    """A one-image .ico from rows of (r, g, b, a)."""
    return icon_file_sizes([pixels])


def icon_file_sizes(images):
    """An .ico holding one image for each of the square pixel grids given."""
    return _directory(1, [(len(p), _icon_image(p)) for p in images])


def _cursor_image(rows):
    size = len(rows)
    row_bytes = (size + 31) // 32 * 4
    xor_rows = []
    and_rows = []
    for y in range(size - 1, -1, -1):
        xor_bits = 0
        and_bits = 0
        for x, ch in enumerate(rows[y]):
            bit = 1 << (row_bytes * 8 - 1 - x)
            if ch == "o":
                xor_bits |= bit
            elif ch != "#":
                and_bits |= bit
        xor_rows.append(xor_bits.to_bytes(row_bytes, "big"))
        and_rows.append(and_bits.to_bytes(row_bytes, "big"))
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, size * row_bytes * 2, 0, 0, 2, 0)
    return image + palette + b"".join(xor_rows) + b"".join(and_rows)


def cursor_file(rows, hot_x, hot_y):
    """A 32 x 32 monochrome .cur from 32 strings: "#" black, "o" white, other
    characters transparent (AND bit set, XOR bit clear)."""
    assert len(rows) == 32 and all(len(row) == 32 for row in rows)
    return cursor_file_sizes([(rows, hot_x, hot_y)])


def cursor_file_sizes(images):
    """A monochrome .cur holding one image for each (square rows, hot x, hot y)."""
    for rows, _, _ in images:
        assert all(len(row) == len(rows) for row in rows)
    return _directory(2, [(len(rows), _cursor_image(rows)) for rows, _, _ in images],
                      [(hx, hy) for _, hx, hy in images])


def png_file(image):
    """An 8-bit RGB PNG of a colour image."""
    raw = bytearray()
    for y in range(image.height):
        raw.append(0)
        for x in range(image.width):
            raw += bytes(image.get(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
