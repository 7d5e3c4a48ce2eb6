#!/usr/bin/env python3
"""Draws the example files into examples/: a transparent logo, a
photograph-like picture with a selection mask, and the environment and
texture pictures of the shipped looks (in "environments and textures").
Deterministic, Python's standard library only:

    scripts/make-examples.py

The looks' preset files are written afterwards by the program itself:
    build/tools/lustrata looks --write-presets
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "examples")
PICTURES = os.path.join(OUT, "environments and textures")


class Random:
    """A small linear congruential generator, the same on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(len(a)))


def write_png(path, width, height, channels, rows):
    """rows: list of bytes objects, one per row, channels bytes per pixel."""
    colour = {1: 0, 3: 2, 4: 6}[channels]
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def write_bmp(path, width, height, pixel):
    """A 24-bit Windows bitmap, bottom-up; pixel(x, y) gives (r, g, b)."""
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((clamp(b), clamp(g), clamp(r)))
        row += b"\0" * (row_bytes - width * 3)
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_grey_bmp(path, width, height, value):
    """An 8-bit Windows bitmap with a grey palette; value(x, y) gives 0..255."""
    row_bytes = (width + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(clamp(value(x, y)) for x in range(width))
        row += b"\0" * (row_bytes - width)
        data += row
    palette = b"".join(bytes((k, k, k, 0)) for k in range(256))
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 256)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


# ---- The logo: a bold geometric word on transparency ----------------------


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def arc_distance(px, py, cx, cy, r, gap_from, gap_to):
    """Distance to a circle of radius r that leaves out the angles
    gap_from..gap_to (degrees, counter-clockwise, y up)."""
    angle = math.degrees(math.atan2(cy - py, px - cx)) % 360
    if not (gap_from <= angle <= gap_to):
        return abs(math.hypot(px - cx, py - cy) - r)
    ends = [(cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))) for a in (gap_from, gap_to)]
    return min(math.hypot(px - ex, py - ey) for ex, ey in ends)


def make_logo():
    width, height = 720, 200
    size, stroke = 124.0, 30.0  # letter height and stroke width
    half = stroke / 2
    top = (height - size) / 2 + half
    bottom = top + size - stroke
    r = (bottom - top) / 2
    cy = (top + bottom) / 2
    # Letter shapes as distance functions; x positions of their left edges.
    gap = 22
    x = (width - (2 * (2 * r + stroke) + (0.62 * size + stroke) + (1.3 * size + stroke) + 3 * gap)) / 2
    shapes = []
    gx = x + half + r
    shapes.append(lambda px, py, c=gx: min(arc_distance(px, py, c, cy, r, 8, 52),
                                          segment_distance(px, py, c + 0.12 * r, cy + 0.08 * r, c + r, cy + 0.08 * r)))
    x += 2 * r + stroke + gap
    lx = x + half
    shapes.append(lambda px, py, a=lx: min(segment_distance(px, py, a, top, a, bottom),
                                          segment_distance(px, py, a, bottom, a + 0.62 * size, bottom)))
    x += 0.62 * size + stroke + gap
    ox = x + half + r
    shapes.append(lambda px, py, c=ox: abs(math.hypot(px - c, py - cy) - r))
    x += 2 * r + stroke + gap
    wx = x + half
    w = 1.3 * size
    points = [(wx, top), (wx + 0.25 * w, bottom), (wx + 0.5 * w, top + 0.3 * size), (wx + 0.75 * w, bottom),
              (wx + w, top)]
    shapes.append(lambda px, py: min(segment_distance(px, py, *points[k], *points[k + 1]) for k in range(4)))
    rows = []
    for y in range(height):
        row = bytearray()
        for xx in range(width):
            px, py = xx + 0.5, y + 0.5
            d = min(shape(px, py) for shape in shapes)
            cover = half - d + 0.5
            cover = 0.0 if cover < 0 else 1.0 if cover > 1 else cover
            # A slate-blue ink; the filter shades it, the alpha selects it.
            r_, g_, b_ = mix((84, 110, 156), (44, 60, 98), y / float(height))
            row += bytes((clamp(r_), clamp(g_), clamp(b_), clamp(cover * 255)))
        rows.append(row)
    write_png(os.path.join(OUT, "logo.png"), width, height, 4, rows)


# ---- The photograph: a lake at dusk, with an oval selection ---------------


def make_photo():
    width, height = 640, 400
    rnd = Random(7)
    grain = [rnd.next() - 0.5 for _ in range(width * height)]
    horizon = height * 0.58
    rows = []
    mask_rows = []
    for y in range(height):
        row = bytearray()
        mask = bytearray()
        for x in range(width):
            if y < horizon:
                t = y / horizon
                c = mix((38, 70, 140), (250, 180, 120), t ** 1.6)
                d = math.hypot(x - width * 0.68, y - horizon * 0.82)
                c = mix(c, (255, 235, 190), max(0.0, 1.0 - d / 46.0))  # the sun
            else:
                t = (y - horizon) / (height - horizon)
                c = mix((150, 110, 100), (20, 40, 60), t ** 0.7)
                ripple = math.sin(x * 0.09 + y * 0.6) * math.sin(y * 0.35) * 12 * (1 - t)
                c = tuple(v + ripple for v in c)
            hill = horizon - 40 * math.sin(x / width * math.pi * 1.3 + 0.4) - 18 * math.sin(x * 0.031)
            if horizon - 70 < y < horizon and y > hill:
                c = mix(c, (40, 48, 50), 0.85)
            n = grain[y * width + x] * 10
            row += bytes(clamp(v + n) for v in c)
            # An oval selection with a soft edge around the middle.
            e = math.hypot((x - width / 2) / 220.0, (y - height / 2) / 130.0)
            mask.append(clamp((1.0 - e) * 40 * 255))
        rows.append(row)
        mask_rows.append(mask)
    write_png(os.path.join(OUT, "photo.png"), width, height, 3, rows)
    write_png(os.path.join(OUT, "photo-mask.png"), width, height, 1, mask_rows)
    # The same photograph with its selection as alpha, as an editor exports
    # a cut-out: the command line takes the alpha as the selection.
    cutout = [bytes(v for x in range(width) for v in (row[3 * x], row[3 * x + 1], row[3 * x + 2], mask[x]))
              for row, mask in zip(rows, mask_rows)]
    write_png(os.path.join(OUT, "photo-cutout.png"), width, height, 4, cutout)


# ---- Environment pictures: 64 x 64, the size the module reads -------------

ENV = 64


def sky_floor(top, horizon, floor_near, floor_far, horizon_row=0.55, glow=(255, 255, 255), glow_width=0.06):
    """A sky from top to a bright horizon line, and a floor below it."""

    def pixel(x, y):
        v = (y + 0.5) / ENV
        if v < horizon_row:
            c = mix(top, horizon, (v / horizon_row) ** 1.8)
        else:
            c = mix(floor_far, floor_near, ((v - horizon_row) / (1 - horizon_row)) ** 0.8)
        d = abs(v - horizon_row) / glow_width
        if d < 1:
            c = mix(c, glow, (1 - d) ** 2)
        return c

    return pixel


def studio(x, y):
    # A photographer's studio: soft boxes on a dark ceiling, a bright
    # horizon and a dark floor: what chrome needs to read as chrome.
    c = sky_floor((30, 34, 44), (200, 214, 232), (10, 10, 12), (70, 72, 78))(x, y)
    # Dark stands between the lights give the sides their contrast.
    u = (x + 0.5) / ENV
    c = mix(c, (6, 6, 8), 0.8 * max(0.0, 1 - abs(abs(u - 0.5) - 0.22) * 9) ** 1.5)
    for bx in (4, 32, 60):
        if abs(x - bx) < 5 and 6 < y < 26:
            c = mix(c, (255, 255, 255), 0.9)
    return c


def tinted(base, tint):
    def pixel(x, y):
        c = base(x, y)
        lum = (c[0] * 0.3 + c[1] * 0.59 + c[2] * 0.11) / 255.0
        return tuple(255 * (lum ** 0.9) * t / 255.0 * 1.15 for t in tint)

    return pixel


def neon(x, y):
    # Light itself: what a tube reflects is its own glow, so that it shines
    # over black as over white. A white-hot core (the crown of the tube
    # faces the centre) runs out through magenta into violet at the rim,
    # with a cool cyan fringe towards the lower right where light 2 comes from.
    u, v = (x + 0.5) / ENV - 0.5, (y + 0.5) / ENV - 0.5
    d = min(1.0, math.hypot(u, v) * 2)
    c = mix((255, 236, 252), (255, 40, 190), min(1.0, d / 0.45) ** 0.8)
    c = mix(c, (110, 10, 150), max(0.0, (d - 0.45) / 0.55) ** 1.2)
    fringe = max(0.0, (u + v - 0.3) * 2.5) * max(0.0, (d - 0.7) / 0.3)
    return mix(c, (40, 220, 255), min(1.0, fringe) ** 1.5)


def jelly(x, y):
    c = sky_floor((120, 10, 40), (255, 190, 210), (60, 0, 20), (200, 40, 90))(x, y)
    return c


def make_pictures():
    os.makedirs(PICTURES, exist_ok=True)
    environments = {
        "studio": studio,
        "gold": tinted(studio, (255, 196, 80)),
        "silver": sky_floor((120, 130, 150), (235, 238, 242), (60, 62, 66), (150, 152, 158)),
        "copper": tinted(studio, (255, 140, 90)),
        "bronze": tinted(studio, (200, 140, 80)),
        "sky": sky_floor((90, 150, 230), (235, 245, 255), (120, 140, 110), (190, 200, 190)),
        "ice": sky_floor((120, 190, 235), (245, 252, 255), (40, 90, 130), (170, 215, 240)),
        "steel": sky_floor((70, 78, 90), (210, 216, 224), (30, 32, 36), (120, 124, 130), glow_width=0.12),
        "jelly": jelly,
        "ivory": lambda x, y: mix((255, 253, 248), (150, 146, 138), ((y + 0.5) / ENV) ** 1.3),
        "neon": neon,
    }
    for name, pixel in environments.items():
        write_bmp(os.path.join(PICTURES, name + ".bmp"), ENV, ENV, pixel)

    # Textures: 256 x 256 grey, the size of the texture canvas.
    rnd = Random(11)
    streaks = [rnd.next() for _ in range(256)]
    fine = [rnd.next() for _ in range(256 * 256)]

    def brushed(x, y):
        # Long horizontal streaks: each row its own brightness, varied along it.
        v = 110 + 90 * streaks[y] + 30 * (fine[y * 256 + x] - 0.5) + 12 * math.sin(x * 0.05 + streaks[y] * 6)
        return v

    rnd = Random(23)
    fibres = [[0.0] * 256 for _ in range(256)]
    for _ in range(900):
        x0, y0 = rnd.next() * 256, rnd.next() * 256
        angle = rnd.next() * math.pi
        length = 6 + rnd.next() * 20
        for k in range(int(length)):
            fx = int(x0 + math.cos(angle) * k) % 256
            fy = int(y0 + math.sin(angle) * k) % 256
            fibres[fy][fx] += 0.5

    def paper(x, y):
        return 150 + 40 * (fine[y * 256 + x] - 0.5) + 40 * min(1.0, fibres[y][x])

    write_grey_bmp(os.path.join(PICTURES, "brushed.bmp"), 256, 256, brushed)
    write_grey_bmp(os.path.join(PICTURES, "paper.bmp"), 256, 256, paper)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    make_pictures()
    make_photo()
    make_logo()
    print("wrote", OUT)
