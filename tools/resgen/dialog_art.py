"""The art of the main dialog: its face, slider tracks and thumb, toggle
states, light pads and knob, decorations, button pictures and hand cursors.

The face (bitmap 239) is 680 x 370, the dialog's client area; the dialog
draws its labels, readouts, pickers, wells, pads and buttons over it at fixed
pixel rectangles (CONTROL_RECTS below). Pictures that the dialog copies
straight onto the face (tracks, pads, decorations) are drawn over the patch
of the face they cover, so their edges melt into it.

art() returns {file name: bytes}. Everything is computed from fixed numbers:
no clock, no randomness beyond fixed hashes.

The art is drawn at 1x (the 96 dpi layout), 1.5x and 2x (144 and 192 dpi):
every coordinate below is in 96 dpi pixels, and the drawing evaluates the
shapes, gradients and strips at the centres of the pixels of the scale it
draws at, so a larger drawing is sharper, not stretched. The 1.5x and 2x
drawings of bitmap N are bitmap N + 1000 and N + 2000; the icon and the
cursors hold all three sizes.
"""

import math

from bitmaps import FONT, Image, bmp_file, clamp, cursor_file, cursor_file_sizes, icon_file, icon_file_sizes, mix

# ---------------------------------------------------------------------------
# Palette: a calm light grey, tuned to the dialog's readout fill 0xEEEEEE and
# button faces 0xDEDEDE, with one blue accent.

FACE = (222, 225, 230)  # between the panels
PANEL_TOP = (248, 248, 250)
PANEL_BOTTOM = (241, 242, 245)
PANEL_EDGE = (196, 200, 207)
PANEL_SHADOW = (207, 210, 216)
RULE = (224, 227, 232)
RULE_LIGHT = (255, 255, 255)
TITLE = (128, 134, 145)
FIELD = (238, 238, 238)  # the dialog fills readouts with 0xEEEEEE
FIELD_EDGE = (197, 201, 208)
BUTTON_FACE = (222, 222, 222)  # the dialog's button faces, 0xDEDEDE
INK = (52, 57, 66)
ACCENT = (46, 110, 200)
ACCENT_DARK = (28, 72, 140)
WELL_BACK = (208, 211, 216)
WELL_EDGE = (136, 141, 150)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

WIDTH, HEIGHT = 680, 370

# The scale being drawn at: 1, 1.5 or 2 (art() sets it).
SCALE = 1.0
SCALES = (1.0, 1.5, 2.0)


def scaled(length):
    """A 96 dpi length at the scale, to the nearest pixel, as the dialog
    scales its layout."""
    return int(math.floor(length * SCALE + 0.5))


def spans(first, end):
    """The pixels of the scale from 96 dpi coordinate first to end: pairs of
    the pixel's index and its position in 96 dpi pixels (the position whose
    centre is at + 0.5, so at 1x the pixel's own index)."""
    for index in range(scaled(first), scaled(end)):
        yield index, (index + 0.5) / SCALE - 0.5


def new_image(width, height, fill):
    """An image of 96 dpi size width x height at the scale."""
    return Image(scaled(width), scaled(height), fill)

# Client rectangles (left, top, right, bottom; right and bottom outside) of
# the dialog's controls that the art lines up with.
CONTROL_RECTS = {
    2: (371, 333, 431, 358), 3: (609, 333, 669, 358),
    9: (66, 54, 201, 66), 11: (66, 73, 201, 85), 12: (66, 130, 201, 142),
    15: (66, 150, 201, 162), 19: (66, 92, 201, 104), 27: (66, 190, 201, 202),
    28: (66, 111, 201, 123), 42: (66, 228, 201, 240), 52: (66, 170, 201, 182),
    55: (66, 209, 201, 221), 58: (66, 247, 201, 259), 69: (267, 126, 337, 138),
    13: (203, 73, 227, 86), 16: (203, 150, 227, 163), 20: (203, 92, 227, 105),
    25: (203, 54, 227, 67), 26: (203, 111, 227, 124), 32: (203, 130, 227, 143),
    34: (203, 190, 227, 203), 43: (203, 228, 227, 241), 53: (203, 170, 227, 183),
    56: (203, 209, 227, 222), 59: (203, 247, 227, 260), 70: (339, 126, 359, 139),
    17: (267, 10, 302, 45), 21: (66, 10, 101, 45), 66: (300, 230, 335, 265),
    24: (186, 20, 203, 37), 73: (270, 239, 290, 258),
    33: (61, 283, 140, 368), 45: (146, 283, 225, 368),
    35: (371, 9, 669, 298), 37: (267, 150, 334, 217), 38: (270, 153, 334, 217),
    49: (267, 54, 334, 121), 50: (270, 57, 334, 121),
    39: (406, 309, 420, 323), 74: (235, 188, 249, 202),
    44: (38, 337, 58, 357), 46: (232, 337, 252, 357), 60: (232, 243, 252, 263),
    47: (621, 309, 635, 323), 48: (559, 309, 573, 323), 72: (580, 309, 615, 324),
    61: (267, 333, 337, 358), 62: (267, 303, 337, 328), 63: (340, 178, 358, 195),
    65: (267, 273, 337, 298),
}

SLIDER_TRACKS = {9: 125, 11: 136, 12: 139, 15: 129, 19: 133, 27: 140, 28: 137,
                 42: 221, 52: 138, 55: 142, 58: 130, 69: 135}
READOUTS = (13, 16, 20, 25, 26, 32, 34, 43, 53, 56, 59, 70)

# The panels: sliders with the shape picker, lights, pictures and presets,
# preview. (left, top, right, bottom), right and bottom outside.
PANELS = ((1, 2, 259, 269), (1, 272, 259, 369), (262, 2, 365, 369), (368, 2, 679, 369))
PANEL_RADIUS = 4.0

# ---------------------------------------------------------------------------
# Drawing primitives: signed distances, coverage and blending.


def rounded_rect_distance(px, py, l, t, r, b, radius):
    """Signed distance from (px, py) to a rounded rectangle with edges at
    l, t, r, b (pixel edges) and corner radius radius; negative inside."""
    cx, cy = (l + r) / 2.0, (t + b) / 2.0
    qx = abs(px - cx) - ((r - l) / 2.0 - radius)
    qy = abs(py - cy) - ((b - t) / 2.0 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def coverage(distance):
    """Pixel coverage of a shape from the signed distance (96 dpi pixels) at
    the pixel centre: the edge is one pixel of the scale wide."""
    return max(0.0, min(1.0, 0.5 - distance * SCALE))


def blend(image, x, y, colour, alpha):
    if alpha <= 0.0 or not (0 <= x < image.width and 0 <= y < image.height):
        return
    image.set(x, y, mix(image.get(x, y), colour, alpha))


def around(first, end):
    """spans() one pixel wider on each side, for shapes with soft edges."""
    return spans(math.floor(first) - 1, math.ceil(end) + 1)


def fill_rounded(image, l, t, r, b, radius, colour, alpha=1.0):
    for Y, y in around(t, b):
        for X, x in around(l, r):
            d = rounded_rect_distance(x + 0.5, y + 0.5, l, t, r, b, radius)
            blend(image, X, Y, colour, alpha * coverage(d))


def fill_rect(image, l, t, r, b, colour):
    for Y in range(scaled(t), scaled(b)):
        for X in range(scaled(l), scaled(r)):
            image.set(X, Y, colour)


def fill_disc(image, cx, cy, radius, colour_at, alpha=1.0):
    """colour_at(dx, dy) with dx, dy in -1..1 over the disc."""
    for Y, y in spans(int(cy - radius) - 1, int(cy + radius) + 2):
        for X, x in spans(int(cx - radius) - 1, int(cx + radius) + 2):
            px, py = x + 0.5 - cx, y + 0.5 - cy
            a = coverage(math.hypot(px, py) - radius)
            if a > 0.0:
                blend(image, X, Y, colour_at(px / radius, py / radius), alpha * a)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def stroke_polyline(image, points, width, colour, alpha=1.0):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for Y, y in spans(int(min(ys) - width) - 1, int(max(ys) + width) + 2):
        for X, x in spans(int(min(xs) - width) - 1, int(max(xs) + width) + 2):
            d = min(segment_distance(x + 0.5, y + 0.5, *points[i], *points[i + 1])
                    for i in range(len(points) - 1))
            blend(image, X, Y, colour, alpha * coverage(d - width / 2.0))


def fill_polygon(image, points, colour, alpha=1.0, samples=4):
    """Even-odd polygon fill with samples x samples supersampling."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for Y in range(scaled(int(min(ys)) - 1), scaled(int(max(ys)) + 2)):
        for X in range(scaled(int(min(xs)) - 1), scaled(int(max(xs)) + 2)):
            inside = 0
            for sy in range(samples):
                for sx in range(samples):
                    px = (X + (sx + 0.5) / samples) / SCALE
                    py = (Y + (sy + 0.5) / samples) / SCALE
                    if point_in_polygon(px, py, points):
                        inside += 1
            blend(image, X, Y, colour, alpha * inside / (samples * samples))


def point_in_polygon(px, py, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def blend_dot(image, x, y, colour, alpha=1.0):
    """The square of the 96 dpi pixel (x, y) at the scale."""
    for Y in range(scaled(y), scaled(y + 1)):
        for X in range(scaled(x), scaled(x + 1)):
            blend(image, X, Y, colour, alpha)


def small_text(image, text, left, top, colour, alpha=1.0):
    """The 5 x 7 capitals, one 96 dpi pixel per dot."""
    for index, ch in enumerate(text):
        glyph = FONT[ch]
        for gy in range(7):
            for gx in range(5):
                if glyph[gy][gx] == "1":
                    blend_dot(image, left + index * 6 + gx, top + gy, colour, alpha)


def crop(image, l, t, width, height):
    """The patch of 96 dpi size width x height at (l, t), at the scale."""
    patch = new_image(width, height, WHITE)
    left, top = scaled(l), scaled(t)
    for y in range(patch.height):
        for x in range(patch.width):
            if 0 <= left + x < image.width and 0 <= top + y < image.height:
                patch.set(x, y, image.get(left + x, top + y))
    return patch


def hash01(x, y, seed):
    """A fixed hash of integer coordinates to 0..1."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, seed):
    ix, iy = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = hash01(ix, iy, seed)
    b = hash01(ix + 1, iy, seed)
    c = hash01(ix, iy + 1, seed)
    d = hash01(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def hue(h):
    """A soft rainbow colour for h in 0..1 (red, yellow, green, cyan, blue, violet)."""
    h = (h % 1.0) * 6.0
    r = clamp(255 * max(0.0, min(1.0, abs(h - 3.0) - 1.0)))
    g = clamp(255 * max(0.0, min(1.0, 2.0 - abs(h - 2.0))))
    b = clamp(255 * max(0.0, min(1.0, 2.0 - abs(h - 4.0))))
    return mix((r, g, b), WHITE, 0.12)


# ---------------------------------------------------------------------------
# The face, bitmap 239.


def panel(image, l, t, r, b):
    fill_rounded(image, l, t + 1, r, b + 1, PANEL_RADIUS, PANEL_SHADOW, 0.8)
    fill_rounded(image, l, t, r, b, PANEL_RADIUS, PANEL_EDGE)
    for Y, y in spans(t, b):
        colour = mix(PANEL_TOP, PANEL_BOTTOM, (y - t) / float(b - t))
        for X, x in spans(l, r):
            d = rounded_rect_distance(x + 0.5, y + 0.5, l + 1, t + 1, r - 1, b - 1, PANEL_RADIUS - 1)
            blend(image, X, Y, colour, coverage(d))
    # A white inner line along the top catches the light.
    for Y, y in spans(t + 1, t + 2):
        for X, x in spans(l + 3, r - 3):
            blend(image, X, Y, WHITE, 0.9)


def rule(image, l, r, y):
    """An etched separator: a grey line over a white one."""
    for X, x in spans(l, r):
        fade = min(1.0, (x - l + 1) / 12.0, (r - x) / 12.0)
        for Y, _ in spans(y, y + 1):
            blend(image, X, Y, RULE, fade)
        for Y, _ in spans(y + 1, y + 2):
            blend(image, X, Y, RULE_LIGHT, fade)


def readout_field(image, rect):
    l, t, r, b = rect
    # The dialog fills (l, t, r, b - 3); the field is framed one pixel outside.
    fill_rounded(image, l - 1, t - 1, r + 1, b - 2, 2.0, FIELD_EDGE)
    fill_rect(image, l, t, r, b - 3, FIELD)
    for Y, _ in spans(t, t + 1):
        for X, _ in spans(l, r):
            blend(image, X, Y, (214, 216, 220), 0.5)


def preview_frame(image):
    l, t, r, b = CONTROL_RECTS[35]
    # A recessed well: frame line outside the preview area, soft inner shade.
    fill_rounded(image, l - 2, t - 2, r + 2, b + 2, 3.0, (232, 234, 238))
    fill_rect(image, l - 1, t - 1, r + 1, b + 1, WELL_EDGE)
    for Y, y in spans(t, b):
        for X, x in spans(l, r):
            shade = 0.10 * max(0.0, 1.0 - (y - t) / 6.0) + 0.06 * max(0.0, 1.0 - (x - l) / 5.0)
            image.set(X, Y, mix(WELL_BACK, (90, 96, 108), shade))


def zoom_group(image):
    # One pill behind "-", the percentage and "+", with a magnifier before it.
    fill_rounded(image, 554, 305, 641, 328, 5.0, (205, 209, 215))
    fill_rounded(image, 555, 306, 640, 327, 4.0, BUTTON_FACE)
    cx, cy = 543.5, 315.0
    for Y, y in spans(308, 326):
        for X, x in spans(534, 554):
            d = abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - 4.0)
            blend(image, X, Y, TITLE, coverage(d - 0.75))
    stroke_polyline(image, [(546.6, 318.1), (550.5, 322.0)], 2.0, TITLE)


def face():
    image = new_image(WIDTH, HEIGHT, FACE)
    for l, t, r, b in PANELS:
        panel(image, l, t, r, b)

    # Slider column: the shape row, then the shape, surface and glass groups.
    rule(image, 6, 254, 48)
    rule(image, 6, 254, 88)
    rule(image, 6, 254, 166)
    for readout in READOUTS:
        readout_field(image, CONTROL_RECTS[readout])
    small_text(image, "LUSTRATA", 131, 25, TITLE)

    # Pictures column: texture (picker, well, scale), environment, blend, presets.
    small_text(image, "TEXTURE", 309, 17, TITLE)
    rule(image, 266, 361, 143)
    rule(image, 266, 361, 222)
    rule(image, 266, 361, 269)

    # Preview column: the framed preview, then auto preview, zoom, Cancel and OK.
    preview_frame(image)
    rule(image, 374, 666, 302)
    zoom_group(image)
    rule(image, 374, 666, 328)
    return image


# ---------------------------------------------------------------------------
# Slider tracks (135 x 12; the texture scale one 70 x 12) and the thumb.


def metal(v, x=0, seed=1):
    """Brushed steel across a rounded bar, v 0..1 from top to bottom."""
    base = mix((112, 118, 128), (238, 241, 245), 1.0 - abs(v - 0.32) / 0.68)
    base = mix(base, (168, 174, 184), max(0.0, v - 0.75) * 2.0)
    grain = (hash01(int(math.floor(x + 0.5)), int(v * 10), seed) - 0.5) * 10.0
    return tuple(clamp(c + grain) for c in base)


def chrome(v):
    """A chrome reflection: sky above, a dark horizon, warm ground below."""
    if v < 0.5:
        return mix((80, 122, 186), (232, 242, 255), v / 0.5)
    return mix((38, 36, 44), (214, 182, 138), (v - 0.5) / 0.5)


def strip_radius(x, y, u, v):
    """A white-to-black wedge that grows with the radius."""
    edge = 1.0 - (0.12 + 0.88 * u)
    back = (232, 234, 238)
    ramp = mix(WHITE, (16, 16, 18), u)
    a = max(0.0, min(1.0, (v - edge) * 10.0 + 0.5))
    return mix(back, ramp, a)


def strip_height(x, y, u, v):
    """Steel with a ridge that is sunk on the left and raised on the right."""
    s = (u - 0.5) * 2.0
    c = metal(v, x)
    if 0.2 <= v <= 0.85:
        c = mix(c, WHITE if (v < 0.5) == (s > 0) else (40, 44, 52), abs(s) * 0.75)
    return c


def strip_texture(x, y, u, v):
    """Steel with a grain pressed in on the left and standing out on the right."""
    s = (u - 0.5) * 2.0
    n0 = value_noise(x / 3.0, y / 2.0, 7)
    n1 = value_noise(x / 3.0, (y + 1) / 2.0, 7)
    slope = (n1 - n0) * 2.2 * s
    c = metal(v, x, 3)
    return mix(c, WHITE, -slope) if slope < 0 else mix(c, (30, 34, 42), slope)


def strip_gloss(x, y, u, v):
    """Matte grey turning into a sharp, bright highlight."""
    width = 0.55 - 0.47 * u
    specular = math.exp(-((v - 0.3) / width) ** 2) * (0.25 + 0.75 * u)
    base = mix((150, 155, 164), (96, 102, 112), v)
    return mix(base, WHITE, specular)


GLINTS = [(0.18, 0.35), (0.31, 0.7), (0.45, 0.3), (0.58, 0.65), (0.7, 0.32), (0.82, 0.68), (0.93, 0.4)]


def strip_glare(x, y, u, v):
    """Dark steel with sparkles that grow brighter and wider."""
    c = mix(metal(v, x, 5), (64, 70, 80), 0.45)
    for gx, gy in GLINTS:
        size = 0.2 + 2.6 * gx
        dx = (u - gx) * 133.0
        dy = (v - gy) * 10.0
        star = math.exp(-(dx * dx + dy * dy) / (size * size))
        streak = math.exp(-dy * dy / 0.5) * math.exp(-abs(dx) / (size * 1.8)) * 0.6
        c = mix(c, (255, 252, 236), min(1.0, (star + streak) * (0.35 + 0.65 * gx)))
    return c


def strip_reflection(x, y, u, v):
    """Plain steel turning into a mirror of sky and ground."""
    return mix(mix((150, 155, 164), (120, 126, 136), v), chrome(v), u ** 0.8)


def strip_caustic(x, y, u, v):
    """Steel under water light: a network of bright lines that grows."""
    c = mix((96, 112, 128), (70, 84, 100), v)
    a = math.sin(x * 0.16 + 1.6 * math.sin(y * 0.45 + x * 0.05))
    b = math.sin(y * 0.55 - x * 0.09 + 1.3 * math.sin(x * 0.07))
    web = max(0.0, 1.0 - abs(a + b) * 1.1) ** 2.5
    return mix(c, (240, 255, 250), min(1.0, web * (0.15 + 0.95 * u) + 0.1 * u))


def strip_iri_colors(x, y, u, v):
    """The rainbow of iridescent colours."""
    return mix(hue(u * 0.85), WHITE, max(0.0, 0.3 - v) * 1.2)


def strip_glassiness(x, y, u, v):
    """Steel that clears into glass, showing a checker behind it."""
    check = ((x // 4) + ((y + 1) // 4)) % 2
    behind = (246, 248, 250) if check else (96, 104, 118)
    glass = mix(behind, (170, 210, 230), 0.2)
    c = mix(metal(v, x, 9), glass, u ** 1.6)
    return mix(c, WHITE, max(0.0, 0.25 - abs(v - 0.2)) * 2.0 * u)


def strip_iridescence(x, y, u, v):
    """Steel taking on a thin film of rainbow colours."""
    film = hue(0.55 + 0.9 * v + x * 0.012)
    return mix(metal(v, x, 11), film, 0.75 * u)


def strip_tarnish(x, y, u, v):
    """Clean steel corroding into brown and green patches."""
    n = value_noise(x / 4.0, y / 2.5, 13) * 0.7 + value_noise(x / 1.6, y / 1.2, 17) * 0.3
    c = mix(metal(v, x, 15), (128, 104, 78), 0.55 * u)
    threshold = 1.0 - u * 0.85
    a = max(0.0, min(1.0, (n - threshold) * 6.0))
    patina = mix((104, 78, 52), (78, 132, 110), value_noise(x / 5.0, y / 3.0, 19))
    return mix(c, patina, a)


def strip_texture_scale(x, y, u, v):
    """A checker whose squares grow with the scale."""
    size = 2 + int(u * 5.0)
    check = ((x // size) + (y // size)) % 2
    return mix((214, 218, 224), (110, 116, 128), check * (0.6 + 0.4 * u))


STRIPS = {125: strip_radius, 136: strip_height, 139: strip_glare, 129: strip_reflection,
          133: strip_texture, 140: strip_caustic, 137: strip_gloss, 221: strip_iri_colors,
          138: strip_glassiness, 142: strip_iridescence, 130: strip_tarnish, 135: strip_texture_scale}


def track(background, number, width, height):
    """A slider track over its patch of the face (width x height at 96 dpi): a
    recessed rounded groove whose inside (rows 1..10) shows the strip; the
    thumb covers those rows."""
    image = background
    strip = STRIPS[number]
    for Y, y in spans(0, height):
        for X, x in spans(0, width):
            d = rounded_rect_distance(x + 0.5, y + 0.5, 0, 0, width, height, 3.0)
            inner = rounded_rect_distance(x + 0.5, y + 0.5, 1, 1, width - 1, height - 1, 2.0)
            blend(image, X, Y, (122, 128, 138), coverage(d))
            if inner < 0.5 / SCALE:
                u = max(0.0, min(1.0, (x - 1) / float(width - 3)))
                v = max(0.0, min(1.0, (y - 1) / float(height - 3)))
                colour = strip(x, y, u, v)
                if 0.5 <= y < 1.5:
                    colour = mix(colour, BLACK, 0.22)  # the groove's upper lip
                blend(image, X, Y, colour, coverage(inner))
    return image


def thumb():
    """Bitmap 120, 12 x 10: a white cap with a dark rim and three grip lines."""
    image = new_image(12, 10, WHITE)
    for Y, y in spans(0, 10):
        for X, x in spans(0, 12):
            # The 96 dpi pixel the centre lies in, for the rim.
            px, py = int(math.floor(x + 0.5)), int(math.floor(y + 0.5))
            edge = px in (0, 11) or py in (0, 9)
            corner = px in (0, 11) and py in (0, 9)
            if corner:
                image.set(X, Y, (118, 124, 134))
            elif edge:
                image.set(X, Y, (70, 76, 86))
            else:
                image.set(X, Y, mix((255, 255, 255), (206, 210, 217), (y - 1) / 7.0))
    for gx in (4, 6, 8):
        for Y, _ in spans(3, 7):
            for X, _ in spans(gx, gx + 1):
                image.set(X, Y, (128, 134, 145))
            for X, _ in spans(gx - 1, gx):
                image.set(X, Y, mix(image.get(X, Y), WHITE, 0.6))
    return image


# ---------------------------------------------------------------------------
# Toggle states, 10 x 10.


def pixel_of(position):
    """The 96 dpi pixel a position (as spans() gives it) lies in."""
    return int(math.floor(position + 0.5))


def toggle_ramp(colour_at, pressed):
    image = new_image(10, 10, WHITE)
    for Y, y in spans(0, 10):
        for X, x in spans(0, 10):
            px, py = pixel_of(x), pixel_of(y)
            if px in (0, 9) or py in (0, 9):
                colour = (64, 70, 80)
            else:
                colour = colour_at(max(0.0, min(1.0, (x - 1) / 7.0)))
                colour = mix(colour, WHITE, max(0.0, 0.35 - (y - 1) * 0.12))
                if pressed:
                    colour = mix(colour, (20, 24, 32), 0.35)
                    if py == 1 or px == 1:
                        colour = mix(colour, BLACK, 0.3)
            image.set(X, Y, colour)
    return image


def toggle_box(ticked, pressed, grey=False):
    image = new_image(10, 10, WHITE)
    if ticked and grey:
        top, bottom, rim = (176, 180, 188), (150, 154, 162), (128, 132, 140)
    elif ticked:
        top, bottom, rim = (84, 148, 232), ACCENT, ACCENT_DARK
    else:
        top, bottom, rim = WHITE, (232, 235, 240), (120, 126, 136)
    if pressed:
        top, bottom = mix(top, (40, 60, 100), 0.3), mix(bottom, (40, 60, 100), 0.3)
    for Y, y in spans(0, 10):
        for X, x in spans(0, 10):
            px, py = pixel_of(x), pixel_of(y)
            if px in (0, 9) or py in (0, 9):
                colour = rim
                if px in (0, 9) and py in (0, 9):
                    colour = mix(rim, (238, 240, 244), 0.5)
            else:
                colour = mix(top, bottom, (y - 1) / 7.0)
            image.set(X, Y, colour)
    if ticked:
        stroke_polyline(image, [(2.3, 5.0), (4.1, 6.9), (7.7, 2.8)], 1.5, WHITE)
    return image


# ---------------------------------------------------------------------------
# Light pads (85 x 85), the knob icon and the decorations.

PAD_CENTRE = (42.5, 41.5)
PAD_RADIUS = 38.0


def pad(background, numeral, numeral_left):
    """A lit grey ball over its patch of the face, a ring where the knob
    travels at full tilt and a dark centre where the knob's stem starts; the
    light's number in the lower corner next to its colour swatch."""
    image = background
    small_text(image, numeral, numeral_left, 74, TITLE)
    cx, cy = PAD_CENTRE
    # A soft shadow under the ball, to the lower right.
    for Y, y in spans(0, 85):
        for X, x in spans(0, 85):
            d = math.hypot(x + 0.5 - cx - 1.5, y + 0.5 - cy - 2.0) - PAD_RADIUS
            blend(image, X, Y, (60, 66, 78), 0.22 * max(0.0, min(1.0, 1.0 - d / 3.0)))

    def ball(dx, dy):
        r2 = min(1.0, dx * dx + dy * dy)
        dz = math.sqrt(1.0 - r2)
        lx, ly, lz = -0.45, -0.55, 0.70
        diffuse = max(0.0, dx * lx + dy * ly + dz * lz)
        colour = mix((96, 101, 110), (226, 229, 234), diffuse)
        specular = max(0.0, 2 * diffuse * dz - lz) ** 24
        colour = mix(colour, WHITE, 0.55 * specular)
        # The rim darkens a little, as a sphere's limb does.
        return mix(colour, (70, 74, 84), max(0.0, r2 - 0.82) * 2.0)

    fill_disc(image, cx, cy, PAD_RADIUS, ball)
    for Y, y in spans(0, 85):
        for X, x in spans(0, 85):
            r = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            blend(image, X, Y, (250, 251, 253), 0.35 * coverage(abs(r - 33.0) - 0.5))
            # Two faint cross hairs through the centre.
            if r < 33.0 and (abs(x + 0.5 - cx) < 0.6 or abs(y + 0.5 - cy) < 0.6):
                blend(image, X, Y, (255, 255, 255), 0.16)
    fill_disc(image, cx - 0.5, cy - 0.5, 5.0, lambda dx, dy: mix((32, 35, 42), (86, 90, 100), max(0.0, dy + 0.3)))
    fill_disc(image, cx - 0.5, cy - 0.5, 1.6, lambda dx, dy: (12, 13, 16))
    return image


def knob_pixels():
    """Icon 122 at the scale: a blue ball about 5 pixels (at 96 dpi) across
    whose centre is the pixel (2, 2); the rest of the 32 x 32 icon is
    transparent."""
    size = scaled(32)
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    cx, cy, radius = 2.5, 2.5, 2.9
    for Y, y in spans(0, 7):
        for X, x in spans(0, 7):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            a = coverage(math.hypot(dx, dy) - radius)
            if a <= 0.0:
                continue
            nx, ny = dx / radius, dy / radius
            light = max(0.0, 1.0 - math.hypot(nx + 0.45, ny + 0.45))
            colour = mix((18, 52, 120), (96, 170, 255), light * 1.3)
            if math.hypot(dx, dy) > radius - 1.0 / SCALE:
                colour = mix(colour, (10, 30, 80), 0.6)
            if pixel_of(x) == 1 and pixel_of(y) == 1 and math.hypot(x + 0.5 - 1.5, y + 0.5 - 1.5) < 0.75:
                colour = mix(colour, WHITE, 0.7)
            alpha = clamp(255 * a)
            pixels[Y][X] = colour + (alpha,) if alpha >= 128 else (0, 0, 0, 0)
    return pixels


def knob_icon():
    return icon_file(knob_pixels())


def bead_decoration(background):
    """Bitmap 240, 17 x 17: a chrome bead, the filter's mark, beside the shape row."""
    image = background
    fill_disc(image, 9.0, 9.6, 7.6, lambda dx, dy: (70, 76, 90), 0.25)

    def bead(dx, dy):
        r2 = min(1.0, dx * dx + dy * dy)
        dz = math.sqrt(1.0 - r2)
        # The reflected ray's vertical part picks sky or ground.
        colour = chrome(max(0.0, min(1.0, 0.5 + dy * dz * 1.1)))
        specular = max(0.0, 1.0 - math.hypot(dx + 0.38, dy + 0.42) * 2.6)
        return mix(mix(colour, (40, 44, 56), max(0.0, r2 - 0.75) * 2.5), WHITE, specular)

    fill_disc(image, 8.5, 8.5, 7.4, bead)
    return image


def blend_decoration(background):
    """Bitmap 122, 20 x 19: two overlapping discs, the sign for blending."""
    image = background
    a_centre, b_centre, radius = (7.0, 8.0), (13.0, 11.0), 5.6
    for Y, y in spans(0, 19):
        for X, x in spans(0, 20):
            px, py = x + 0.5, y + 0.5
            ca = coverage(math.hypot(px - a_centre[0], py - a_centre[1]) - radius)
            cb = coverage(math.hypot(px - b_centre[0], py - b_centre[1]) - radius)
            if ca > 0:
                blend(image, X, Y, (96, 150, 228), ca)
            if cb > 0:
                over = (104, 92, 170) if ca > 0.5 else (238, 168, 70)
                blend(image, X, Y, over, cb * (1.0 if ca > 0.5 else 0.92))
            ra = coverage(abs(math.hypot(px - a_centre[0], py - a_centre[1]) - radius) - 0.45)
            rb = coverage(abs(math.hypot(px - b_centre[0], py - b_centre[1]) - radius) - 0.45)
            blend(image, X, Y, (40, 60, 110), 0.55 * ra)
            blend(image, X, Y, (130, 80, 20), 0.5 * rb)
    return image


# ---------------------------------------------------------------------------
# Button pictures, drawn on the button face 0xDEDEDE.


# A proportional face for the words on the buttons: capitals 8 pixels high,
# small letters 6, in the manner of the system's own dialog font.
BUTTON_FONT = {
    "S": [".###.", "#...#", "#....", ".###.", "....#", "....#", "#...#", ".###."],
    "L": ["#...", "#...", "#...", "#...", "#...", "#...", "#...", "####"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", "#...#"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", "#..##", ".##.#"],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", "#...#", ".###."],
    "i": ["#", ".", "#", "#", "#", "#", "#", "#"],
    "m": [".......", ".......", "#.##.##", "##..#..#"[:7], "#..#..#", "#..#..#", "#..#..#", "#..#..#"],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", "#...#", ".###."],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "z": [".....", ".....", "#####", "...#.", "..#..", ".#...", "#....", "#####"],
}


def button_text(image, text, left, top, colour):
    x = left
    for ch in text:
        glyph = BUTTON_FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, dot in enumerate(row):
                if dot == "#":
                    blend_dot(image, x + gx, top + gy, colour)
        x += len(glyph[0]) + 1



def disc_icon(image, left, top, arrow_down):
    """A 13 x 13 disc with a shutter and a label holding an arrow."""
    fill_rounded(image, left, top, left + 13, top + 13, 1.6, (50, 62, 84))
    fill_rounded(image, left + 1, top + 1, left + 12, top + 12, 1.0, (74, 92, 124))
    fill_rect(image, left + 3, top + 1, left + 10, top + 5, (196, 202, 212))
    fill_rect(image, left + 7, top + 2, left + 9, top + 4, (74, 92, 124))
    fill_rect(image, left + 2, top + 7, left + 11, top + 12, (248, 248, 250))
    cx = left + 6.5
    if arrow_down:
        points = [(cx - 2.5, top + 8.3), (cx + 2.5, top + 8.3), (cx, top + 11.3)]
    else:
        points = [(cx - 2.5, top + 11.0), (cx + 2.5, top + 11.0), (cx, top + 8.0)]
    fill_polygon(image, points, ACCENT)


def word_button(word, icon):
    """39 x 16: a disc icon and the word."""
    image = new_image(39, 16, BUTTON_FACE)
    icon(image)
    button_text(image, word, 16, 4, INK)
    return image


def randomize_picture():
    """Bitmap 228, 64 x 16: a die showing five and the word."""
    image = new_image(64, 16, BUTTON_FACE)
    left, top = 0, 3
    fill_rounded(image, left, top, left + 10, top + 10, 2.0, (58, 64, 76))
    fill_rounded(image, left + 1, top + 1, left + 9, top + 9, 1.3, (252, 252, 253))
    for px, py in ((2, 2), (7, 2), (2, 7), (7, 7)):
        fill_rect(image, left + px, top + py, left + px + 1, top + py + 1, INK)
    fill_rect(image, left + 4, top + 4, left + 6, top + 6, ACCENT)
    button_text(image, "Randomize", 13, 4, INK)
    return image


def spin_picture():
    """Bitmap 225, 11 x 11: a circular arrow turning clockwise, its head at
    the top pointing right."""
    image = new_image(11, 11, BUTTON_FACE)
    cx, cy, radius = 5.5, 5.8, 3.5
    start, end = math.radians(25), math.radians(262)
    points = []
    for i in range(25):
        a = start + (end - start) * i / 24.0
        points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    stroke_polyline(image, points, 1.3, INK)
    tx, ty = points[-1]
    dx, dy = -math.sin(end), math.cos(end)  # along the turn
    nx, ny = math.cos(end), math.sin(end)  # outwards
    base = (tx - dx * 0.4, ty - dy * 0.4)
    fill_polygon(image, [(tx + dx * 2.6, ty + dy * 2.6), (base[0] + nx * 2.4, base[1] + ny * 2.4),
                         (base[0] - nx * 2.4, base[1] - ny * 2.4)], INK)
    return image


# ---------------------------------------------------------------------------
# Cursors 107 (closed hand) and 108 (open hand), hot spot (8, 8).

def hand_rows(fingers, palm, extra):
    """16 rows of a hand: fingers as (first column, top row), two columns
    wide, down to row 8; palm rows as (row, first, last column); extra
    pixels (the thumb). Outlined where a pixel touches the inside edgewise,
    which rounds the finger tips."""
    inside = set(extra)
    for column, top in fingers:
        for y in range(top, 9):
            inside.update({(column, y), (column + 1, y)})
    for y, first, last in palm:
        inside.update((x, y) for x in range(first, last + 1))
    rows = []
    for y in range(16):
        row = ""
        for x in range(16):
            edge = any((x + dx, y + dy) in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            row += "o" if (x, y) in inside else ("#" if edge else " ")
        rows.append(row)
    return rows


HAND_PALM = [(9, 4, 14), (10, 4, 14), (11, 4, 14), (12, 5, 13), (13, 5, 13), (14, 6, 12)]
OPEN_HAND = hand_rows([(4, 2), (7, 1), (10, 2), (13, 4)], HAND_PALM,
                      [(1, 7), (2, 7), (2, 8), (3, 8), (3, 9), (4, 9), (3, 10), (4, 10)])
CLOSED_HAND = hand_rows([(4, 5), (7, 4), (10, 5), (13, 6)], HAND_PALM,
                        [(3, 8), (3, 9), (3, 10), (2, 9)])


def hand_cursor_rows(rows):
    """The hand's 96 dpi rows at the scale (a monochrome cursor's pixels are
    whole: each is the 96 dpi pixel its centre lies in), 32 x 32 scaled."""
    size = scaled(32)
    full = [row.ljust(32) for row in rows] + [" " * 32] * (32 - len(rows))
    return ["".join(full[pixel_of(y)][pixel_of(x)] for _, x in spans(0, 32)) for _, y in spans(0, 32)][:size]


def hand_cursor(rows):
    return cursor_file(hand_cursor_rows(rows), 8, 8)


# ---------------------------------------------------------------------------
# Everything, by file name.


def draw_bitmaps():
    """The bitmaps at the current scale, by number."""
    background = face()

    def over_face(rect, width, height):
        return crop(background, rect[0], rect[1], width, height)

    bitmaps = {239: background, 120: thumb()}
    for control, number in SLIDER_TRACKS.items():
        rect = CONTROL_RECTS[control]
        width = rect[2] - rect[0]
        bitmaps[number] = track(over_face(rect, width, 12), number, width, 12)
    bitmaps[218] = pad(over_face(CONTROL_RECTS[33], 85, 85), "1", 1)
    bitmaps[219] = pad(over_face(CONTROL_RECTS[45], 85, 85), "2", 79)
    bitmaps[240] = bead_decoration(over_face(CONTROL_RECTS[24], 17, 17))
    bitmaps[122] = blend_decoration(over_face(CONTROL_RECTS[73], 20, 19))

    def rainbow(t):
        return hue(t * 0.85)

    def grey(t):
        return mix((16, 16, 18), WHITE, t)

    # Caustic in colour or grey (148, 150) and pressed (149, 151); Auto
    # preview off, on, and pressed (237, 238, 234, 236); 235 a greyed tick.
    bitmaps[148] = toggle_ramp(rainbow, False)
    bitmaps[149] = toggle_ramp(rainbow, True)
    bitmaps[150] = toggle_ramp(grey, False)
    bitmaps[151] = toggle_ramp(grey, True)
    bitmaps[237] = toggle_box(False, False)
    bitmaps[238] = toggle_box(True, False)
    bitmaps[234] = toggle_box(False, True)
    bitmaps[235] = toggle_box(True, False, grey=True)
    bitmaps[236] = toggle_box(True, True)

    bitmaps[223] = word_button("Save", lambda image: disc_icon(image, 0, 2, True))
    bitmaps[224] = word_button("Load", lambda image: disc_icon(image, 0, 2, False))
    bitmaps[225] = spin_picture()
    bitmaps[228] = randomize_picture()
    assert sorted(bitmaps) == sorted(BITMAP_NUMBERS)
    return bitmaps


def art():
    """Every file: the bitmaps at 1x (their own numbers), 1.5x (+ 1000) and
    2x (+ 2000); the knob icon and the hands with all three sizes. Returns
    the files and the 1x bitmaps."""
    global SCALE
    files = {}
    knobs, closed, opened = [], [], []
    for variant, scale in enumerate(SCALES):
        SCALE = scale
        drawn = draw_bitmaps()
        if variant == 0:
            bitmaps = drawn
        for number, image in drawn.items():
            files["bitmap%d.bmp" % (number + 1000 * variant)] = bmp_file(image)
        knobs.append(knob_pixels())
        hot = scaled(8)
        closed.append((hand_cursor_rows(CLOSED_HAND), hot, hot))
        opened.append((hand_cursor_rows(OPEN_HAND), hot, hot))
    SCALE = 1.0
    files["icon122.ico"] = icon_file_sizes(knobs)
    files["cursor107.cur"] = cursor_file_sizes(closed)
    files["cursor108.cur"] = cursor_file_sizes(opened)
    return files, bitmaps


# The bitmaps art() draws, as listed in src/resources/dialog_art.rc and
# cmake/Resources.cmake.
BITMAP_NUMBERS = (239, 120, 125, 136, 139, 129, 133, 140, 137, 221, 138, 142, 130, 135, 218, 219, 240,
                  122, 148, 149, 150, 151, 234, 235, 236, 237, 238, 223, 224, 225, 228)
