#!/usr/bin/env python3
"""Writes the synthetic sample edition that fits the compiled-in segment table.

    tools/make_sample_edition.py --out DIR [--tracks 1,3,32]
        [--format pcm16-mono-22k|pcm8-mono-8k|pcm16-stereo-44k] [--no-audio]
        [--only-tracks] [--describe] [--table TSV]

DIR receives book.txt, book_t1.txt, mrgn_1.bmp, mrgn_3.bmp and the track
files mrg9_01.WAV .. mrg9_32.WAV (or the chosen ones).  The real edition's
files belong to its user; these only fit the table, for tests and for trying
the reader.  --describe prints a JSON summary (chapter headings and their
cells, pictures, line count, characters, track format); with --out it also
writes.  --only-tracks writes the track files and nothing else.  Output is
the same on every run.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import edition_layout as layout  # noqa: E402
import sample_audio as audio  # noqa: E402
import sample_book as book  # noqa: E402
import sample_pictures as pictures  # noqa: E402
import segment_table as table  # noqa: E402

LINE_COUNT = 1634


def is_word_char(c):
    return c.isalpha() or c == "'"


def range_problems(text, first, last):
    """Why a range would not show exactly on the page, if it would not."""
    if not 0 <= first < last < len(text):
        return "outside its line"
    a, z = text[first], text[last]
    if a == " " or z == " ":
        return "on a space"
    if is_word_char(a) and first > 0 and is_word_char(text[first - 1]):
        return "begins inside a word"
    if is_word_char(z) and last + 1 < len(text) and is_word_char(text[last + 1]):
        return "ends inside a word"
    if not (a.isalpha() or a == book.DASH):
        return "begins on %r" % a
    if not is_word_char(z) and z != book.DASH:
        return "ends on %r" % z
    return None


def verify(lines, rows, records):
    """The book fits the table: every segment and phrase on word boundaries
    inside its line, separators as the steps say, headings on their cells."""
    problems = []
    by_line = table.rows_by_line(rows)
    for row in rows:
        why = range_problems(lines[row.line], row.first, row.last)
        if why:
            problems.append("entry %d: %s" % (row.index, why))
    for rows_of_line in by_line.values():
        for a, b in zip(rows_of_line, rows_of_line[1:]):
            between = lines[a.line][a.last + 1:b.first]
            if any(is_word_char(c) for c in between):
                problems.append("entries %d, %d: letters between them" % (a.index, b.index))
    for line, first, last, _text in records:
        why = range_problems(lines[line], first, last)
        if why:
            problems.append("phrase on line %d: %s" % (line, why))
    starts = layout.line_start_cells([len(text) + 1 for text in lines])
    for line, cell in zip(layout.CHAPTER_LINES, layout.CHAPTER_START_CELLS):
        if starts[line] != cell:
            problems.append("chapter line %d at cell %d, not %d" % (line, starts[line], cell))
    for line, text in enumerate(lines):
        if "  " in text or text.startswith(" ") or text.endswith(" "):
            problems.append("line %d has an empty word" % line)
    if problems:
        raise SystemExit("the sample book does not fit the table:\n  " + "\n  ".join(problems[:20]))


def track_segments(rows):
    segments = {}
    for row in rows:
        segments.setdefault(row.track, []).append((row.index, row.start, row.end))
    return segments


def translation_bytes(records):
    text = "".join("%d %d %d\r\n%s\r\n" % record for record in records)
    return "\ufeff".encode("utf-16-le") + text.encode("utf-16-le")


def describe(lines, records, fmt, segments):
    starts = layout.line_start_cells([len(text) + 1 for text in lines])
    return {
        "title": lines[0],
        "line_count": len(lines),
        "loader_line_count": len(lines) + 1,
        "total_characters": sum(len(text) + 1 for text in lines),
        "chapters": [dict(chapter=k + 1, line=line, start_cell=cell, text=lines[line])
                     for k, (line, cell) in enumerate(zip(layout.CHAPTER_LINES,
                                                          layout.CHAPTER_START_CELLS))],
        "heading_lines": sorted(layout.heading_lines()),
        "blank_lines": sorted(layout.blank_lines()),
        "scene_break_lines": [i for i, t in enumerate(lines) if t == layout.SCENE_BREAK],
        "line_start_cells_of_headings": {str(l): starts[l] for l in sorted(layout.heading_lines())},
        "dash": book.DASH,
        "pictures": pictures.describe(),
        "translation": dict(file="book_t1.txt", records=len(records),
                            lines=len({r[0] for r in records})),
        "audio": dict(format=fmt.name, channels=fmt.channels, rate=fmt.rate, bits=fmt.bits,
                      avg_bytes_per_sec=fmt.avg_bytes, block_align=fmt.block_align,
                      silence_sample=fmt.silence, tail_ms=audio.TAIL_MS,
                      offset="ms * avg_bytes_per_sec // 1000, rounded down to block_align",
                      tracks=[dict(file="mrg9_%02d.WAV" % t, first_entry=s[0][0],
                                   last_entry=s[-1][0],
                                   data_bytes=audio.data_size(fmt, s))
                              for t, s in sorted(segments.items())]),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out")
    parser.add_argument("--tracks", help="comma-separated track numbers (default: all 32)")
    parser.add_argument("--format", default=audio.DEFAULT_FORMAT, choices=sorted(audio.FORMATS))
    parser.add_argument("--no-audio", action="store_true")
    parser.add_argument("--only-tracks", action="store_true")
    parser.add_argument("--describe", action="store_true")
    parser.add_argument("--table", default=table.DEFAULT_TSV)
    args = parser.parse_args()
    if not args.out and not args.describe:
        parser.error("--out DIR is needed unless only --describe is asked")

    _header, rows = table.load(args.table)
    lines = book.book_lines(rows, LINE_COUNT)
    records = book.phrases(rows)
    verify(lines, rows, records)
    fmt = audio.Format(args.format)
    segments = track_segments(rows)

    if args.out:
        os.makedirs(args.out, exist_ok=True)
        files = {}
        if not args.only_tracks:
            files = {"book.txt": book.utf16_file(lines), "book_t1.txt": translation_bytes(records)}
            for picture in pictures.PICTURES:
                files[picture["file"]] = pictures.bmp_bytes(picture)
        for name, blob in files.items():
            with open(os.path.join(args.out, name), "wb") as out:
                out.write(blob)
        chosen = sorted(segments) if not args.tracks else [int(t) for t in args.tracks.split(",")]
        for track in ([] if args.no_audio else chosen):
            audio.write_wav(os.path.join(args.out, "mrg9_%02d.WAV" % track), fmt, segments[track])
    if args.describe:
        json.dump(describe(lines, records, fmt, segments), sys.stdout, indent=1, ensure_ascii=False)
        print()


if __name__ == "__main__":
    main()
