#!/usr/bin/env python3
"""Writes translation files that hold the start of a reader for a long time
when each record is read again for every line of the book.

    tools/make_hostile_translations.py OUTDIR [MEGABYTES]

Makes OUTDIR/<kind>/book_t1.txt for each kind, UTF-16 little-endian with its
byte-order mark, of about MEGABYTES (default 32) each:

    endless      one record beyond the book whose text never ends
    digits       a header line that is one run of digits without a line end
    many         a hundred thousand records for the lines of the book, in
                 order, with texts long enough to fill the file
    short        short records for the lines of the book, in order, as many
                 as fit (over half a million)
    outoforder   one record of the book's last line with a long text, then
                 records of earlier lines that never match
"""
import os
import sys

BOM = b"\xff\xfe"


def units(text):
    return text.encode("utf-16-le")


def endless(size):
    head = units("99999 0 1\r\n")
    return BOM + head + units("x") * ((size - len(head)) // 2)


def digits(size):
    return BOM + units("9") * (size // 2)


def many(size):
    count = 100000
    # Records of one line stand together, lines in ascending order.
    head_units = len("1599 0 3\r\n") + len("\r\n")
    text_units = max(1, (size // 2) // count - head_units)
    records = []
    for r in range(count):
        line = r * 1600 // count
        records.append(units("%d 0 3\r\n" % line) + units("p") * text_units + units("\r\n"))
    return BOM + b"".join(records)


def short(size):
    records = []
    total = 0
    r = 0
    while total < size:
        record = units("%d 0 3\r\nphrase %d\r\n" % (r % 1600, r))
        records.append((r % 1600, record))
        total += len(record)
        r += 1
    records.sort(key=lambda pair: pair[0])
    return BOM + b"".join(record for _, record in records)


def outoforder(size):
    first = units("1633 0 3\r\n") + units("y") * (size // 4) + units("\r\n")
    rest = []
    total = len(first)
    line = 0
    while total < size:
        record = units("%d 0 3\r\nearlier\r\n" % (line % 1600))
        rest.append(record)
        total += len(record)
        line += 1
    return BOM + first + b"".join(rest)


KINDS = {"endless": endless, "digits": digits, "many": many, "short": short, "outoforder": outoforder}


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    size = int(float(sys.argv[2]) * 1024 * 1024) if len(sys.argv) == 3 else 32 * 1024 * 1024
    for kind, make in KINDS.items():
        folder = os.path.join(out, kind)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "book_t1.txt"), "wb") as f:
            f.write(make(size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
