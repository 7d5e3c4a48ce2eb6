#!/usr/bin/env python3
"""The plug-in's dialog in the real GIMP under Xvfb: Script-Fu opens a PNG and
calls plug-in-lustrata interactively; the test finds the dialog, changes the
radius from the keyboard, sees the preview redrawn with new pixels (the
plug-in's trace), drags a light, saves a preset, resets, loads the preset back, presses OK,
and checks that the layer GIMP saved is what `lustrata render --preset` of
that preset gives, and that repeating the filter with
the last values in the same session gives it again. With --screenshots DIR it leaves
the dialog's screenshots there; with --image FILE it uses that picture; with
--bench N it also times N slider changes (scripts/bench-gimp-preview.sh).

Usage: gimp_dialog_test.py LUSTRATA PLUGIN_DIR WORK_DIR [--image FILE] [--screenshots DIR] [--bench N]"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gimp_support import SKIP, fail, find_gimp, make_home, read_png, scheme_string

LUSTRATA, PLUGIN_DIR, WORK = sys.argv[1:4]
OPTIONS = dict(zip(sys.argv[4::2], sys.argv[5::2]))


def wait_for(condition, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.2)
    return False


def start_xvfb():
    """An Xvfb on a display number it picks itself (-displayfd), so that
    parallel runs never share one; returns (process, number)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten",
                             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        xvfb.kill()
        fail("Xvfb did not start")
    return xvfb, int(number)


def main():
    gimp = find_gimp(PLUGIN_DIR)
    if gimp is None:
        return SKIP
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed; the dialog test needs Xvfb, xdotool and ImageMagick" % tool)
            return SKIP
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    env = make_home(WORK, PLUGIN_DIR)
    image = os.path.abspath(OPTIONS.get("--image", os.path.join(os.path.dirname(LUSTRATA), "..", "..",
                                                                 "examples", "photo.png")))
    trace = os.path.join(WORK, "trace.txt")
    out = os.path.join(WORK, "dialog-gimp.png")
    repeated = os.path.join(WORK, "repeated-gimp.png")
    env["LUSTRATA_GIMP_TRACE"] = trace
    xvfb, display = start_xvfb()
    env["DISPLAY"] = ":%d" % display
    gimp_process = None
    try:
        table = subprocess.run([LUSTRATA, "settings", "--json"], stdout=subprocess.PIPE, check=True).stdout
        import json
        args = []
        for entry in json.loads(table):
            if entry["type"] == "integer":
                args.append(str(entry["default"]))
            elif entry["type"] == "colour":
                args.append("(list %d %d %d)" % tuple((c + 128) // 257 for c in entry["default"]))
            else:
                args.append('""')
        script = ('(let* ((img (car (file-png-load RUN-NONINTERACTIVE %s "in"))) '
                  "(d (car (gimp-image-get-active-layer img)))) "
                  '(plug-in-lustrata RUN-INTERACTIVE img d %s "" "" 1) '
                  '(file-png-save2 RUN-NONINTERACTIVE img d %s "out" 0 9 0 0 0 0 0 0 1) '
                  "(gimp-image-delete img) "
                  # The same session repeats the filter with the last values.
                  '(let* ((img (car (file-png-load RUN-NONINTERACTIVE %s "in"))) '
                  "(d (car (gimp-image-get-active-layer img)))) "
                  '(plug-in-lustrata RUN-WITH-LAST-VALS img d %s "" "" 1) '
                  '(file-png-save2 RUN-NONINTERACTIVE img d %s "out" 0 9 0 0 0 0 0 0 1) '
                  "(gimp-image-delete img)) (gimp-quit 0))" %
                  (scheme_string(image), " ".join(args), scheme_string(out), scheme_string(image),
                   " ".join(args), scheme_string(repeated)))
        log = open(os.path.join(WORK, "gimp.log"), "w")
        gimp_process = subprocess.Popen([gimp, "-d", "-f", "--no-shm", "-b", script], env=env, stdout=log,
                                        stderr=subprocess.STDOUT)

        def xdotool(*words):
            return subprocess.run(["xdotool", *words], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL).stdout.decode().split()

        def screenshot(name):
            path = os.path.join(WORK, name)
            subprocess.run(["import", "-window", window[0], path], env=env, check=True)
            return path

        def previews():
            if not os.path.exists(trace):
                return []
            return [line.split() for line in open(trace) if line.startswith("preview ")]

        window = []
        if not wait_for(lambda: window.extend(xdotool("search", "--name", "^Lustrata$")) or window, 120):
            fail("the Lustrata dialog did not open:\n" + open(os.path.join(WORK, "gimp.log")).read())
        if not wait_for(lambda: len(previews()) >= 1, 60):
            fail("the preview was never drawn")
        time.sleep(1)
        shots = [screenshot("dialog.png")]
        first = previews()[-1]
        # The pointer over the dialog gives it the keyboard (no window manager).
        xdotool("mousemove", "800", "500")
        xdotool("windowfocus", window[0])
        time.sleep(0.3)

        def next_preview(action, what):
            count = len(previews())
            action()
            if not wait_for(lambda: len(previews()) > count, 30):
                fail("%s did not redraw the preview" % what)
            time.sleep(0.5)
            return previews()[-1]

        # The first look of the menu, then Reset back to the defaults.
        look = next_preview(lambda: (xdotool("key", "alt+k"), time.sleep(0.2), xdotool("key", "Down")),
                            "choosing a look")
        if look[1] == first[1]:
            fail("choosing a look did not change the preview")
        shots.append(screenshot("dialog-look.png"))
        reset = next_preview(lambda: xdotool("key", "alt+r"), "Reset")
        if reset[1] != first[1]:
            fail("Reset did not bring back the defaults' preview")
        randomized = next_preview(lambda: xdotool("key", "alt+z"), "Randomize")
        if randomized[1] == first[1]:
            fail("Randomize did not change the preview")
        reset = next_preview(lambda: xdotool("key", "alt+r"), "Reset")
        if reset[1] != first[1]:
            fail("Reset did not bring back the defaults' preview after Randomize")
        second = next_preview(lambda: (xdotool("key", "alt+u"), time.sleep(0.2), xdotool("key", "ctrl+a"),
                                       xdotool("type", "40"), xdotool("key", "Tab")), "changing the radius")
        if second[3] != "radius=40" or second[1] == first[1]:
            fail("changing the radius to 40 did not change the preview: %s" % second)
        shots.append(screenshot("dialog-radius-40.png"))
        print("preview redrawn %s ms after the change (%s)" % (second[-2], " ".join(second[2:4])))
        # --bench N: N more radius changes, and the median time to the redrawn preview.
        times = []
        for k in range(int(OPTIONS.get("--bench", "0"))):
            radius = 12 + k
            xdotool("key", "shift+Tab")
            xdotool("key", "ctrl+a")
            xdotool("type", str(radius))
            xdotool("key", "Tab")
            tag = "radius=%d" % radius
            if not wait_for(lambda: any(tag in line for line in map(" ".join, previews())), 30):
                fail("changing the radius to %d did not redraw the preview" % radius)
            times.append(float([p for p in previews() if tag in p][-1][-2]))
        if times:
            times.sort()
            print("median of %d slider changes to the redrawn preview: %.1f ms (min %.1f, max %.1f)" %
                  (len(times), times[len(times) // 2], times[0], times[-1]))
            xdotool("key", "shift+Tab")
            xdotool("key", "ctrl+a")
            xdotool("type", "40")
            xdotool("key", "Tab")
            wait_for(lambda: previews()[-1][3] == "radius=40", 30)
        # Drag light 1 to the pad's left edge.
        pads = [line.split() for line in open(trace) if line.startswith("pad 1 ")]
        if not pads:
            fail("the light pads were never drawn")
        px, py, pw, ph = map(int, pads[0][3:5] + pads[0][6:8])
        before = previews()[-1]

        def drag():
            xdotool("mousemove", str(px + pw // 2), str(py + ph // 2))
            xdotool("mousedown", "1")
            for step in range(1, 6):
                xdotool("mousemove", str(px + pw // 2 - step * (pw // 2 - 8) // 5), str(py + ph // 2))
                time.sleep(0.05)
            xdotool("mouseup", "1")

        dragged = next_preview(drag, "dragging light 1")
        time.sleep(0.5)
        if previews()[-1][1] == before[1]:
            fail("dragging light 1 did not change the preview")
        xdotool("mousemove", "800", "500")

        # Save the settings as a preset, Reset, and Load it back.
        saved = os.path.join(WORK, "saved.q9q")

        def chooser(key, title, path):
            xdotool("key", key)
            found = []
            if not wait_for(lambda: found.extend(xdotool("search", "--name", "^%s$" % title)) or found, 30):
                fail("%s did not open the %s dialog" % (key, title))
            time.sleep(0.5)
            xdotool("windowfocus", found[0])
            time.sleep(0.2)
            if "Load" in title:
                xdotool("key", "ctrl+l")
            xdotool("key", "ctrl+a")
            xdotool("type", path)
            xdotool("key", "Return")
            wait_for(lambda: not xdotool("search", "--name", "^%s$" % title), 30)
            xdotool("windowfocus", window[0])
            time.sleep(0.3)

        chooser("alt+v", "Save Lustrata Preset", saved)
        if not wait_for(lambda: os.path.exists(saved), 10):
            fail("Save wrote no preset")
        shown = subprocess.run([LUSTRATA, "preset", "show", saved], stdout=subprocess.PIPE).stdout.decode()
        if '"radius": 40' not in shown:
            fail("the saved preset does not hold radius 40:\n" + shown)
        reset = next_preview(lambda: xdotool("key", "alt+r"), "Reset")
        if reset[1] != first[1]:
            fail("Reset did not bring back the defaults' preview")
        loaded = next_preview(lambda: chooser("alt+d", "Load Lustrata Preset", saved), "Load")
        if "radius=40" not in loaded:
            fail("Load did not bring back the saved radius: %s" % loaded)
        xdotool("key", "alt+o")
        try:
            gimp_process.wait(timeout=300)
        except subprocess.TimeoutExpired:
            fail("GIMP did not finish after OK")
        if not os.path.exists(out):
            fail("GIMP saved no result after OK:\n" + open(os.path.join(WORK, "gimp.log")).read())
        want = os.path.join(WORK, "dialog-cli.png")
        subprocess.run([LUSTRATA, "render", "--quiet", "--preset", saved, image, want],
                       check=True)
        if read_png(out)[3] != read_png(want)[3]:
            fail("the result after OK differs from `lustrata render --preset` of the saved preset")
        if not os.path.exists(repeated) or read_png(repeated)[3] != read_png(want)[3]:
            fail("repeating the filter with the last values did not give the confirmed settings' result")
        # OK keeps the settings as the module's cached settings file too.
        cache = os.path.join(env["XDG_CACHE_HOME"], "lustrata", "Lustrata cached settings")
        shown = subprocess.run([LUSTRATA, "preset", "show", cache], stdout=subprocess.PIPE).stdout.decode()
        if '"radius": 40' not in shown:
            fail("OK did not write radius 40 into the cached settings file:\n" + shown)
        print("ok dialog: a look, Reset, Randomize, the radius, a light, Save and Load redrew the preview; OK gave the command "
              "line's bytes, the last values repeat them, and the cached settings hold them")
        target = OPTIONS.get("--screenshots")
        if target:
            for path in shots:
                shutil.copy(path, os.path.join(target, "gimp-" + os.path.basename(path)))
        return 0
    finally:
        if gimp_process is not None and gimp_process.poll() is None:
            gimp_process.kill()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
