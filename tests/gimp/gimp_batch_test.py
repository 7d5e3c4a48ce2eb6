#!/usr/bin/env python3
"""The GIMP plug-in in the real GIMP, headless: Script-Fu calls of
plug-in-lustrata on PNG files (RGB, RGBA and grey; with and without a
selection; a look, a preset, a layer offset, the last values) give, inside
the fully selected area, the bytes `lustrata render` gives for the same
image, selection, settings and seed (where a layer's alpha selects, in its
semi-transparent pixels too: every alpha value is checked), and leave every
other pixel as it was.
A selection beside the layer is refused with a message and changes nothing;
so is an indexed image.

Usage: gimp_batch_test.py LUSTRATA PLUGIN_DIR LOOKS_DIR WORK_DIR"""
import json
import math
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gimp_support import SKIP, fail, find_gimp, make_home, read_png, run_batch, scheme_string, write_png

LUSTRATA, PLUGIN_DIR, LOOKS, WORK = sys.argv[1:5]
W, H = 96, 72


def picture(channels):
    """A calm test picture: gradients, a disc, and for two or four channels an
    alpha that fades at the corners (the layer's own selection)."""
    data = bytearray()
    for y in range(H):
        for x in range(W):
            r = (x * 255) // (W - 1)
            g = (y * 255) // (H - 1)
            b = 200 if (x - 40) ** 2 + (y - 30) ** 2 < 400 else 60
            colour = [r, g, b] if channels >= 3 else [(r * 3 + g * 5 + b * 2) // 10]
            if channels in (2, 4):
                d = math.hypot(x - W / 2, y - H / 2)
                colour.append(max(0, min(255, int(255 - (d - 22) * 8))))
            data += bytes(colour)
    return bytes(data)


def every_alpha_picture():
    """Every alpha value many times over, under scattered colours: the
    semi-transparent pixels whose bytes a floating-point merge could change."""
    data = bytearray()
    for i in range(W * H):
        data += bytes([(i * 37) % 256, (i * 101 + 17) % 256, (i * 53 + 91) % 256, (i * 7) % 256])
    return bytes(data)


def soft_selection(width, height, cx, cy, radius, edge):
    """Coverage bytes: a disc, fully selected inside, fading over edge pixels."""
    out = bytearray()
    for y in range(height):
        for x in range(width):
            d = math.hypot(x - cx, y - cy)
            out.append(max(0, min(255, int(round((radius - d) * 255 / edge)))))
    return bytes(out)


def selection_layer(path, width, height, coverage):
    """The selection as the alpha of a grey-and-alpha PNG: GIMP selects by a
    layer's alpha, which it holds as linear coverage, so no gamma is applied."""
    data = bytearray()
    for c in coverage:
        data += bytes([255, c])
    write_png(path, width, height, 2, bytes(data))


def linear(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def encode(v):
    v = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return max(0, min(255, int(round(v * 255))))


def settings_table():
    out = subprocess.run([LUSTRATA, "settings", "--json"], stdout=subprocess.PIPE, check=True).stdout
    return json.loads(out)


def plugin_call(table, overrides, look="", preset="", seed=1, mode="RUN-NONINTERACTIVE"):
    """The Script-Fu arguments: every setting at its default unless given.
    Colours travel as Script-Fu's 0..255 lists; the command line gets v * 257."""
    parts = []
    for entry in table:
        name, kind = entry["name"], entry["type"]
        value = overrides.get(name)
        if kind == "integer":
            parts.append(str(value if value is not None else entry["default"]))
        elif kind == "colour":
            rgb = value if value is not None else [(c + 128) // 257 for c in entry["default"]]
            parts.append("(list %d %d %d)" % tuple(rgb))
        else:
            parts.append(scheme_string(value or ""))
    parts += [scheme_string(look), scheme_string(preset), str(seed)]
    return "(plug-in-lustrata %s img d %s)" % (mode, " ".join(parts))


def cli_sets(table, overrides):
    sets = []
    for entry in table:
        value = overrides.get(entry["name"])
        if value is None:
            continue
        if entry["type"] == "colour":
            value = "16bit:" + ",".join(str(c * 257) for c in value)
        sets += ["--set", "%s=%s" % (entry["name"], value)]
    return sets


def rerun_note(cli, cli_env, cli_out):
    """Whether the command line gives its bytes again: a mismatch is then the
    plug-in's side, or GIMP's."""
    again = cli_out + ".again.png"
    subprocess.run(cli[:-1] + [again], check=True, env=cli_env)
    same = read_png(again)[3] == read_png(cli_out)[3]
    return " (run again, the command line gives %s bytes)" % ("the same" if same else "other")


def main():
    gimp = find_gimp(PLUGIN_DIR)
    if gimp is None:
        return SKIP
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    env = make_home(WORK, PLUGIN_DIR)
    table = settings_table()
    preset = os.path.join(LOOKS, "presets", "copper.q9q")

    inputs = {}
    for name, channels in (("rgb", 3), ("rgba", 4), ("grey", 1), ("every-alpha", 4)):
        pixels = every_alpha_picture() if name == "every-alpha" else picture(channels)
        inputs[name] = (os.path.join(WORK, name + ".png"), channels, pixels)
        write_png(inputs[name][0], W, H, channels, pixels)

    # A preset of plain settings as the module's cached settings file: the
    # last values of a first run in a new GIMP session.
    cache = os.path.join(env["XDG_CACHE_HOME"], "lustrata")
    os.makedirs(cache)
    cached = ["--set", "shape=7", "--set", "radius=16", "--set", "blendMode=multiply", "--set", "glare=80"]
    cached_preset = os.path.join(WORK, "cached.q9q")
    subprocess.run([LUSTRATA, "preset", "write", *cached, cached_preset], check=True,
                   stdout=subprocess.DEVNULL)
    shutil.copy(cached_preset, os.path.join(cache, "Lustrata cached settings"))

    tweaks = {"shape": 5, "radius": 14, "blendMode": 9, "tarnish": 40, "tarnishColor": [200, 120, 40],
              "light1Direction": "0.5,-0.3,0.8", "light2Color": [40, 60, 255]}
    # name, input, selection (cx, cy, radius, edge) or None, canvas offset,
    # overrides, look, preset, seed, run mode
    cases = [
        ("rgb-whole", "rgb", None, None, {}, "", "", 1, "RUN-NONINTERACTIVE"),
        ("rgb-soft-selection", "rgb", (46, 36, 28, 9), None, tweaks, "", "", 1, "RUN-NONINTERACTIVE"),
        ("rgba-alpha-selects-look", "rgba", None, None, {}, "tarnished-metal", "", 1, "RUN-NONINTERACTIVE"),
        ("rgba-every-alpha", "every-alpha", None, None, {"shape": 5, "radius": 6}, "", "", 2,
         "RUN-NONINTERACTIVE"),
        ("grey-selection-preset", "grey", (40, 30, 30, 6), None, {"radius": 20}, "", preset, 7,
         "RUN-NONINTERACTIVE"),
        ("rgb-offset-partial", "rgb", (90, 50, 34, 5), (20, 10), {"texturePreset": 9}, "", "", 3,
         "RUN-NONINTERACTIVE"),
        ("rgb-last-values", "rgb", None, None, {}, "", "", 1, "RUN-WITH-LAST-VALS"),
        ("rgb-beside-the-layer", "rgb", (8, 8, 6, 2), (40, 40), {}, "", "", 1, "RUN-NONINTERACTIVE"),
    ]
    commands = []
    expected = {}
    reruns = {}  # the command line of each case, to tell which side moved on a mismatch
    for name, source, selection, offset, overrides, look, preset_file, seed, mode in cases:
        path, channels, pixels = inputs[source]
        out = os.path.join(WORK, name + "-gimp.png")
        steps = ['(img (car (file-png-load RUN-NONINTERACTIVE %s "in")))' % scheme_string(path),
                 "(d (car (gimp-image-get-active-layer img)))"]
        body = []
        cw, ch = W, H
        ox, oy = 0, 0
        if offset is not None:
            ox, oy = offset
            cw, ch = W + 2 * ox, H + 2 * oy
            body.append("(gimp-image-resize img %d %d %d %d)" % (cw, ch, ox, oy))
        coverage = None
        if selection is not None:
            coverage = soft_selection(cw, ch, *selection)
            sel_path = os.path.join(WORK, name + "-selection.png")
            selection_layer(sel_path, cw, ch, coverage)
            body.append("(let ((s (car (gimp-file-load-layer RUN-NONINTERACTIVE img %s)))) "
                        "(gimp-image-insert-layer img s 0 -1) (gimp-image-select-item img CHANNEL-OP-REPLACE s) "
                        "(gimp-image-remove-layer img s))" % scheme_string(sel_path))
        call = plugin_call(table, overrides, look, preset_file, seed, mode)
        body.append('(gimp-message (if (catch #f %s #t) "lustrata-ran" "lustrata-refused"))' % call)
        body.append('(file-png-save2 RUN-NONINTERACTIVE img d %s "out" 0 9 0 0 0 0 0 0 1)' % scheme_string(out))
        body.append("(gimp-image-delete img)")
        commands.append("(let* (%s) %s)" % (" ".join(steps), " ".join(body)))

        # The command line on the layer, with the selection under the layer.
        mask_args = []
        layer_mask = None
        if coverage is not None:
            layer_mask = bytes(coverage[(y + oy) * cw + ox + x] for y in range(H) for x in range(W))
            mask_path = os.path.join(WORK, name + "-mask.png")
            write_png(mask_path, W, H, 1, layer_mask)
            mask_args = ["--mask", mask_path]
        elif channels in (2, 4):
            layer_mask = bytes(pixels[i * channels + channels - 1] for i in range(W * H))
        else:
            mask_args = ["--mask", "none"]
        cli_out = os.path.join(WORK, name + "-cli.png")
        if mode == "RUN-WITH-LAST-VALS":
            look_args = ["--preset", cached_preset]
        else:
            look_args = (["--look", look] if look else []) + (["--preset", preset_file] if preset_file else [])
        cli = [LUSTRATA, "render", "--quiet", "--seed", str(seed), *look_args, *cli_sets(table, overrides),
               *mask_args, path, cli_out]
        cli_env = dict(env)
        cli_env["LUSTRATA_LOOKS"] = LOOKS
        subprocess.run(cli, check=True, env=cli_env)
        raw_out = None
        if coverage is not None:
            raw_out = os.path.join(WORK, name + "-cli-unblended.png")
            subprocess.run(cli[:-1] + ["--no-automask", raw_out], check=True, env=cli_env)
        expected[name] = (out, cli_out, raw_out, channels, pixels, layer_mask)
        reruns[name] = (cli, cli_env)

    # Indexed images are not offered the filter; a script that calls it on one is refused.
    commands.append('(let* ((img (car (file-png-load RUN-NONINTERACTIVE %s "in"))) '
                    "(d (car (gimp-image-get-active-layer img)))) "
                    '(gimp-image-convert-indexed img CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 16 FALSE FALSE "") '
                    '(gimp-message (if (catch #f %s #t) "lustrata-indexed-ran" "lustrata-indexed-refused")) '
                    "(gimp-image-delete img))" % (scheme_string(inputs["rgb"][0]), plugin_call(table, {})))
    output = run_batch(gimp, env, commands)
    if "batch command executed successfully" not in output:
        fail("the Script-Fu batch failed:\n" + output)
    ran = output.count("lustrata-ran")
    refused = output.count("lustrata-refused")
    if ran != len(cases) - 1 or refused != 1:
        fail("expected %d runs and 1 refusal, GIMP said:\n%s" % (len(cases) - 1, output))
    if "lustrata-indexed-refused" not in output or "RGB and greyscale layers only" not in output:
        fail("an indexed image was not refused with a clear message:\n" + output)
    if "does not cover any part of the layer" not in output:
        fail("the refusal of a selection beside the layer gave no clear message:\n" + output)

    for name, (out, cli_out, raw_out, channels, pixels, mask) in expected.items():
        raw = read_png(raw_out)[3] if raw_out else None
        if not os.path.exists(out):
            fail("%s: GIMP wrote no output\n%s" % (name, output))
        gw, gh, gc, got = read_png(out)
        cw_, ch_, cc, want = read_png(cli_out)
        if (gw, gh, gc) != (W, H, channels) or (cw_, ch_, cc) != (W, H, channels):
            fail("%s: sizes %s and %s, expected %dx%dx%d" % (name, (gw, gh, gc), (cw_, ch_, cc), W, H, channels))
        colour = channels if channels in (1, 3) else channels - 1
        selected = unchanged = partial = 0
        for i in range(W * H):
            m = 255 if mask is None else mask[i]
            px = slice(i * channels, i * channels + colour)
            if channels in (2, 4) and got[i * channels + colour] != pixels[i * channels + colour]:
                fail("%s: alpha changed at pixel %d" % (name, i))
            if name == "rgb-beside-the-layer":
                m = 0
            if m == 255:
                selected += 1
                if got[px] != want[px]:
                    fail("%s: pixel (%d,%d) is %s in GIMP, %s on the command line%s" %
                         (name, i % W, i // W, list(got[px]), list(want[px]), rerun_note(*reruns[name], cli_out)))
            elif m == 0:
                unchanged += 1
                if got[px] != pixels[px]:
                    fail("%s: unselected pixel (%d,%d) changed" % (name, i % W, i // W))
            elif raw is None:
                # The layer's alpha selects: the plug-in blends as the command line does.
                partial += 1
                if got[px] != want[px]:
                    fail("%s: soft-edge pixel (%d,%d) of coverage %d is %s in GIMP, %s on the command line%s" %
                         (name, i % W, i // W, m, list(got[px]), list(want[px]), rerun_note(*reruns[name], cli_out)))
            else:
                # GIMP blends the result through the selection once, in linear
                # light, when it merges it; blended twice the edge would differ.
                partial += 1
                a = m / 255.0
                for k in range(i * channels, i * channels + colour):
                    once = encode(linear(raw[k]) * a + linear(pixels[k]) * (1 - a))
                    if abs(got[k] - once) > 1:
                        fail("%s: soft-edge pixel (%d,%d) is %d in GIMP, %d blended once by its coverage" %
                             (name, i % W, i // W, got[k], once))
        if selected == 0 and name != "rgb-beside-the-layer":
            fail("%s: no fully selected pixel to compare" % name)
        if name != "rgb-beside-the-layer" and got == pixels:
            fail("%s: the plug-in changed nothing" % name)
        print("ok %-26s %5d selected pixels identical, %5d unselected unchanged, %4d soft-edge blended once" %
              (name, selected, unchanged, partial))
    return 0


if __name__ == "__main__":
    sys.exit(main())
