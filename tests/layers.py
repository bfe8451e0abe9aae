#!/usr/bin/env python3
"""Checks that the folders are the layers ARCHITECTURE.md draws.

The include graph is read from the sources themselves: every #include "..."
of every .h and .cc file in the layered folders. A folder may include its
own files and those of folders on lower layers, never one above it nor a
peer on its own layer; the program's side (output, engine, window) and the
library's (its headers, the library, the commands, the module) include
none of each other's; and no files include each other in a circle.
Prints the folder graph; exits 1 on the first arrow that breaks a rule.

    tests/layers.py [ROOT]
"""
import pathlib
import re
import sys

# Bottom to top; folders on one layer are peers.
LAYERS = [["grid", "fields"], ["platform"], ["kernel"], ["output"], ["engine"], ["vibcnt"],
          # The library's own layers, each a folder inside it.
          ["library/numbers"], ["library/models"], ["library/count"], ["library/reading", "library/uses"],
          ["command", "python", "window"], ["app"]]
# Where a folder's files are, when not at the top of the checkout: the
# library's public headers, included as "vibcnt/...".
PLACE = {"vibcnt": "include/vibcnt"}
LAYER_OF = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
# The count's two callers stand on either side of the kernel: the program's
# run (and the window that shows it) and the library (with what is built on
# it). Neither side includes the other; only app/ joins them, and the
# version, which every program shows, is read by both.
SIDES = [{"output", "engine", "window"}, {"vibcnt", "library", "command", "python"}]
SHARED = {"vibcnt/version.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    files = {}
    wrong = []
    for folder in LAYER_OF:
        for path in sorted((root / PLACE.get(folder, folder)).glob("*")):
            if path.suffix in (".h", ".cc"):
                files[f"{folder}/{path.name}"] = INCLUDE.findall(path.read_text())
    # A folder made of layers holds its sources in them, none beside them.
    for outer in sorted({folder.split("/")[0] for folder in LAYER_OF if "/" in folder}):
        for path in sorted((root / outer).glob("*")):
            if path.suffix in (".h", ".cc"):
                wrong.append(f"{outer}/{path.name} is in none of {outer}/'s layers")
    folders = {}
    for name, includes in files.items():
        here = name.rsplit("/", 1)[0]
        for included in includes:
            there = included.rsplit("/", 1)[0]
            if there not in LAYER_OF:
                continue
            folders.setdefault(here, set()).add(there)
            if there != here and LAYER_OF[there] >= LAYER_OF[here]:
                wrong.append(f"{name} includes {included}: {there}/ is not below {here}/")
            top, other_top = here.split("/")[0], there.split("/")[0]
            if included not in SHARED and any(top in side and other_top not in side and any(other_top in other for other in SIDES) for side in SIDES):
                wrong.append(f"{name} includes {included}: {here}/ and {there}/ are the two sides of the count")
    for here in sorted(folders, key=LAYER_OF.get):
        print(f"{here}/ -> " + " ".join(f"{there}/" for there in sorted(folders[here] - {here}, key=LAYER_OF.get)))
    # A circle of files: a path that comes back to where it started.
    state = {}

    def visit(name, path):
        state[name] = "open"
        for included in files.get(name, []):
            if included not in files:
                continue
            if state.get(included) == "open":
                wrong.append("include circle: " + " -> ".join(path[path.index(included):] + [included]))
            elif included not in state:
                visit(included, path + [included])
        state[name] = "done"

    for name in files:
        if name not in state:
            visit(name, [name])
    for line in wrong:
        print(line, file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
