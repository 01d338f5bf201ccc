#!/usr/bin/env python3
"""Checks that the includes of the program's folders run one way.

    tools/check_includes.py [ROOT]

    base <- document <- view  <- window <- edition
                     <- audio <-

A folder may include its own headers and those of the folders it stands on;
resources/resource.h (identifiers only) is for window/ and edition/.  Prints
every include that runs the other way and exits 1 when there is one.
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


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = wrong_way(root)
    for line in found:
        print(line)
    print("include rules: %d wrong-way include%s" % (len(found), "" if len(found) == 1 else "s"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
