#!/usr/bin/env python3
"""Keeps the module's layers as built.

Every folder of src/ and tools/ has a layer. A file may include headers of
its own layer and of the layers below it, never of a layer above. No two
files include each other, and no two units (a header with its sources: x.h,
x.cpp, x_win32.cpp, x_portable.cpp) use each other, a unit using another when
one of its sources includes the other's header. Usage:

    check_layers.py ROOT            check the tree, list every fault, exit 1 on any
    check_layers.py ROOT --graph    print the folder-by-folder include graph
    check_layers.py ROOT --self-test
                                    plant an upward include and a mutual pair in a
                                    copy of the tree (in memory) and check both are caught
"""
import collections
import os
import re
import sys

# Bottom-up. Folders on one line share a layer.
LAYERS = [
    ["src/platform"],
    ["src/core"],
    ["src/pictures", "src/surface", "src/shading", "src/resources"],
    ["src/persistence"],
    ["src/preview", "src/dialog"],
    ["src/filter"],
    ["tools/imagefiles", "tools/hostlib"],
    ["tools/lustrata", "tools/picker-icons"],
    ["tools/gimp"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}

# Where an include is looked for after the including file's own folder: the
# include directories the builds give (src/, tools/ and the tool libraries').
SEARCH = ["src", "tools", "tools/lustrata", "tools/hostlib", "tools/imagefiles"]
SOURCE_ENDINGS = (".cpp", ".h")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)


def read_tree(root):
    files = {}
    for top in ("src", "tools"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        files[os.path.relpath(path, root).replace(os.sep, "/")] = f.read()
    return files


def folder_of(path):
    return "/".join(path.split("/")[:2])


def unit_of(path):
    stem = os.path.splitext(path)[0]
    for suffix in ("_win32", "_portable"):
        if stem.endswith(suffix):
            stem = stem[: -len(suffix)]
    return stem


def resolve(files, path, name):
    for base in [os.path.dirname(path)] + SEARCH:
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if candidate in files:
            return candidate
    return None  # a system or generated header


def includes(files):
    """(including file, included file) for every include of a file of the tree."""
    for path in sorted(files):
        for name in INCLUDE.findall(files[path]):
            target = resolve(files, path, name)
            if target is not None:
                yield path, target


def faults(files):
    found = []
    for folder in sorted({folder_of(p) for p in files}):
        if folder not in RANK:
            found.append(f"{folder}: a folder without a layer (add it to LAYERS in tests/layers/check_layers.py)")
    edges = set()
    units = collections.defaultdict(set)
    for path, target in includes(files):
        source, dest = folder_of(path), folder_of(target)
        if source in RANK and dest in RANK and RANK[dest] > RANK[source]:
            found.append(f"{path}: includes {target}, a layer above {source}")
        edges.add((path, target))
        if path.endswith(".cpp") and unit_of(path) != unit_of(target):
            units[unit_of(path)].add(unit_of(target))
    for a, b in sorted(edges):
        if a < b and (b, a) in edges:
            found.append(f"{a} and {b}: include each other")
    for a in sorted(units):
        for b in sorted(units[a]):
            if a < b and a in units.get(b, ()):
                found.append(f"{a} and {b}: use each other (each one's sources include the other's header)")
    return found


def graph(files):
    counts = collections.Counter()
    for path, target in includes(files):
        if folder_of(path) != folder_of(target):
            counts[(folder_of(path), folder_of(target))] += 1
    lines = collections.defaultdict(list)
    for (a, b), n in sorted(counts.items()):
        lines[a].append(f"{b} {n}")
    return [f"{a} -> " + ", ".join(lines[a]) for a in sorted(lines)]


def self_test(files):
    ok = not faults(files)
    planted = dict(files)
    planted["src/core/rects.cpp"] += '\n#include "../filter/run.h"\n'
    caught = faults(planted)
    ok = ok and any("rects.cpp: includes src/filter/run.h" in f for f in caught)
    planted = dict(files)
    planted["src/core/planted_a.h"] = ""
    planted["src/core/planted_b.h"] = ""
    planted["src/core/planted_a.cpp"] = '#include "planted_a.h"\n#include "planted_b.h"\n'
    planted["src/core/planted_b_win32.cpp"] = '#include "planted_b.h"\n#include "planted_a.h"\n'
    caught = faults(planted)
    ok = ok and any("planted_a and src/core/planted_b: use each other" in f for f in caught)
    print("self-test: " + ("both plants caught" if ok else "FAILED"))
    return ok


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    files = read_tree(argv[1])
    if "--graph" in argv:
        print("\n".join(graph(files)))
        return 0
    if "--self-test" in argv:
        return 0 if self_test(files) else 1
    found = faults(files)
    for fault in found:
        print(fault)
    print(f"{len(files)} files, {len(found)} layering faults")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
