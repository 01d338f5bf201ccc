#!/usr/bin/env python3
"""Writes the library and the functions of a delay-import list (a .def file)
as a C++ header, so that the program can load the library and find every
function in it before it calls one through the delay import: a function
that the program calls is in the list (else it does not link), and so in
the header.

    tools/gen_delay_imports.py LIST.def OUT.h
"""
import os
import re
import sys


def read_list(text):
    library = None
    functions = []
    in_exports = False
    for line in text.splitlines():
        line = line.split(";", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if words[0] == "LIBRARY":
            library = words[1].strip('"')
        elif words[0] == "EXPORTS":
            in_exports = True
        elif in_exports and re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", words[0]):
            functions.append(words[0])
        else:
            raise ValueError("a line of no known form: %r" % line)
    if not library or not functions:
        raise ValueError("no LIBRARY, or no function after EXPORTS")
    return library, functions


def header(source, library, functions):
    out = ["// Written by tools/gen_delay_imports.py from %s: change the list there." % source,
           "#pragma once",
           "",
           "// The library that the delay import loads, by the name that it loads it by,",
           "// and every function that the program may call through it.",
           'inline constexpr char kDelayImportedLibrary[] = "%s";' % library,
           "inline constexpr const char* kDelayImportedFunctions[] = {"]
    out += ['    "%s",' % name for name in functions]
    out += ["};", ""]
    return "\n".join(out)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="ascii") as f:
        library, functions = read_list(f.read())
    with open(target, "w", encoding="ascii") as f:
        f.write(header(os.path.basename(source), library, functions))


if __name__ == "__main__":
    main()
