"""What the GIMP tests share: PNG files without third-party modules, a GIMP
with a home of its own that finds the built plug-in, and Script-Fu batches."""
import os
import shutil
import struct
import subprocess
import sys
import zlib

SKIP = 77


def write_png(path, width, height, channels, data):
    colour_type = {1: 0, 2: 4, 3: 2, 4: 6}[channels]
    stride = width * channels
    raw = b"".join(b"\x00" + data[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
                chunk(b"IEND", b""))


def read_png(path):
    """(width, height, channels, bytes) of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        blob = f.read()
    assert blob[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, header = 8, b"", None
    while at < len(blob):
        length, kind = struct.unpack(">I4s", blob[at:at + 8])
        body = blob[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and interlace == 0 and colour_type in (0, 2, 4, 6), (path, header)
    channels = {0: 1, 4: 2, 2: 3, 6: 4}[colour_type]
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(stride * height)
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        out[y * stride:(y + 1) * stride] = line
        previous = line
    return width, height, channels, bytes(out)


def find_gimp(plugin_dir):
    """The gimp program, or None after saying why the tests are skipped."""
    gimp = shutil.which("gimp")
    if gimp is None:
        print("SKIP: GIMP is not installed (apt-get install gimp); the GIMP plug-in tests need it")
        return None
    if not os.path.exists(os.path.join(plugin_dir, "lustrata", "lustrata")):
        print("SKIP: the GIMP plug-in was not built (libgimp2.0-dev missing when CMake ran)")
        return None
    return gimp


def make_home(work, plugin_dir):
    """A home of GIMP's own, whose plug-in path adds the built plug-in."""
    home = os.path.join(work, "home")
    shutil.rmtree(home, ignore_errors=True)
    config = os.path.join(home, ".config", "GIMP", "2.10")
    for folder in ("brushes", "dynamics", "fonts", "gradients", "palettes", "patterns", "tool-presets",
                   "mypaint-brushes", "plug-ins", "scripts", "templates", "themes", "tags"):
        os.makedirs(os.path.join(config, folder), exist_ok=True)
    with open(os.path.join(config, "gimprc"), "w") as f:
        f.write('(plug-in-path "${gimp_plug_in_dir}/plug-ins:%s")\n' % plugin_dir)
    env = dict(os.environ)
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    env["XDG_CACHE_HOME"] = os.path.join(home, ".cache")
    env.pop("LUSTRATA_LOOKS", None)
    # GIMP's pixel conversions (babl) choose among paths that differ in the
    # last bit by timing them at start, so on a busy machine a soft edge can
    # come out one off; exact paths only make the bytes repeat.
    env["BABL_TOLERANCE"] = "0"
    return env


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def run_batch(gimp, env, commands, timeout=600):
    """Runs the Script-Fu commands in one headless GIMP; returns its output.
    GIMP exits 0 even when a batch fails, so the caller checks what it wrote."""
    args = [gimp, "-i", "-d", "-f", "--no-shm"]
    for command in commands:
        args += ["-b", command]
    args += ["-b", "(gimp-quit 0)"]
    done = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    output = done.stdout.decode("utf-8", "replace")
    return output


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)
