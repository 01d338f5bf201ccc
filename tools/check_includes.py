#!/usr/bin/env python3
"""Checks that the includes of the program's folders run one way.

    tools/check_includes.py [ROOT]

    base <- document <- view  <- window <- edition
                     <- audio <-

A folder may include its own headers and those of the folders it stands on;
resources/resource.h (identifiers only) is for window/ and edition/.  The
build links each folder's library with the folders it stands on
(CMakeLists.txt, "set(<folder>_STANDS_ON ...)"); they must reach exactly the
folders that its includes may.  Prints every include that runs the other way
and every library that stands on other folders, and exits 1 when there is one.
"""
import os
import re
import sys

ALLOWED = {
    "base": {"base"},
    "document": {"base", "document"},
    "view": {"base", "document", "view"},
    "audio": {"base", "document", "audio"},
    "window": {"base", "document", "view", "audio", "window", "resources"},
    "edition": {"base", "document", "view", "audio", "window", "edition", "resources"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
STANDS_ON = re.compile(r"^\s*set\((\w+)_STANDS_ON\b([^)]*)\)", re.MULTILINE)


def wrong_way(root):
    found = []
    for folder, allowed in sorted(ALLOWED.items()):
        top = os.path.join(root, folder)
        for directory, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8") as source:
                    for number, line in enumerate(source, start=1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        layer = target.split("/")[0] if "/" in target else folder
                        if layer in ALLOWED or layer == "resources":
                            if layer not in allowed:
                                found.append("%s:%d: %s includes %s" % (
                                    os.path.relpath(path, root), number, folder, target))
    return found


def link_mismatches(root):
    """The folders whose library reaches other folders than its includes may."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as build:
        stands_on = {m.group(1): m.group(2).split() for m in STANDS_ON.finditer(build.read())}
    found = []
    for folder, allowed in sorted(ALLOWED.items()):
        reached, todo = {folder}, [folder]
        while todo:
            for below in stands_on.get(todo.pop(), []):
                if below not in reached:
                    reached.add(below)
                    todo.append(below)
        expected = allowed - {"resources"}
        if folder not in stands_on or reached != expected:
            found.append("CMakeLists.txt: %s links %s, its includes reach %s" % (
                folder, " ".join(sorted(reached)), " ".join(sorted(expected))))
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = wrong_way(root) + link_mismatches(root)
    for line in found:
        print(line)
    print("include rules: %d wrong-way include%s or link%s" % (len(found), "" if len(found) == 1 else "s",
                                                             "" if len(found) == 1 else "s"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
