"""Reads edition/segments/segment_table.tsv, the edition's segment table.

One row per entry: index, line, first and last character (inclusive), track
file name and start and end time as M:SS.mmm.
"""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_TSV = os.path.join(ROOT, "edition", "segments", "segment_table.tsv")
HEADER = ["index", "line", "first", "last", "track", "start", "end"]
TRACK = re.compile(r"^mrg9_(\d\d)\.WAV$")


def ms(text):
    """'M:SS.mmm' -> milliseconds."""
    minutes, rest = text.split(":")
    seconds, millis = rest.split(".")
    return (int(minutes) * 60 + int(seconds)) * 1000 + int(millis)


class Row:
    def __init__(self, fields):
        self.raw = fields
        self.index, self.line, self.first, self.last = (int(v) for v in fields[:4])
        self.name = fields[4]
        match = TRACK.match(self.name)
        self.track = int(match.group(1)) if match else -1
        self.start, self.end = ms(fields[5]), ms(fields[6])

    @property
    def chars(self):
        return self.last - self.first + 1

    @property
    def duration(self):
        return self.end - self.start


def load(path=DEFAULT_TSV):
    """(header fields, rows)."""
    with open(path, encoding="ascii") as source:
        lines = source.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines[0].split("\t"), [Row(line.split("\t")) for line in lines[1:]]


def rows_by_line(rows):
    by_line = {}
    for row in rows:
        by_line.setdefault(row.line, []).append(row)
    return by_line
