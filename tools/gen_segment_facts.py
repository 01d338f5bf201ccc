#!/usr/bin/env python3
"""Writes what is known of the edition's segment table (segment_facts.py) as
a C++ header, so that the table's rules test checks the compiled-in table
against the same facts as the table's own tools.

    tools/gen_segment_facts.py OUT.h
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import segment_facts as F  # noqa: E402


def run_row(track, run):
    a, b, first_line, last_line, first_start, last_end = run
    return "    {%d, %d, %d, %d, %d, %d, %d}," % (track, a, b, first_line, last_line,
                                                F.ms(first_start), F.ms(last_end))


def header():
    out = ["// Written by tools/gen_segment_facts.py from tools/segment_facts.py:",
           "// change the facts there.",
           "#pragma once",
           "",
           "namespace segment_facts {",
           "",
           "// Times are milliseconds.",
           "struct TrackRun {",
           "    int track, firstEntry, lastEntry, firstLine, lastLine;",
           "    long firstStart, lastEnd;",
           "};",
           "struct Block {",
           "    int firstEntry, lastEntry, firstLine, lastLine, firstTrack, lastTrack;",
           "};",
           "// -1 marks a field that is not known.",
           "struct KnownRow {",
           "    int index, line, first, last, track;",
           "    long start, end;",
           "};",
           "struct TrackCount {",
           "    int track, count;",
           "};",
           "",
           "// Each track's run of entries.",
           "inline constexpr TrackRun kTracks[] = {"]
    out += [run_row(track, run) for track, run in sorted(F.TRACKS.items())]
    out += ["};",
            "",
            "// The runs of one track inside entries %s, and those that the bounds of"
            % " and ".join("%d..%d" % group for group in F.GROUP2),
            "// entries %d..%d cut." % F.PART3,
            "inline constexpr TrackRun kGroupTracks[] = {"]
    out += [run_row(track, run) for track, run in F.GROUP2_TRACKS.items()]
    out += [run_row(track, run) for track, run in F.part3_cut_runs().items()]
    out += ["};",
            "",
            "// The block fillers in their calling order; the initialiser's own block last.",
            "inline constexpr Block kBlocks[] = {"]
    for a, b, first_line, last_line in F.BLOCKS + [F.OWN_BLOCK]:
        first_track, last_track = F.BLOCK_TRACKS[a]
        out.append("    {%d, %d, %d, %d, %d, %d}," % (a, b, first_line, last_line, first_track, last_track))
    out += ["};",
            "",
            "inline constexpr KnownRow kKnownRows[] = {"]
    for index, fields in sorted(F.PINNED.items()):
        values = [fields.get(key, -1) for key in ("line", "first", "last", "track")]
        values += [F.ms(fields[key]) if key in fields else -1 for key in ("start", "end")]
        out.append("    {%d, %s}," % (index, ", ".join(str(v) for v in values)))
    out += ["};",
            "",
            "// Per track, within entries %d..%d: how many lines hold its segments," % F.PART3,
            "inline constexpr TrackCount kPart3LinesWithSegments[] = {"]
    out += ["    {%d, %d}," % item for item in sorted(F.PART3_LINES_WITH_SEGMENTS.items())]
    out += ["};",
            "// and how many lines without segments come before its first.",
            "inline constexpr TrackCount kPart3SilentLinesBefore[] = {"]
    out += ["    {%d, %d}," % item for item in sorted(F.PART3_GAP_LINES_BEFORE.items())]
    out += ["};",
            "",
            "}  // namespace segment_facts",
            ""]
    return "\n".join(out)


def main(argv):
    if len(argv) != 2:
        raise SystemExit("usage: gen_segment_facts.py OUT.h")
    text = header()
    os.makedirs(os.path.dirname(os.path.abspath(argv[1])), exist_ok=True)
    with open(argv[1], "w", encoding="ascii", newline="\n") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
