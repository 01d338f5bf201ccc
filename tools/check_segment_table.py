#!/usr/bin/env python3
"""Checks the edition's segment table against everything known of it.

    tools/check_segment_table.py [TSV]     (default: edition/segments/segment_table.tsv)

Each rule is a named check; the failures of each are printed, and the exit
status is 1 when any rule fails.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import edition_layout as layout  # noqa: E402
import segment_facts as F  # noqa: E402
import segment_table as ST  # noqa: E402

HEADER = ST.HEADER
TIME = re.compile(r"^0*(\d+):([0-5]\d)\.(\d\d0)$")


# --- views of the table ---------------------------------------------------------
class Table:
    def __init__(self, rows):
        self.rows = rows
        self.by_line = ST.rows_by_line(rows)

    def pairs(self, lo=0, hi=F.ENTRY_COUNT - 1):
        """Consecutive pairs with both entries in lo..hi."""
        return [(a, b) for a, b in zip(self.rows[lo:hi], self.rows[lo + 1:hi + 1])]

    def group_pairs(self):
        return [p for lo, hi in F.GROUP2 for p in self.pairs(lo, hi)]

    def part3_pairs(self):
        return self.pairs(*F.PART3)

    def silent(self, lo=0, hi=F.LINE_COUNT - 1):
        return [line for line in range(lo, hi + 1) if line not in self.by_line]


def same_line(pairs):
    return [(a, b) for a, b in pairs if a.line == b.line]


def same_track(pairs):
    return [(a, b) for a, b in pairs if a.track == b.track]


def step_counts(pairs):
    counts = {}
    for a, b in same_line(pairs):
        counts[b.first - a.last] = counts.get(b.first - a.last, 0) + 1
    return counts


def extreme(values, expected, where, what):
    """values: list of (value, key). The smallest or largest must be
    `expected` and held by `where` alone."""
    out = []
    holders = [key for value, key in values if value == expected]
    best = min(v for v, _ in values) if what == "min" else max(v for v, _ in values)
    if best != expected:
        out.append("%s is %s, not %s" % (what, best, expected))
    if holders != [where]:
        out.append("%s %s held by %s, not only by %s" % (what, expected, holders, where))
    return out


def middle_values(values):
    ordered = sorted(values)
    n = len(ordered)
    return {ordered[(n - 1) // 2], ordered[n // 2]}


# --- the whole table ------------------------------------------------------------
def check_shape(header, t):
    out = []
    if header != HEADER:
        out.append("header %s" % header)
    if len(t.rows) != F.ENTRY_COUNT:
        out.append("%d rows" % len(t.rows))
    out += ["row %d has index %d" % (i, r.index) for i, r in enumerate(t.rows) if r.index != i]
    out += ["entry %d has %d columns" % (r.index, len(r.raw)) for r in t.rows if len(r.raw) != 7]
    return out


def check_time_fields(t):
    out = []
    for r in t.rows:
        for text in r.raw[5:7]:
            m = TIME.match(text)
            if not m or int(m.group(1)) > F.MAX_MINUTES:
                out.append("entry %d: time %s" % (r.index, text))
    return out


def check_track_names(t):
    return ["entry %d: track name %r" % (r.index, r.name) for r in t.rows
            if not 1 <= r.track <= 32 or r.name != F.track_name(r.track)]


def check_track_runs(t):
    out = []
    for track, (a, b, fl, ll, fs, le) in F.TRACKS.items():
        run = [r for r in t.rows if r.track == track]
        if [r.index for r in run] != list(range(a, b + 1)):
            out.append("track %d is not entries %d..%d" % (track, a, b))
            continue
        if (run[0].line, run[-1].line) != (fl, ll):
            out.append("track %d lines %d..%d" % (track, run[0].line, run[-1].line))
        if (run[0].start, run[-1].end) != (F.ms(fs), F.ms(le)):
            out.append("track %d from %s to %s" % (track, run[0].raw[5], run[-1].raw[6]))
    return out


def check_blocks(t):
    out = []
    for a, b, fl, ll in F.BLOCKS + [F.OWN_BLOCK]:
        if (t.rows[a].line, t.rows[b].line) != (fl, ll):
            out.append("block %d..%d covers lines %d..%d" % (a, b, t.rows[a].line, t.rows[b].line))
        if (t.rows[a].track, t.rows[b].track) != F.BLOCK_TRACKS[a]:
            out.append("block %d..%d covers tracks %d..%d" % (a, b, t.rows[a].track, t.rows[b].track))
    covered = sorted(e for a, b, _fl, _ll in F.BLOCKS + [F.OWN_BLOCK] for e in range(a, b + 1))
    if covered != list(range(F.ENTRY_COUNT)):
        out.append("blocks do not cover every entry exactly once")
    return out


def check_pinned_rows(t):
    out = []
    for index, fields in sorted(F.PINNED.items()):
        r = t.rows[index]
        actual = dict(line=r.line, first=r.first, last=r.last, track=r.track,
                      start=r.start, end=r.end)
        for key, value in fields.items():
            want = F.ms(value) if key in ("start", "end") else value
            if actual[key] != want:
                out.append("entry %d: %s is %s, not %s" % (index, key, actual[key], value))
    return out


def check_timing(t):
    out = ["entry %d starts at or after its end" % r.index for r in t.rows if r.start >= r.end]
    durations = [r.duration for r in t.rows]
    if (min(durations), max(durations)) != F.DURATION_RANGE:
        out.append("durations %d..%d" % (min(durations), max(durations)))
    pauses = [(b.start - a.end, (a.index, b.index)) for a, b in same_track(t.pairs())]
    out += ["entries %s overlap or touch" % (k,) for p, k in pauses if p <= 0]
    if min(p for p, _ in pauses) != F.PAUSE_RANGE[0]:
        out.append("shortest pause %d" % min(pauses)[0])
    if max(p for p, _ in pauses) != F.PAUSE_RANGE[1]:
        out.append("longest pause %d" % max(pauses)[0])
    return out


def check_reading_order(t):
    out = ["line goes back at entry %d" % b.index for a, b in t.pairs() if b.line < a.line]
    out += ["track changes inside line %d (entry %d)" % (b.line, b.index)
            for a, b in t.pairs() if a.track != b.track and a.line == b.line]
    out += ["line %d does not begin at character 0" % line
            for line, rows in t.by_line.items() if rows[0].first != 0]
    out += ["entry %d: last %d not after first %d" % (r.index, r.last, r.first)
            for r in t.rows if r.last <= r.first]
    return out


def check_silent_lines(t):
    out = []
    silent = t.silent()
    if len(silent) != F.NO_SEGMENT_LINES_TOTAL:
        out.append("%d lines without segments" % len(silent))
    out += ["line %d has segments" % line for line in F.NO_SEGMENT_LINES_NAMED
            if line in t.by_line]
    if max(silent) != F.LAST_NO_SEGMENT_LINE:
        out.append("last line without segments is %d" % max(silent))
    if set(t.by_line) - set(range(F.LINE_COUNT)):
        out.append("lines beyond the book")
    return out


def check_steps(t):
    out = []
    counts = step_counts(t.pairs())
    if counts != F.STEPS_ALL:
        out.append("steps %s" % sorted(counts.items()))
    shared = [(a, b) for a, b in same_line(t.pairs()) if b.first == a.last]
    lines = sorted({a.line for a, _ in shared})
    if not lines or (lines[0], lines[-1]) != F.SHARED_CHAR_LINES or {a.track for a, _ in shared} != {1}:
        out.append("shared characters on lines %s" % lines)
    return out


def check_segments_per_line(t):
    out = []
    counts = {line: len(rows) for line, rows in t.by_line.items()}
    line, most = F.MOST_SEGMENTS
    if max(counts.values()) != most or [l for l, c in counts.items() if c == most] != [line]:
        out.append("most segments: %s" % sorted(counts.items(), key=lambda x: -x[1])[:3])
    singles = sum(1 for c in counts.values() if c == 1)
    if singles != F.SINGLE_SEGMENT_LINES:
        out.append("%d single-segment lines" % singles)
    return out


def check_largest_last(t):
    entry, line, char = F.LARGEST_LAST
    lasts = [(r.last, r.index) for r in t.rows]
    out = extreme(lasts, char, entry, "max")
    if t.rows[entry].line != line:
        out.append("entry %d is on line %d" % (entry, t.rows[entry].line))
    return out


def check_latest_end(t):
    entry, end = F.LATEST_END
    return extreme([(r.end, r.index) for r in t.rows], F.ms(end), entry, "max")


def check_book_placement(t):
    """The sample book puts every chapter heading on its start cell."""
    out = []
    lasts = {line: rows[-1].last for line, rows in t.by_line.items()}
    starts = layout.line_start_cells(layout.line_lengths(F.LINE_COUNT, lasts))
    for line, cell in zip(layout.CHAPTER_LINES, layout.CHAPTER_START_CELLS):
        if starts[line] != cell:
            out.append("chapter line %d starts at cell %d, not %d" % (line, starts[line], cell))
        if line and line in t.by_line:
            out.append("chapter heading line %d has segments" % line)
    for line in layout.heading_lines() | layout.blank_lines():
        if line in t.by_line:
            out.append("heading or blank line %d has segments" % line)
    return out


# --- entries 1500..1799 and 2700..4799 ----------------------------------------------
def group_rows(t):
    return [r for lo, hi in F.GROUP2 for r in t.rows[lo:hi + 1]]


def check_group_fields(t):
    rows = group_rows(t)
    out = ["entry %d on line %d" % (r.index, r.line) for r in rows
           if not any(lo <= r.line <= hi for lo, hi in F.GROUP2_LINES)]
    lo, hi = F.GROUP2_CHARS
    chars = [r.chars for r in rows]
    if (min(chars), max(chars)) != (lo, hi):
        out.append("characters per segment %d..%d" % (min(chars), max(chars)))
    if max(r.last for r in rows) != F.MAX_LAST_CHAR:
        out.append("largest last character %d" % max(r.last for r in rows))
    if max(r.end for r in rows) // 60000 > F.GROUP2_MAX_MINUTES:
        out.append("minutes beyond %d" % F.GROUP2_MAX_MINUTES)
    if {r.track for r in rows} != {6, 7} | set(range(11, 21)):
        out.append("tracks %s" % sorted({r.track for r in rows}))
    return out


def check_group_tracks(t):
    out = []
    rows = group_rows(t)
    for track, (a, b, fl, ll, fs, le) in F.GROUP2_TRACKS.items():
        run = [r for r in rows if r.track == track]
        got = (run[0].index, run[-1].index, run[0].line, run[-1].line, run[0].start, run[-1].end)
        if got != (a, b, fl, ll, F.ms(fs), F.ms(le)) or len(run) != b - a + 1:
            out.append("track %d in the group: %s" % (track, got))
    return out


def check_group_durations(t):
    rows = group_rows(t)
    (short, low), (long_, high) = F.GROUP2_DURATIONS
    values = [(r.duration, r.index) for r in rows]
    return extreme(values, low, short, "min") + extreme(values, high, long_, "max")


def check_group_pauses(t):
    pauses = [(b.start - a.end, (a.index, b.index)) for a, b in same_track(t.group_pairs())]
    (short, low), (long_, high) = F.GROUP2_PAUSES
    return extreme(pauses, low, short, "min") + extreme(pauses, high, long_, "max")


def check_group_steps(t):
    pairs = t.group_pairs()
    out = []
    if len(same_line(pairs)) != F.GROUP2_SAME_LINE_PAIRS:
        out.append("%d pairs on one line" % len(same_line(pairs)))
    if step_counts(pairs) != F.GROUP2_STEPS:
        out.append("steps %s" % sorted(step_counts(pairs).items()))
    return out


def check_group_track_changes(t):
    out = []
    for a, b in t.pairs(1500, 4799):
        if a.track == b.track or not (region2(a.index) and region2(b.index)):
            continue
        gap = b.line - a.line - 1
        if a.line == b.line or not 0 <= gap <= 2 or b.first != 0:
            out.append("track change at entry %d" % b.index)
        if not F.GROUP2_FIRST_START_RANGE[0] <= b.start <= F.GROUP2_FIRST_START_RANGE[1]:
            out.append("track %d starts at %d" % (b.track, b.start))
    return out


def region2(index):
    return any(lo <= index <= hi for lo, hi in F.GROUP2)


def check_group_lines(t):
    out = []
    rows = group_rows(t)
    per_line = {}
    for r in rows:
        per_line.setdefault(r.line, []).append(r.index)
    line, most, first, last = F.GROUP2_MOST_SEGMENTS
    top = max(len(v) for v in per_line.values())
    if top != most or per_line.get(line) != list(range(first, last + 1)) or \
            [l for l, v in per_line.items() if len(v) == most] != [line]:
        out.append("most segments on one line: %d" % top)
    if len(per_line) != F.GROUP2_LINES_COVERED:
        out.append("%d lines covered" % len(per_line))
    missing = t.silent(*F.GROUP2_LINES[0])
    out += ["line %d has no segments" % l for l in missing]
    silent = t.silent(*F.GROUP2_LINES[1])
    if len(silent) != F.GROUP2_NO_SEGMENT:
        out.append("%d silent lines in %s" % (len(silent), F.GROUP2_LINES[1]))
    pairs = [(l, l + 1) for l in silent if l + 1 in silent]
    if tuple(pairs) != F.GROUP2_NO_SEGMENT_PAIRS or any(l + 2 in silent and l + 1 in silent for l in silent):
        out.append("silent lines in a row: %s" % pairs)
    return out


def check_group_seams(t):
    out = []
    for entry, line in F.SEAMS_INSIDE_LINE.items():
        if (t.rows[entry - 1].line, t.rows[entry].line) != (line, line):
            out.append("seam %d not inside line %d" % (entry, line))
    for entry in F.SEAMS_BETWEEN_LINES:
        if t.rows[entry - 1].line == t.rows[entry].line:
            out.append("seam %d inside a line" % entry)
    for entry in F.SEAMS_WITHOUT_TRACK_CHANGE:
        if t.rows[entry - 1].track != t.rows[entry].track:
            out.append("seam %d at a track change" % entry)
    return out


def check_group_telling_neighbours(t):
    out = []
    if t.rows[1500].start - t.rows[1499].end != 1120:
        out.append("1499 -> 1500 pause")
    if t.rows[4673].start - t.rows[4672].end != 10:
        out.append("4672 -> 4673 pause")
    return out


# --- entries 4800..7499 -------------------------------------------------------------
def part3_rows(t):
    return t.rows[F.PART3[0]:F.PART3[1] + 1]


def check_part3_fields(t):
    rows = part3_rows(t)
    out = []
    if (rows[0].line, rows[-1].line) != F.PART3_LINES:
        out.append("lines %d..%d" % (rows[0].line, rows[-1].line))
    entry, char = F.PART3_LARGEST_LAST
    out += extreme([(r.last, r.index) for r in rows], char, entry, "max")
    (short, low), (long_, high) = F.PART3_CHARS
    out += extreme([(r.chars, r.index) for r in rows], low, short, "min")
    out += extreme([(r.chars, r.index) for r in rows], high, long_, "max")
    return out


def check_part3_tracks(t):
    out = []
    rows = part3_rows(t)
    for track, want in F.PART3_LINES_WITH_SEGMENTS.items():
        lines = {r.line for r in rows if r.track == track}
        if len(lines) != want:
            out.append("track %d: %d lines with segments" % (track, len(lines)))
    for track, (a, b, fs, le) in F.PART3_TRACK_PARTS.items():
        run = [r for r in rows if r.track == track]
        if (run[0].index, run[-1].index, run[0].start, run[-1].end) != (a, b, F.ms(fs), F.ms(le)):
            out.append("track %d in part three" % track)
    for a, b in t.part3_pairs():
        if a.track != b.track:
            if b.track == F.PART3_LATE_FIRST_START[0]:
                ok = b.start == F.PART3_LATE_FIRST_START[1]
            else:
                ok = F.PART3_FIRST_START_RANGE[0] <= b.start <= F.PART3_FIRST_START_RANGE[1]
            if not ok:
                out.append("track %d starts at %d" % (b.track, b.start))
    return out


def check_part3_blocks(t):
    out = []
    for first, want in F.THIRD_PART_BLOCK_LINES.items():
        lines = {r.line for r in t.rows[first:first + 300]}
        if len(lines) != want:
            out.append("block from %d: %d lines" % (first, len(lines)))
    shared = [a.line for a, b in t.pairs() if b.index % 300 == 0 and
              F.PART3[0] < b.index <= F.PART3[1] and a.line == b.line]
    if tuple(shared) != F.PART3_SHARED_BLOCK_LINES:
        out.append("lines across block seams: %s" % shared)
    changes = [b.index for a, b in t.pairs() if b.index % 300 == 0 and
               F.PART3[0] < b.index <= F.PART3[1] and a.track != b.track]
    if changes != [6600]:
        out.append("track changes at block seams: %s" % changes)
    return out


def check_part3_steps(t):
    pairs = t.part3_pairs()
    out = []
    if len(same_line(pairs)) != F.PART3_SAME_LINE_PAIRS:
        out.append("%d pairs on one line" % len(same_line(pairs)))
    if step_counts(pairs) != F.PART3_STEPS:
        out.append("steps %s" % sorted(step_counts(pairs).items()))
    return out


def check_part3_lines(t):
    out = []
    rows = part3_rows(t)
    per_line = {}
    for r in rows:
        per_line[r.line] = per_line.get(r.line, 0) + 1
    line, most = F.PART3_MOST_SEGMENTS
    if max(per_line.values()) != most or [l for l, c in per_line.items() if c == most] != [line]:
        out.append("most segments on one line")
    singles = sum(1 for c in per_line.values() if c == 1)
    if singles != F.PART3_SINGLE_LINES:
        out.append("%d single-segment lines" % singles)
    if len(per_line) != F.PART3_LINES_HOLDING:
        out.append("%d lines hold segments" % len(per_line))
    return out


def check_part3_silent_lines(t):
    out = []
    rows = part3_rows(t)
    inside = 0
    for a, b in zip(rows, rows[1:]):
        gap = b.line - a.line - 1
        if a.track == b.track:
            if gap > 1:
                out.append("silent lines in a row after line %d" % a.line)
            inside += max(gap, 0)
        elif gap != F.PART3_GAP_LINES_BEFORE[b.track]:
            out.append("%d silent lines before track %d" % (gap, b.track))
    if inside != F.PART3_NO_SEGMENT_INSIDE_TRACKS:
        out.append("%d silent lines inside tracks" % inside)
    return out


def check_part3_pauses(t):
    pairs = same_track(t.part3_pairs())
    out = []
    pauses = [(b.start - a.end, (a.index, b.index)) for a, b in pairs]
    (short, low), (long_, high) = F.PART3_PAUSES
    out += extreme(pauses, low, short, "min") + extreme(pauses, high, long_, "max")
    durations = [(r.duration, r.index) for r in part3_rows(t)]
    (short, low), (long_, high) = F.PART3_DURATIONS
    out += extreme(durations, low, short, "min") + extreme(durations, high, long_, "max")
    return out


def check_part3_pauses_follow_text(t):
    pairs = same_track(t.part3_pairs())
    out = []
    in_line = [b.start - a.end for a, b in pairs if a.line == b.line]
    next_line = [b.start - a.end for a, b in pairs if b.line == a.line + 1]
    blank = [b.start - a.end for a, b in pairs if b.line > a.line + 1]
    if middle_values(in_line) != {F.PART3_LINE_PAUSE_MEDIAN} or max(in_line) != F.PART3_LINE_PAUSE_MAX:
        out.append("pauses inside lines: median %s, max %d" % (middle_values(in_line), max(in_line)))
    for values in (next_line, next_line + blank):
        if middle_values(values) != {F.PART3_NEXT_LINE_PAUSE_MEDIAN}:
            out.append("pauses to the next line: median %s" % middle_values(values))
    lo, hi, count = F.PART3_BLANK_PAUSE_LONG
    lo2, hi2, count2 = F.PART3_BLANK_PAUSE_SHORT
    if len(blank) != count + count2 or sum(lo <= p <= hi for p in blank) != count or \
            sum(lo2 <= p <= hi2 for p in blank) != count2:
        out.append("pauses across silent lines: %s" % sorted(blank))
    return out


def check_part3_seams(t):
    a, b = t.rows[F.PART3[1]], t.rows[F.PART3[1] + 1]
    out = []
    if (a.line, a.track) != (b.line, b.track) or b.first - a.last != 2 or \
            b.start - a.end != F.PART3_HANDOVER_PAUSE:
        out.append("hand-over 7499 -> 7500")
    c, d = t.rows[F.PART3[0] - 1], t.rows[F.PART3[0]]
    if (c.line, c.track) != (d.line, d.track):
        out.append("hand-over 4799 -> 4800")
    return out


def check_part3_granularity(t):
    return ["entry %d: time not in hundredths" % r.index for r in part3_rows(t)
            if r.start % 10 or r.end % 10]


RULES = [
    ("columns and indexes", lambda h, t: check_shape(h, t)),
    ("time fields: hours 0, minutes 0..19, milliseconds in steps of 10", lambda h, t: check_time_fields(t)),
    ("track names", lambda h, t: check_track_names(t)),
    ("track runs, lines, first starts and last ends", lambda h, t: check_track_runs(t)),
    ("block fillers' lines", lambda h, t: check_blocks(t)),
    ("known rows", lambda h, t: check_pinned_rows(t)),
    ("start before end; pauses and durations", lambda h, t: check_timing(t)),
    ("reading order, track changes between lines, first at 0", lambda h, t: check_reading_order(t)),
    ("lines without segments", lambda h, t: check_silent_lines(t)),
    ("character steps of the whole table", lambda h, t: check_steps(t)),
    ("segments per line", lambda h, t: check_segments_per_line(t)),
    ("largest last character", lambda h, t: check_largest_last(t)),
    ("latest end", lambda h, t: check_latest_end(t)),
    ("chapter headings on their cells", lambda h, t: check_book_placement(t)),
    ("group: lines, characters, tracks", lambda h, t: check_group_fields(t)),
    ("group: track table", lambda h, t: check_group_tracks(t)),
    ("group: durations", lambda h, t: check_group_durations(t)),
    ("group: pauses", lambda h, t: check_group_pauses(t)),
    ("group: character steps", lambda h, t: check_group_steps(t)),
    ("group: track changes", lambda h, t: check_group_track_changes(t)),
    ("group: lines", lambda h, t: check_group_lines(t)),
    ("group: block seams", lambda h, t: check_group_seams(t)),
    ("group: neighbours of known rows", lambda h, t: check_group_telling_neighbours(t)),
    ("part 3: fields", lambda h, t: check_part3_fields(t)),
    ("part 3: tracks", lambda h, t: check_part3_tracks(t)),
    ("part 3: blocks", lambda h, t: check_part3_blocks(t)),
    ("part 3: character steps", lambda h, t: check_part3_steps(t)),
    ("part 3: lines", lambda h, t: check_part3_lines(t)),
    ("part 3: silent lines", lambda h, t: check_part3_silent_lines(t)),
    ("part 3: pauses and durations", lambda h, t: check_part3_pauses(t)),
    ("part 3: pauses follow the text", lambda h, t: check_part3_pauses_follow_text(t)),
    ("part 3: hand-overs", lambda h, t: check_part3_seams(t)),
    ("part 3: hundredths", lambda h, t: check_part3_granularity(t)),
]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else ST.DEFAULT_TSV
    header, rows = ST.load(path)
    table = Table(rows)
    failed = 0
    for name, rule in RULES:
        try:
            problems = rule(header, table)
        except (IndexError, KeyError, ValueError) as error:
            problems = ["could not be checked: %r" % (error,)]
        if problems:
            failed += 1
            print("FAIL %s" % name)
            for problem in problems[:10]:
                print("     %s" % problem)
            if len(problems) > 10:
                print("     ... %d more" % (len(problems) - 10))
    print("%d passed, %d failed" % (len(RULES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
