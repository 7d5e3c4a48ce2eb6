#!/usr/bin/env python3
"""Writes the module's binary resources into a build directory.

    resgen.py --out DIR --arch {x86,x64}

DIR receives:
  pipl.bin                  the PiPL property list (resource PiPL 16000)
  bitmap126.bmp ... 144     the pictures of the about box
  bitmap204/206/207.bmp     the built-in environment and texture pictures
  icon148.ico               the alert icon of the message dialogs
  bitmap239.bmp and others  the main dialog's art (tools/resgen/dialog_art.py):
                            face, slider tracks, thumb, toggles, light pads,
                            decorations and button pictures
  icon122.ico               the light pads' knob
  cursor107/108.cur         the closed and open hand
  builtin_picture_data.h    the built-in pictures as C++ arrays (native build)

Everything is drawn procedurally and deterministically: the same inputs give
the same bytes on every machine. Only the standard library is used.
"""

import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from bitmaps import Image, bmp_file, centred_text, clamp, dib, draw_text, icon_file, mix, smoothstep, text_width  # noqa: E402
import dialog_art  # noqa: E402

# ---------------------------------------------------------------------------
# PiPL


def fourcc(code):
    """A four-character code as the 32-bit integer of the code as written."""
    assert len(code) == 4
    return struct.unpack(">I", code.encode("ascii"))[0]


def pascal(text):
    data = text.encode("ascii")
    assert len(data) < 256
    return bytes([len(data)]) + data


def cstring(text):
    return text.encode("ascii") + b"\0"


def pipl_property(key, data):
    """One property: vendor, key, id, length, data. The stored length counts
    the zero padding to a multiple of four, as hosts step from one property
    to the next by it."""
    padded = data + b"\0" * (-len(data) % 4)
    return struct.pack("<IIiI", fourcc("8BIM"), fourcc(key), 0, len(padded)) + padded


# Filter case handling values of the interface.
HANDLING_CANT_FILTER = 0
HANDLING_STRAIGHT_DATA = 1


def filter_case_info():
    filterable = struct.pack("<BBBB", HANDLING_STRAIGHT_DATA, HANDLING_STRAIGHT_DATA, 0, 0)
    not_filterable = struct.pack("<BBBB", HANDLING_CANT_FILTER, HANDLING_CANT_FILTER, 0, 0)
    # Flat image without and with selection, floating selection; layer with
    # editable transparency without and with selection; layer with protected
    # transparency without and with selection.
    return filterable * 3 + not_filterable * 2 + filterable * 2


def mode_bits(*modes):
    bits = 0
    for mode in modes:
        bits |= 0x8000 >> mode
    return bits


MODE_GREYSCALE = 1
MODE_RGB = 3


def pipl(arch):
    entry_key = "wx86" if arch == "x86" else "8664"
    properties = [
        pipl_property("kind", struct.pack("<I", fourcc("8BFM"))),
        pipl_property("name", pascal("Lustrata...")),
        pipl_property("catg", pascal("Tarnwick")),
        pipl_property("vers", struct.pack("<I", (4 << 16) | 0)),
        pipl_property(entry_key, cstring("ENTRYPOINT")),
        pipl_property("mode", struct.pack("<H", mode_bits(MODE_GREYSCALE, MODE_RGB))),
        pipl_property("fici", filter_case_info()),
    ]
    return struct.pack("<hiI", 1, 0, len(properties)) + b"".join(properties)


# ---------------------------------------------------------------------------
# Pictures


WHITE = (255, 255, 255)


def chrome(u, v):
    """A chrome band: bright sky above the middle, a dark horizon, warm below."""
    if v < 0.5:
        return mix((96, 128, 176), (236, 244, 255), v / 0.5)
    return mix((40, 36, 48), (210, 180, 140), (v - 0.5) / 0.5)


def word_bitmap():
    """Bitmap 126: the word Lustrata in chrome letters with a soft shadow."""
    image = Image(172, 89, WHITE)
    scale = 3
    top = (image.height - 7 * scale) // 2 - 4
    left = (image.width - text_width("LUSTRATA", scale)) // 2
    draw_text(image, "LUSTRATA", left + 3, top + 3, scale, lambda u, v: (200, 200, 208))
    draw_text(image, "LUSTRATA", left, top, scale, chrome)
    for x in range(left, left + text_width("LUSTRATA", scale)):
        t = (x - left) / text_width("LUSTRATA", scale)
        image.set(x, top + 7 * scale + 10, mix((120, 140, 180), (200, 160, 90), t))
    return image


def version_bitmap():
    """Bitmap 127: the version line."""
    image = Image(110, 15, WHITE)
    centred_text(image, "VERSION 4.0", 4, 1, lambda u, v: (0, 0, 0))
    return image


def panel_bitmap():
    """Bitmap 131: a bevelled chrome panel naming the maker."""
    width, height = 262, 153
    image = Image(width, height, WHITE)
    inset, bevel, corner = 6, 10, 18
    for y in range(height):
        for x in range(width):
            # Distance inside a rounded rectangle.
            dx = max(inset + corner - x, x - (width - 1 - inset - corner), 0)
            dy = max(inset + corner - y, y - (height - 1 - inset - corner), 0)
            inside = corner - math.hypot(dx, dy)
            if inside < 0:
                continue
            depth = min(1.0, inside / bevel)
            base = mix((70, 84, 110), (190, 200, 220), y / height)
            if depth < 1.0:
                # The bevel faces: lit from the upper left.
                nx = -1.0 if x < width / 2 else 1.0
                ny = -1.0 if y < height / 2 else 1.0
                near_x = min(x - inset, width - 1 - inset - x)
                near_y = min(y - inset, height - 1 - inset - y)
                light = -(nx if near_x < near_y else 0) - (ny if near_y <= near_x else 0)
                shade = 0.5 + 0.45 * light * (1.0 - depth)
                base = mix((20, 24, 40), (250, 252, 255), shade)
            image.set(x, y, base)
    centred_text(image, "BEVEL AND CHROME", 44, 2, lambda u, v: mix((255, 255, 255), (210, 220, 240), v))
    centred_text(image, "TARNWICK", 86, 3, chrome)
    return image


def sphere_bitmap():
    """Bitmap 144: a small lit sphere on white."""
    image = Image(16, 16, WHITE)
    for y in range(16):
        for x in range(16):
            dx, dy = (x - 7.5) / 7.0, (y - 7.5) / 7.0
            r2 = dx * dx + dy * dy
            if r2 > 1.0:
                continue
            dz = math.sqrt(1.0 - r2)
            diffuse = max(0.0, (-dx - dy + dz) / math.sqrt(3.0))
            highlight = diffuse ** 12
            image.set(x, y, mix(mix((40, 50, 90), (150, 170, 220), diffuse), WHITE, highlight))
    return image


def landscape_picture():
    """Picture 204: a soft landscape, light sky, a green band, brown ground."""
    image = Image(64, 64, WHITE)
    for y in range(64):
        for x in range(64):
            horizon = 34 + 2.0 * math.sin(x * 0.11) + 1.2 * math.sin(x * 0.29 + 1.0)
            ground_line = 44 + 1.5 * math.sin(x * 0.07 + 2.0)
            sky = mix((170, 205, 245), (232, 242, 252), y / horizon)
            green = mix((96, 170, 80), (60, 130, 56), (y - horizon) / 10.0)
            brown = mix((140, 100, 60), (96, 66, 40), (y - ground_line) / 20.0)
            colour = mix(sky, green, smoothstep(horizon - 1.5, horizon + 1.5, y))
            colour = mix(colour, brown, smoothstep(ground_line - 2.0, ground_line + 2.0, y))
            image.set(x, y, colour)
    return image


def gradient_picture():
    """Picture 206: a plain radial gradient."""
    image = Image(128, 128, WHITE)
    for y in range(128):
        for x in range(128):
            t = math.hypot(x - 48, y - 40) / 120.0
            image.set(x, y, mix((230, 232, 240), (60, 64, 80), t))
    return image


class Lcg:
    """A small linear congruential generator, so the branches never change."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF


def branches_picture():
    """Picture 207: bare branches against a pale sky, in grey."""
    size = 256
    image = Image(size, size, 0, grey=True)
    for y in range(size):
        for x in range(size):
            image.set(x, y, clamp(236 - 40 * y / size + 6 * math.sin(x * 0.05)))
    rng = Lcg(20240607)

    def disc(cx, cy, radius, value):
        r = int(math.ceil(radius))
        for y in range(int(cy) - r, int(cy) + r + 1):
            for x in range(int(cx) - r, int(cx) + r + 1):
                if 0 <= x < size and 0 <= y < size:
                    d = math.hypot(x - cx, y - cy)
                    if d <= radius:
                        image.set(x, y, min(image.get(x, y), value))
                    elif d <= radius + 1:
                        edge = clamp(value + (image.get(x, y) - value) * (d - radius))
                        image.set(x, y, min(image.get(x, y), edge))

    def branch(x, y, angle, length, thickness, depth):
        steps = max(1, int(length))
        dx, dy = math.cos(angle), -math.sin(angle)
        for i in range(steps + 1):
            t = i / steps
            bend = 0.08 * math.sin(t * 3.0 + depth)
            px = x + (dx * math.cos(bend) - dy * math.sin(bend)) * length * t
            py = y + (dy * math.cos(bend) + dx * math.sin(bend)) * length * t
            disc(px, py, thickness * (1.0 - 0.35 * t), 40 + 6 * (8 - depth))
        end_x, end_y = x + dx * length, y + dy * length
        if depth == 0 or thickness < 0.4:
            return
        children = 2 if rng.next() < 0.7 else 3
        for c in range(children):
            spread = (c - (children - 1) / 2.0) * (0.5 + 0.3 * rng.next())
            branch(end_x, end_y, angle + spread + 0.2 * (rng.next() - 0.5),
                   length * (0.62 + 0.18 * rng.next()), thickness * 0.68, depth - 1)

    branch(128, 256, math.pi / 2, 70, 7.0, 7)
    branch(40, 256, math.pi / 2 + 0.25, 40, 3.5, 5)
    branch(220, 256, math.pi / 2 - 0.3, 45, 3.5, 5)
    return image


# ---------------------------------------------------------------------------
# Icon


def alert_icon():
    """A 32 x 32 icon: a yellow warning triangle with an exclamation mark."""
    size = 32
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            # Triangle with its apex at the top middle.
            top, bottom = 2, 29
            if y < top or y > bottom:
                continue
            half = (y - top) * 15.0 / (bottom - top)
            d = half - abs(x + 0.5 - 16)
            if d < 0:
                continue
            if d < 1.6 or y >= bottom - 1:
                colour = (0, 0, 0)
            else:
                colour = mix((255, 236, 90), (240, 180, 0), (y - top) / (bottom - top))
            pixels[y][x] = colour + (255,)
    for y in list(range(11, 22)) + [24, 25, 26]:
        for x in (15, 16):
            pixels[y][x] = (0, 0, 0, 255)
    return icon_file(pixels)


# ---------------------------------------------------------------------------
# Output


def c_array(name, data):
    lines = ["static const uint8_t %s[%d] = {" % (name, len(data))]
    for i in range(0, len(data), 20):
        lines.append("    " + ", ".join(str(b) for b in data[i:i + 20]) + ",")
    lines.append("};")
    return "\n".join(lines)


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def write_mockup(folder, dialog_bitmaps, builtin):
    import mockup
    from bitmaps import png_file

    os.makedirs(folder, exist_ok=True)
    texture = Image(64, 64, WHITE)
    for y in range(64):
        for x in range(64):
            g = builtin[207].get(x + 96, y + 120)
            texture.set(x, y, (g, g, g))
    image, texts = mockup.mockup(dialog_bitmaps, builtin[204], texture)
    write(os.path.join(folder, "face.png"), png_file(image))
    write(os.path.join(folder, "sheet.png"), png_file(mockup.sheet(dialog_bitmaps)))
    lines = ["%s\t%d\t%d\t#%02x%02x%02x\t%s" % (g, x, y, c[0], c[1], c[2], t) for g, x, y, c, t in texts]
    write(os.path.join(folder, "texts.tsv"), ("\n".join(lines) + "\n").encode("ascii"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--arch", choices=("x86", "x64"), default="x86")
    parser.add_argument("--mockup", metavar="DIR",
                        help="also write a mock-up of the dialog's face (PNG and its texts) into DIR")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    write(os.path.join(args.out, "pipl.bin"), pipl(args.arch))
    about = {126: word_bitmap(), 127: version_bitmap(), 131: panel_bitmap(), 144: sphere_bitmap()}
    builtin = {204: landscape_picture(), 206: gradient_picture(), 207: branches_picture()}
    for number, image in list(about.items()) + list(builtin.items()):
        write(os.path.join(args.out, "bitmap%d.bmp" % number), bmp_file(image))
    write(os.path.join(args.out, "icon148.ico"), alert_icon())
    files, dialog_bitmaps = dialog_art.art()
    for name, data in files.items():
        write(os.path.join(args.out, name), data)
    if args.mockup:
        write_mockup(args.mockup, dialog_bitmaps, builtin)

    parts = ["// Generated by tools/resgen/resgen.py: the built-in pictures as DIB bytes",
             "// (BITMAPINFOHEADER, colour table, rows bottom to top). Do not edit.",
             "#pragma once", "#include <stdint.h>", ""]
    for number, image in builtin.items():
        parts.append(c_array("kBuiltinPicture%d" % number, dib(image)))
        parts.append("")
    write(os.path.join(args.out, "builtin_picture_data.h"), "\n".join(parts).encode("ascii"))


if __name__ == "__main__":
    main()
