"""A mock-up of the main dialog's face: the art composed as the dialog draws
it (tracks and thumbs at their values, toggles, pads with knobs, button
faces, wells and pickers), for looking at the whole before the dialog runs.

mockup(bitmaps) returns the picture and the list of texts the dialog writes
in its own font, as (gravity, x, y, colour, text) for ImageMagick's text
drawing; scripts/render-dialog-art.sh adds them.
"""

import math

from bitmaps import Image, mix
from dialog_art import CONTROL_RECTS, SLIDER_TRACKS, blend, fill_rect

# Slider values as a user might meet them, and their ranges.
SLIDER_VALUES = {9: (24, 2, 100), 11: (40, -100, 100), 19: (-20, -100, 100), 28: (60, 0, 100),
                 12: (45, 0, 100), 15: (70, 0, 100), 52: (0, 0, 100), 27: (30, 0, 100),
                 55: (20, 0, 100), 42: (50, 0, 100), 58: (10, 0, 100), 69: (50, 0, 100)}
READOUT_OF = {9: 25, 11: 13, 12: 32, 15: 16, 19: 20, 28: 26, 27: 34, 42: 43, 52: 53, 55: 56, 58: 59, 69: 70}
LABELS = {6: ("Shape", (12, 21, 60, 37)), 7: ("Lights", (4, 290, 59, 306)), 8: ("Radius", (2, 53, 59, 69)),
          10: ("Height", (2, 72, 59, 88)), 14: ("Reflection", (2, 149, 59, 165)),
          18: ("Texture", (2, 91, 59, 107)), 29: ("Caustic", (2, 189, 59, 205)), 30: ("Gloss", (2, 110, 59, 126)),
          31: ("Glare", (2, 129, 59, 145)), 40: ("Auto preview", (423, 310, 487, 325)),
          41: ("Iri colors", (2, 227, 59, 243)), 51: ("Glassiness", (2, 169, 59, 185)),
          54: ("Iridescence", (2, 208, 59, 224)), 57: ("Tarnish", (2, 246, 59, 262))}

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


def copy(target, source, left, top):
    for y in range(source.height):
        for x in range(source.width):
            target.set(left + x, top + y, source.get(x, y))


def line(image, x0, y0, x1, y1, colour):
    """A one-pixel line from (x0, y0) to (x1, y1), the end point excluded."""
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(steps):
        image.set(x0 + round((x1 - x0) * i / steps), y0 + round((y1 - y0) * i / steps), colour)


def outline(image, l, t, r, b, first, second):
    line(image, l, b, l, t, first)
    line(image, l, t, r, t, first)
    line(image, r, t, r, t + 1, first)
    line(image, r, t + 1, r, b, second)
    line(image, r, b, l, b, second)


def button_face(image, rect):
    l, t, r, b = rect
    outline(image, l, t, r, b, (240, 240, 240), BLACK)
    outline(image, l + 1, t + 1, r - 1, b - 1, WHITE, (128, 128, 128))
    fill_rect(image, l + 2, t + 2, r - 1, b - 1, (222, 222, 222))


def text_button(texts, image, rect, text, colour=BLACK):
    button_face(image, rect)
    l, t, r, b = rect
    top = t + (b - t - 16) // 2 + 2 - 1
    texts.append(("North", (l + r) // 2 + 1 - 340, top, colour, text))


def icon_button(image, rect, bitmap):
    button_face(image, rect)
    l, t, r, b = rect
    copy(image, bitmap, l + (r - l + 1 - bitmap.width) // 2, t + (b - t + 1 - bitmap.height) // 2)


def picker(image, rect, picture):
    l, t, r, b = rect
    outline(image, l, t + 2, r - 2, b, BLACK, BLACK)
    outline(image, l + 1, t + 3, r - 3, b - 1, WHITE, WHITE)
    line(image, r - 1, t + 5, r - 1, b + 1, BLACK)
    line(image, r - 1, b + 1, l + 2, b + 1, BLACK)
    copy(image, picture, l + 2, t + 4)


def sample_picture(kind):
    """32 x 32 stand-ins for the picker pictures."""
    image = Image(32, 32, (192, 192, 192))
    for y in range(32):
        for x in range(32):
            if kind == "shape":
                edge = min(x, y, 31 - x, 31 - y)
                light = 0.5 + (0.4 if x + y < 31 else -0.35) * max(0.0, 1 - edge / 8.0)
                image.set(x, y, mix((60, 64, 76), (240, 242, 246), light))
            elif kind == "texture":
                v = 0.5 + 0.25 * math.sin(x * 0.6) * math.sin(y * 0.6)
                image.set(x, y, mix((70, 70, 70), (230, 230, 230), v))
            else:
                image.set(x, y, mix((40, 70, 140), (250, 200, 120), (x + y) / 62.0))
    return image


def light_pad(image, pad, knob, rect, x, y, z):
    l, t = rect[0], rect[1]
    copy(image, pad, l, t)
    px, py = l + int(x * 33) + 42, t + int(y * 33) + 41
    bx, by = l + int((x * 33 + 0.5) / 2.9) + 41, t + int((y * 33 + 0.5) / 2.9) + 40
    line(image, bx, by, px, py, (255, 255, 0) if z >= 0 else (255, 0, 255))
    for (kx, ky), (colour, alpha) in knob.items():
        blend(image, px - 2 + kx, py - 2 + ky, colour, alpha / 255.0)


def knob_pixels():
    """The opaque pixels of the knob icon, decoded from dialog_art's drawing."""
    import dialog_art
    data = dialog_art.knob_icon()
    pixels = {}
    base = 6 + 16 + 40
    for row in range(32):
        for x in range(32):
            offset = base + ((31 - row) * 32 + x) * 4
            b, g, r, a = data[offset:offset + 4]
            if a:
                pixels[(x, row)] = ((r, g, b), a)
    return pixels


def mockup(bitmaps, environment, texture):
    texts = []
    image = Image(680, 370, WHITE)
    copy(image, bitmaps[239], 0, 0)

    for control, (value, low, high) in SLIDER_VALUES.items():
        l, t, r, b = CONTROL_RECTS[control]
        copy(image, bitmaps[SLIDER_TRACKS[control]], l, t)
        travel = (r - 13) - (l + 1)
        copy(image, bitmaps[120], l + 1 + ((value - low) * (travel - 1)) // (high - low), t + 1)
        rl, rt, rr, rb = CONTROL_RECTS[READOUT_OF[control]]
        fill_rect(image, rl, rt, rr, rb - 3, (238, 238, 238))
        shown = value if control != 9 or value < 51 else 2 * value - 50
        texts.append(("NorthEast", 680 - rr, rt - 2 - 1, BLACK, str(shown)))
    for text, (l, t, r, b) in LABELS.values():
        texts.append(("NorthEast", 680 - r, t - 2 - 2 + 1, BLACK, text))

    for control, bitmap in ((74, 148), (39, 238)):
        l, t, r, b = CONTROL_RECTS[control]
        outline(image, l - 1, t + 1, r - 5, b - 3, (128, 128, 128), (240, 240, 240))
        outline(image, l, t + 2, r - 6, b - 4, BLACK, WHITE)
        copy(image, bitmaps[bitmap], l + 1, t + 3)

    knob = knob_pixels()
    light_pad(image, bitmaps[218], knob, CONTROL_RECTS[33], -0.42426406, -0.42426406, 0.8)
    light_pad(image, bitmaps[219], knob, CONTROL_RECTS[45], 0.6, 0.25, -0.3)

    text_button(texts, image, CONTROL_RECTS[2], "Cancel")
    text_button(texts, image, CONTROL_RECTS[3], "OK")
    text_button(texts, image, CONTROL_RECTS[47], "+")
    text_button(texts, image, CONTROL_RECTS[48], "-", (175, 175, 175))
    l, t, r, b = CONTROL_RECTS[72]
    fill_rect(image, l, t, r, b, (222, 222, 222))
    texts.append(("North", (l + r) // 2 + 1 - 340, t + (b - t - 16) // 2 + 1, BLACK, "25%"))
    for control, number in ((61, 223), (62, 224), (63, 225), (65, 228)):
        icon_button(image, CONTROL_RECTS[control], bitmaps[number])
    for control, colour in ((44, (255, 255, 255)), (46, (255, 214, 150)), (60, (120, 150, 90))):
        button_face(image, CONTROL_RECTS[control])
        l, t, r, b = CONTROL_RECTS[control]
        fill_rect(image, l + 2, t + 2, r - 1, b - 1, colour)

    picker(image, CONTROL_RECTS[21], sample_picture("shape"))
    picker(image, CONTROL_RECTS[17], sample_picture("texture"))
    picker(image, CONTROL_RECTS[66], sample_picture("blend"))
    button_face(image, CONTROL_RECTS[37])
    copy(image, environment, CONTROL_RECTS[38][0], CONTROL_RECTS[38][1])
    button_face(image, CONTROL_RECTS[49])
    copy(image, texture, CONTROL_RECTS[50][0] - 1, CONTROL_RECTS[50][1] - 1)

    copy(image, bitmaps[240], CONTROL_RECTS[24][0], CONTROL_RECTS[24][1])
    copy(image, bitmaps[122], CONTROL_RECTS[73][0], CONTROL_RECTS[73][1])
    return image, texts


def sheet(bitmaps):
    """Every small picture at four times its size on one sheet, for a close look."""
    numbers = [120, 148, 149, 150, 151, 234, 235, 236, 237, 238, 225, 240, 122, 223, 224, 228, 218]
    scale = 4
    width = 900
    image = Image(width, 640, (250, 250, 250))
    x, y, row_height = 8, 8, 0
    for number in numbers:
        picture = bitmaps[number]
        w, h = picture.width * scale, picture.height * scale
        if x + w > width - 8:
            x, y, row_height = 8, y + row_height + 8, 0
        for py in range(h):
            for px in range(w):
                image.set(x + px, y + py, picture.get(px // scale, py // scale))
        x += w + 8
        row_height = max(row_height, h)
    import dialog_art
    x, y = 8, y + row_height + 8
    for rows in (dialog_art.CLOSED_HAND, dialog_art.OPEN_HAND):
        for ry, row in enumerate(rows):
            for rx, ch in enumerate(row):
                colour = {"#": (0, 0, 0), "o": (255, 255, 255)}.get(ch, (200, 220, 200))
                for py in range(6):
                    for px in range(6):
                        image.set(x + rx * 6 + px, y + ry * 6 + py, colour)
        x += 16 * 6 + 16
    return image

