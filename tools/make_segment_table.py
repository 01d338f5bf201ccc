#!/usr/bin/env python3
"""Makes edition/segments/segment_table.tsv, the edition's segment table.

The real alignment of the audio book belongs to its publisher; this table is
built to have every property that the reader relies on and that is known of
the real one (segment_facts.py), and to fit a book laid out as
edition_layout.py says.  It is seeded and deterministic: the same seed gives
the same file.  Run it only to remake the table; the build reads the file.

    tools/make_segment_table.py [--seed N] [--out PATH]

The table is made in four passes, each on the result of the one before:
which lines have segments, how many segments each line has, the characters
of every segment, and the times of every segment.
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import edition_layout as layout  # noqa: E402
import segment_facts as F  # noqa: E402

DEFAULT_SEED = 9
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUT = os.path.join(ROOT, "edition", "segments", "segment_table.tsv")

REST, GROUP2, PART3 = "rest", "group2", "part3"


def region_of(entry):
    if any(a <= entry <= b for a, b in F.GROUP2):
        return GROUP2
    if F.PART3[0] <= entry <= F.PART3[1]:
        return PART3
    return REST


def line_region(line):
    if any(a <= line <= b for a, b in F.GROUP2_LINES):
        return GROUP2
    if F.PART3_LINES[0] <= line <= F.PART3_LINES[1]:
        return PART3
    return REST


def track_of_entry():
    owner = {}
    for track, (a, b, *_rest) in F.TRACKS.items():
        for entry in range(a, b + 1):
            owner[entry] = track
    return owner


# ---------------------------------------------------------------------------
# Pass 1: the lines without segments.
# Lines that must have segments whatever else is chosen.
def lines_that_need_segments():
    need = {fields["line"] for fields in F.PINNED.values() if "line" in fields}
    for a, b, first_line, last_line, *_ in F.TRACKS.values():
        need |= {first_line, last_line}
    for _a, _b, first_line, last_line in F.BLOCKS + [F.OWN_BLOCK]:
        need |= {first_line, last_line}
    need |= set(range(276, 322))                 # every line of that stretch is read
    need |= set(range(1630, F.LINE_COUNT))       # nothing silent after 1629
    need |= {F.MOST_SEGMENTS[0], F.PART3_MOST_SEGMENTS[0]}
    need |= set(range(F.SHARED_CHAR_LINES[0], F.SHARED_CHAR_LINES[1] + 1))
    need |= {1208, 1209}                         # the long pause of track 24 is between them
    return need


# Silent lines inside tracks, by stretch of lines: (first, last, how many).
# The stretches follow the block fillers' line ranges where their counts of
# distinct lines pin the silent lines down.
PART3_SILENT_STRETCHES = [
    (1054, 1081, 4), (1085, 1105, 4), (1113, 1144, 6), (1149, 1167, 4),
    (1171, 1203, 7), (1221, 1240, 2), (1244, 1302, 6), (1304, 1310, 1),
    (1313, 1364, 7), (1371, 1387, 2), (1392, 1414, 2), (1418, 1449, 5),
    (1453, 1476, 3), (1478, 1494, 5), (1497, 1531, 7), (1533, 1587, 8),
    (1592, 1595, 1),
]
FIXED_SILENT = {2, 4, 6, 8, 10, 11, 21, 23, 656, 916, 1169, 1629}


def choose_silent_lines(rng):
    silent = set(FIXED_SILENT)
    tracks = sorted(F.TRACKS.items())
    for (_t, (_a, _b, _fl, last_line, *_)), (_t2, (_a2, _b2, first_line, *_r)) in zip(tracks, tracks[1:]):
        silent |= set(range(last_line + 1, first_line))
    need = lines_that_need_segments()

    def free(line):
        return (line not in need and line not in silent
                and line - 1 not in silent and line + 1 not in silent)

    def pick(first, last, count):
        for _ in range(count):
            choices = [line for line in range(first, last + 1) if free(line)]
            silent.add(rng.choice(choices))

    # Part three: per stretch (1169 is one of the seven of 1149..1203).
    for first, last, count in PART3_SILENT_STRETCHES:
        already = sum(1 for line in silent if first <= line <= last)
        pick(first, last, count - already)
    # Lines 517..1053: 84 silent lines, single ones apart from two pairs
    # between tracks.
    inside = [(max(fl, 517), min(ll, 1053)) for a, b, fl, ll, *_ in F.TRACKS.values()
              if fl <= 1053 and ll >= 517]
    spread_by_size(rng, silent, inside, lambda line: 517 <= line <= 1053,
                   F.GROUP2_NO_SEGMENT, pick)
    # Everything else: 66 silent lines in all, the fixed ones included.
    rest_ranges = []
    for a, b, fl, ll, *_ in F.TRACKS.values():
        for lo, hi in ((fl, min(ll, 275)), (max(fl, 322), min(ll, 516)), (max(fl, 1597), ll)):
            if lo <= hi:
                rest_ranges.append((lo, hi))
    rest_total = F.NO_SEGMENT_LINES_TOTAL - F.GROUP2_NO_SEGMENT - (
        F.PART3_LINES[1] - F.PART3_LINES[0] + 1 - F.PART3_LINES_HOLDING)
    spread_by_size(rng, silent, rest_ranges, lambda line: line_region(line) == REST,
                   rest_total, pick)
    return silent


def spread_by_size(rng, silent, ranges, counted, total, pick):
    """Adds silent lines to the ranges, in proportion to their size, until
    `total` silent lines satisfy `counted`."""
    missing = total - sum(1 for line in silent if counted(line))
    sizes = [hi - lo + 1 for lo, hi in ranges]
    indexes = list(range(len(ranges)))
    while missing > 0:
        index = rng.choices(indexes, sizes)[0]
        lo, hi = ranges[index]
        try:
            pick(lo, hi, 1)
            missing -= 1
        except IndexError:
            sizes[index] = 0


# ---------------------------------------------------------------------------
# Pass 2: how many segments each line has.
def pinned_counts():
    return {0: 2, 1: 1, 65: 2, 857: 27, 1030: 1, 1633: 2,
            F.MOST_SEGMENTS[0]: F.MOST_SEGMENTS[1],
            F.PART3_MOST_SEGMENTS[0]: F.PART3_MOST_SEGMENTS[1]}


# Lines where a pinned entry stands far into the line need that many entries
# before it; lines where one stands near the start can hold only a few.
ENTRIES_BEFORE = {1799: 2, 3292: 3, 5086: 2, 7414: 5, 7480: 2, 1612: 4, 4799: 3, 7499: 1}
MAX_COUNTS = {517: 8, 1596: 12}


def line_windows():
    """For lines whose first entry is fixed, or that must hold an entry:
    (line -> fixed first entry) and (line -> entries it must contain)."""
    starts = {0: 0, 1: 2, 33: 97, 276: 1500, 292: 1613, 857: 4035, 896: 4191,
              918: 4259, 1031: 4672, 1084: 4972, 1367: 6267, 1591: 7481, 1209: 5613}
    for track, (a, b, fl, ll, *_) in F.TRACKS.items():
        starts[fl] = a
    # A line that begins right after an entry known to end its line.
    ends = {65: 259, 275: 1499, 291: 1612, 857: 4061, 1567: 7414, 1588: 7480, 1633: 7713}
    contains = {}
    for entry, fields in F.PINNED.items():
        if "line" in fields:
            contains.setdefault(fields["line"], set()).add(entry)
    for a, b, fl, ll in F.BLOCKS + [F.OWN_BLOCK]:
        contains.setdefault(fl, set()).add(a)
        contains.setdefault(ll, set()).add(b)
    for entry, line in F.SEAMS_INSIDE_LINE.items():
        contains.setdefault(line, set()).update({entry - 1, entry})
    contains.setdefault(1053, set()).add(4801)   # line 1053 is read on in part three
    for entry, before in ENTRIES_BEFORE.items():
        contains[F.PINNED[entry]["line"]].add(entry - before)
    return starts, ends, contains


def max_segments(line):
    region = line_region(line)
    if line == 1053:
        return 12
    return {REST: 30, GROUP2: 24, PART3: 20}[region]


def choose_single_lines(rng, lines_with_segments, counts_pinned, contains):
    """Exactly 84 single-segment lines in part three and 177 elsewhere."""
    def eligible(line):
        if line in counts_pinned or len(contains.get(line, ())) > 1:
            return False
        return not F.SHARED_CHAR_LINES[0] <= line <= F.SHARED_CHAR_LINES[1]
    single = {line for line, count in counts_pinned.items() if count == 1}
    p3 = [line for line in lines_with_segments if F.PART3_LINES[0] < line < F.PART3_LINES[1]]
    others = [line for line in lines_with_segments
              if not (F.PART3_LINES[0] <= line <= F.PART3_LINES[1])]
    for pool, total in ((p3, F.PART3_SINGLE_LINES),
                        (others, F.SINGLE_SEGMENT_LINES - F.PART3_SINGLE_LINES)):
        already = sum(1 for line in pool if line in single)
        candidates = [line for line in pool if eligible(line) and line not in single]
        single |= set(rng.sample(candidates, total - already))
    return single


def count_segments(rng, silent):
    lines_with = [line for line in range(F.LINE_COUNT) if line not in silent]
    counts_pinned = pinned_counts()
    starts, ends, contains = line_windows()
    for _ in range(200):
        single = choose_single_lines(rng, lines_with, counts_pinned, contains)
        counts = {}
        try:
            for track, (a, b, fl, ll, *_) in sorted(F.TRACKS.items()):
                track_lines = [line for line in lines_with if fl <= line <= ll]
                counts.update(split_track(rng, a, b, track_lines, single, counts_pinned,
                                          starts, ends, contains))
            return counts
        except ValueError:
            continue
    raise SystemExit("no line counts fit; try another seed")


def split_track(rng, first_entry, last_entry, lines, single, counts_pinned, starts, ends,
                contains):
    """Counts of the lines of one track, as prefix sums S (S[i] = first entry of
    line i) within intervals that every pin narrows; sampled forward."""
    n = len(lines)
    lo_c, hi_c = [], []
    for line in lines:
        if line in counts_pinned:
            lo_c.append(counts_pinned[line])
            hi_c.append(counts_pinned[line])
        elif line in single:
            lo_c.append(1)
            hi_c.append(1)
        else:
            lo_c.append(2)
            hi_c.append(min(max_segments(line), MAX_COUNTS.get(line, 99)))
    lo_s = [first_entry] * (n + 1)
    hi_s = [last_entry + 1] * (n + 1)
    lo_s[0] = hi_s[0] = first_entry
    lo_s[n] = hi_s[n] = last_entry + 1
    for i, line in enumerate(lines):
        if line in starts:
            lo_s[i] = max(lo_s[i], starts[line])
            hi_s[i] = min(hi_s[i], starts[line])
        if line in ends:
            lo_s[i + 1] = max(lo_s[i + 1], ends[line] + 1)
            hi_s[i + 1] = min(hi_s[i + 1], ends[line] + 1)
        for entry in contains.get(line, ()):
            hi_s[i] = min(hi_s[i], entry)
            lo_s[i + 1] = max(lo_s[i + 1], entry + 1)
    for _ in range(3):
        for i in range(n):
            lo_s[i + 1] = max(lo_s[i + 1], lo_s[i] + lo_c[i])
            hi_s[i + 1] = min(hi_s[i + 1], hi_s[i] + hi_c[i])
        for i in reversed(range(n)):
            lo_s[i] = max(lo_s[i], lo_s[i + 1] - hi_c[i])
            hi_s[i] = min(hi_s[i], hi_s[i + 1] - lo_c[i])
    if any(lo > hi for lo, hi in zip(lo_s, hi_s)):
        raise ValueError("pins do not fit")
    counts = {}
    s = first_entry
    for i, line in enumerate(lines):
        window_lo = max(lo_c[i], lo_s[i + 1] - s)
        window_hi = min(hi_c[i], hi_s[i + 1] - s)
        # aim at the average that the next fixed point leaves
        j = i + 1
        while lo_s[j] != hi_s[j]:
            j += 1
        variable = [k for k in range(i, j) if lo_c[k] != hi_c[k]]
        settled = sum(lo_c[k] for k in range(i, j) if lo_c[k] == hi_c[k])
        want = (lo_s[j] - s - settled) / max(1, len(variable))
        guess = int(round(rng.gauss(want, max(1.0, want * 0.45))))
        if window_lo > window_hi:
            raise ValueError("no room")
        c = min(max(guess, window_lo), window_hi)
        counts[line] = c
        s += c
    return counts


# ---------------------------------------------------------------------------
# Pass 3: the characters.
def entries_by_line(counts):
    layout_, entry = {}, 0
    for line in sorted(counts):
        layout_[line] = list(range(entry, entry + counts[line]))
        entry += counts[line]
    assert entry == F.ENTRY_COUNT, entry
    return layout_


def choose_steps(rng, lines):
    """Step from each entry's last character to the next entry's first, for
    every pair on one line; the counts per part are exact."""
    line_of = {e: line for line, entries in lines.items() for e in entries}
    pairs = {REST: [], GROUP2: [], PART3: []}
    for line, entries in lines.items():
        for a, b in zip(entries, entries[1:]):
            ra, rb = region_of(a), region_of(b)
            pairs[ra if ra == rb else REST].append((a, b))
    fixed = {}
    for a, b in zip(sorted(F.PINNED), sorted(F.PINNED)[1:]):
        pa, pb = F.PINNED[a], F.PINNED[b]
        if b == a + 1 and "last" in pa and "first" in pb and pa["line"] == pb["line"]:
            fixed[(a, b)] = pb["first"] - pa["last"]
    fixed[(258, 259)] = 2
    steps = dict(fixed)
    wanted = {
        REST: {k: F.STEPS_ALL[k] - F.GROUP2_STEPS.get(k, 0) - F.PART3_STEPS.get(k, 0)
               for k in F.STEPS_ALL},
        GROUP2: dict(F.GROUP2_STEPS),
        PART3: dict(F.PART3_STEPS),
    }
    touched = set()            # entries next to a dash already
    for a, b in fixed:
        if fixed[(a, b)] in (0, 1):
            touched |= {a, b}
    for region, region_pairs in pairs.items():
        want = wanted[region]
        for pair in region_pairs:
            if pair in fixed:
                want[fixed[pair]] -= 1
        free = [p for p in region_pairs if p not in fixed and not pinned_position(p)]
        rng.shuffle(free)
        # one shared character on the last line that may hold one
        free.sort(key=lambda p: line_of[p[0]] != F.SHARED_CHAR_LINES[1])
        order = [0, 1, 14, 5, 3, 4]
        for step in order:
            need = want.get(step, 0)
            for pair in list(free):
                if need == 0:
                    break
                if step == 0 and not shared_char_ok(pair, line_of):
                    continue
                if step in (0, 1) and (pair[0] in touched or pair[1] in touched):
                    continue
                steps[pair] = step
                free.remove(pair)
                need -= 1
                if step in (0, 1):
                    touched |= set(pair)
            if need:
                raise SystemExit("no room for %d steps of %d in %s" % (need, step, region))
        for pair in region_pairs:
            steps.setdefault(pair, 2)
    # the shared characters must reach line 48
    on48 = [p for p, s in steps.items() if s == 0 and line_of[p[0]] == 48]
    if not on48:
        raise SystemExit("no shared character on line 48; try another seed")
    return steps


def pinned_position(pair):
    """Pairs next to a pinned character position keep the usual step."""
    a, b = pair
    return ("last" in F.PINNED.get(a, {}) or "first" in F.PINNED.get(b, {})
            or "first" in F.PINNED.get(a, {}) or "last" in F.PINNED.get(b, {}))


def shared_char_ok(pair, line_of):
    line = line_of[pair[0]]
    return (F.SHARED_CHAR_LINES[0] <= line <= F.SHARED_CHAR_LINES[1]
            and region_of(pair[0]) == REST and pair[0] <= 259)


def designated_lengths(rng, lines, steps):
    """Entries whose length is one of the known extremes."""
    dash = {e for pair, s in steps.items() if s in (0, 1) for e in pair}
    fixed_chars = {e for e, f in F.PINNED.items() if "first" in f or "last" in f}
    lengths = {F.PART3_CHARS[0][0]: F.PART3_CHARS[0][1]}
    # entries heard very briefly are short words
    lengths[F.PART3_DURATIONS[0][0]] = 5
    lengths[4671] = 12

    def pick(region, exclude):
        pool = [e for line, entries in lines.items() for e in entries
                if region_of(e) == region and e not in dash and e not in fixed_chars
                and e not in exclude and line not in (F.MOST_SEGMENTS[0], 857)]
        return rng.choice(sorted(pool))
    lengths[pick(GROUP2, lengths)] = F.GROUP2_CHARS[0]
    lengths[pick(GROUP2, lengths)] = F.GROUP2_CHARS[1]
    return lengths


def length_bounds(entry, steps_before, designated):
    if entry in designated:
        return designated[entry], designated[entry]
    region = region_of(entry)
    lo = {REST: 3, GROUP2: 3, PART3: 4}[region]
    if steps_before in (0, 1):
        lo = max(lo, 4)
    hi = {REST: 170, GROUP2: GROUP2_MAX_FREE, PART3: 177}[region]
    return lo, hi


GROUP2_MAX_FREE = 140


def fill_span(rng, entries, total, bounds):
    """Lengths of `entries` that add up to `total` within their bounds."""
    lo = [bounds[e][0] for e in entries]
    hi = [bounds[e][1] for e in entries]
    if not sum(lo) <= total <= sum(hi):
        raise ValueError("span of %d cannot hold %s" % (total, entries))
    weights = [rng.lognormvariate(0, 0.45) for _ in entries]
    lengths = list(lo)
    spare = total - sum(lo)
    while spare > 0:
        room = [i for i in range(len(entries)) if lengths[i] < hi[i]]
        share = sum(weights[i] for i in room)
        given = 0
        for i in room:
            add = min(hi[i] - lengths[i], int(spare * weights[i] / share))
            lengths[i] += add
            given += add
        if given == 0:
            i = max(room, key=lambda k: weights[k] * rng.random())
            lengths[i] += 1
            given = 1
        spare -= given
    return dict(zip(entries, lengths))


def place_characters(rng, lines, steps, designated):
    """first/last of every entry; line ends chosen so that the chapter
    headings land on their cells."""
    ends = choose_line_ends(rng, lines, steps, designated)
    chars = {}
    for line, entries in lines.items():
        chars.update(place_line(rng, line, entries, steps, designated, ends[line]))
    return chars


def line_range(line, entries, steps, designated):
    """Smallest and largest end of a line whose end is free."""
    low = high = 0
    for i, e in enumerate(entries):
        before = steps.get((entries[i - 1], e)) if i else None
        lo, hi = length_bounds(e, before, designated)
        f = F.PINNED.get(e, {})
        if "first" in f:
            low = high = f["first"]
        if "first" in f and "last" in f:
            lo = hi = f["last"] - f["first"] + 1
        low += lo
        high += hi
        if i + 1 < len(entries):
            low += steps[(e, entries[i + 1])] - 1
            high += steps[(e, entries[i + 1])] - 1
    return low - 1, min(high - 1, max_end(line))


def fixed_end(line, entries):
    last = F.PINNED.get(entries[-1], {})
    return last.get("last")


def max_end(line):
    if line_region(line) == PART3 and line != 1053:
        return F.PART3_LARGEST_LAST[1] - 9
    return F.MAX_LAST_CHAR - 8


def choose_line_ends(rng, lines, steps, designated):
    """Line ends, so that every chapter span has exactly the length that puts
    its heading on its start cell."""
    ends = {}
    bounds = list(zip(layout.CHAPTER_LINES, list(layout.CHAPTER_LINES[1:]) + [F.LINE_COUNT]))
    cells = list(layout.CHAPTER_START_CELLS) + [None]
    for k, (first_line, next_line) in enumerate(bounds):
        span = range(first_line, next_line)
        target = None if cells[k + 1] is None else cells[k + 1] - cells[k]
        fixed_total, free = 0, []
        for line in span:
            if line not in lines:
                fixed_total += len(layout.segmentless_text(line)) + 1
                continue
            end = fixed_end(line, lines[line])
            if end is not None:
                ends[line] = end
                fixed_total += end + 3
            else:
                free.append(line)
        ranges = {line: line_range(line, lines[line], steps, designated) for line in free}
        minima = {line: ranges[line][0] for line in free}
        maxima = {line: ranges[line][1] for line in free}
        if target is None:      # the last chapter: any natural length
            target = fixed_total + sum(3 + int(minima[l] * 1.0 + 34 * len(lines[l]))
                                       for l in free)
        spare = target - fixed_total - sum(minima[l] + 3 for l in free)
        if spare < 0:
            raise SystemExit("chapter %d too short by %d" % (k + 1, -spare))
        weights = {l: len(lines[l]) * rng.lognormvariate(0, 0.25) for l in free}
        for l in free:
            ends[l] = minima[l]
        while spare > 0:
            room = [l for l in free if ends[l] < maxima[l]]
            if not room:
                raise SystemExit("chapter %d cannot be made long enough" % (k + 1))
            share = sum(weights[l] for l in room)
            given = 0
            for l in room:
                add = min(maxima[l] - ends[l], int(spare * weights[l] / share))
                ends[l] += add
                given += add
            if given == 0:
                l = rng.choice(room)
                ends[l] += 1
                given = 1
            spare -= given
    return ends


def place_line(rng, line, entries, steps, designated, end):
    """Positions of one line's entries: runs between fixed positions are
    filled with lengths that add up exactly."""
    pos_fixed = {0: 0}          # index in entries -> first character
    len_fixed = {}
    for i, e in enumerate(entries):
        f = F.PINNED.get(e, {})
        if "first" in f:
            pos_fixed[i] = f["first"]
        if "first" in f and "last" in f:
            len_fixed[i] = f["last"] - f["first"] + 1
        if "last" in f and i + 1 < len(entries):
            pos_fixed[i + 1] = f["last"] + steps[(e, entries[i + 1])]
    n = len(entries)
    pos_fixed[n] = end + 1 + 0   # a virtual entry one past the end
    bounds = {}
    for i, e in enumerate(entries):
        before = steps.get((entries[i - 1], e)) if i else None
        lo, hi = length_bounds(e, before, designated)
        if i in len_fixed:
            lo = hi = len_fixed[i]
        bounds[e] = (lo, hi)
    anchors = sorted(pos_fixed)
    chars = {}
    for a, b in zip(anchors, anchors[1:]):
        span = entries[a:b]
        gaps = sum(steps[(entries[i], entries[i + 1])] - 1 for i in range(a, b - 1))
        total = pos_fixed[b] - pos_fixed[a] - gaps
        if b < n:
            total -= steps[(entries[b - 1], entries[b])] - 1
        lengths = fill_span(rng, span, total, bounds)
        pos = pos_fixed[a]
        for i in range(a, b):
            e = entries[i]
            chars[e] = (pos, pos + lengths[e] - 1)
            if i + 1 < n:
                pos = pos + lengths[e] - 1 + steps[(e, entries[i + 1])]
    return chars


# ---------------------------------------------------------------------------
# Pass 4: the times, in units of 10 ms.
def pause_kind(a, b, line_of_entry, silent):
    la, lb = line_of_entry[a], line_of_entry[b]
    if la == lb:
        return "line"
    if any(line in silent for line in range(la + 1, lb)):
        return "blank"
    return "next"


def choose_pauses(rng, track_entries, line_of_entry, silent):
    """Pause after each entry (to the next entry of its track), in 10 ms."""
    pauses, kinds = {}, {}
    for entries in track_entries.values():
        for a, b in zip(entries, entries[1:]):
            kinds[(a, b)] = pause_kind(a, b, line_of_entry, silent)
    for (a, b), kind in kinds.items():
        region = region_of(a) if region_of(a) == region_of(b) else REST
        if kind == "line":
            value = rng.lognormvariate(-0.58, 0.35)           # about 0.56 s
            value = min(max(value, 0.12), 1.70)
        elif kind == "next":
            value = min(max(rng.lognormvariate(0.09, 0.3), 0.45), 2.3)   # about 1.1 s
        else:
            value = rng.uniform(2.50, 2.76) if region == PART3 else rng.uniform(1.8, 2.7)
        pauses[(a, b)] = int(round(value * 100))
    # part three's rules on the pauses
    inside = {k: v for k, v in kinds.items() if region_of(k[0]) == PART3 and region_of(k[1]) == PART3}
    blanks = sorted(k for k, v in inside.items() if v == "blank")
    for pair in rng.sample(blanks, F.PART3_BLANK_PAUSE_SHORT[2]):
        pauses[pair] = rng.randint(F.PART3_BLANK_PAUSE_SHORT[0] // 10 + 1,
                                   F.PART3_BLANK_PAUSE_SHORT[1] // 10 - 1)
    force_median(rng, pauses, sorted(k for k, v in inside.items() if v == "line"),
                 F.PART3_LINE_PAUSE_MEDIAN // 10)
    next_pairs = sorted(k for k, v in inside.items() if v == "next")
    force_median(rng, pauses, next_pairs, F.PART3_NEXT_LINE_PAUSE_MEDIAN // 10, share=0.36)
    longest_line = rng.choice(sorted(k for k, v in inside.items() if v == "line"
                                     and pauses[k] != F.PART3_LINE_PAUSE_MEDIAN // 10))
    pauses[longest_line] = F.PART3_LINE_PAUSE_MAX // 10
    for (pair, value) in F.PART3_PAUSES + F.GROUP2_PAUSES:
        pauses[pair] = value // 10
    return pauses, kinds


def force_median(rng, pauses, pairs, value, share=0.3):
    """Sets the middle of the sorted pauses to `value`, so that it is the
    median whichever middle element one takes."""
    ordered = sorted(pairs, key=lambda p: (pauses[p], p))
    n = len(ordered)
    width = int(n * share)
    lo = n // 2 - width // 2
    for pair in ordered[lo:lo + width]:
        pauses[pair] = value


def duration_bounds(entry):
    """10 ms units; the known extremes lie outside, so they stay unique."""
    return 25, {REST: 1500, GROUP2: 830, PART3: 1100}[region_of(entry)]


def time_track(rng, entries, pauses, chars, designated_durations):
    """Start and end (10 ms) of every entry of one track, from the fixed
    times of the track's pinned entries and its first start and last end."""
    track = next(t for t, run in F.TRACKS.items() if run[0] == entries[0])
    _a, _b, _fl, _ll, first_start, last_end = F.TRACKS[track]
    # points: start of i = 2k, end of i = 2k + 1
    fixed = {0: F.ms(first_start) // 10, 2 * len(entries) - 1: F.ms(last_end) // 10}
    for k, e in enumerate(entries):
        f = F.PINNED.get(e, {})
        if "start" in f:
            fixed[2 * k] = F.ms(f["start"]) // 10
        if "end" in f:
            fixed[2 * k + 1] = F.ms(f["end"]) // 10
    points = sorted(fixed)
    times = dict(fixed)
    for a, b in zip(points, points[1:]):
        fill_times(rng, entries, a, b, times, pauses, chars, designated_durations)
    return {e: (times[2 * k], times[2 * k + 1]) for k, e in enumerate(entries)}


def fill_times(rng, entries, a, b, times, pauses, chars, designated):
    """Fills points a..b (start/end points of entries) between two fixed ones."""
    if b == a + 1:
        return
    # pieces between a and b: alternating durations (start->end) and pauses
    pieces = []
    for p in range(a, b):
        k = p // 2
        if p % 2 == 0:
            pieces.append(("dur", entries[k]))
        else:
            pieces.append(("pause", (entries[k], entries[k + 1])))
    total = times[b] - times[a]
    fixed_sum = sum(pauses[x] for kind, x in pieces if kind == "pause")
    fixed_sum += sum(designated[x] for kind, x in pieces if kind == "dur" and x in designated)
    durs = [x for kind, x in pieces if kind == "dur" and x not in designated]
    budget = total - fixed_sum
    if durs:
        weights = {e: (12 + (chars[e][1] - chars[e][0] + 1) * 5.4) * rng.uniform(0.85, 1.15)
                   for e in durs}
        values = spread(budget, durs, weights)
    else:
        values = {}
        if budget != 0:
            raise ValueError("times between %s and %s do not add up" % (a, b))
    values.update({x: designated[x] for kind, x in pieces if kind == "dur" and x in designated})
    t = times[a]
    for p, (kind, x) in zip(range(a, b), pieces):
        t += values[x] if kind == "dur" else pauses[x]
        times[p + 1] = t
    assert t == times[b]


def spread(budget, entries, weights):
    """Integer durations in proportion to the weights, within each entry's
    bounds, adding up to the budget."""
    values = {}
    free = list(entries)
    remaining = budget
    while True:
        share = sum(weights[e] for e in free)
        changed = False
        for e in list(free):
            lo, hi = duration_bounds(e)
            want = remaining * weights[e] / share
            if want < lo or want > hi:
                values[e] = lo if want < lo else hi
                remaining -= values[e]
                free.remove(e)
                changed = True
        if not changed:
            break
        if not free:
            raise ValueError("durations cannot fill %d" % budget)
    share = sum(weights[e] for e in free)
    exact = {e: remaining * weights[e] / share for e in free}
    base = {e: int(exact[e]) for e in free}
    left = remaining - sum(base.values())
    for e in sorted(free, key=lambda e: exact[e] - base[e], reverse=True)[:left]:
        base[e] += 1
    values.update(base)
    return values


def make_times(rng, lines, chars, silent, owner):
    line_of_entry = {e: line for line, entries in lines.items() for e in entries}
    track_entries = {}
    for e in range(F.ENTRY_COUNT):
        track_entries.setdefault(owner[e], []).append(e)
    pauses, kinds = choose_pauses(rng, track_entries, line_of_entry, silent)
    designated = {F.PART3_DURATIONS[0][0]: F.PART3_DURATIONS[0][1] // 10}
    rest_entries = [e for e in range(F.ENTRY_COUNT) if region_of(e) == REST
                    and e not in F.PINNED and e - 1 not in F.PINNED and e + 1 not in F.PINNED]
    shortest = min(rest_entries, key=lambda e: (chars[e][1] - chars[e][0], e))
    longest = max(rest_entries, key=lambda e: (chars[e][1] - chars[e][0], -e))
    designated[shortest] = F.DURATION_RANGE[0] // 10
    designated[longest] = F.DURATION_RANGE[1] // 10
    # the longest pause of all: across a silent line of a track with time to spare
    pinned_tracks = {owner[e] for e in F.PINNED}
    rest_blanks = sorted(k for k, v in kinds.items() if v == "blank" and region_of(k[0]) == REST
                         and owner[k[0]] not in pinned_tracks)
    pauses[rng.choice(rest_blanks)] = F.PAUSE_RANGE[1] // 10
    times = {}
    for track, entries in sorted(track_entries.items()):
        times.update(time_track(rng, entries, pauses, chars, designated))
    return times


# ---------------------------------------------------------------------------
def build(seed):
    rng = random.Random(seed)
    owner = track_of_entry()
    silent = choose_silent_lines(rng)
    counts = count_segments(rng, silent)
    lines = entries_by_line(counts)
    steps = choose_steps(rng, lines)
    designated = designated_lengths(rng, lines, steps)
    chars = place_characters(rng, lines, steps, designated)
    times = make_times(rng, lines, chars, silent, owner)
    rows = []
    for line, entries in sorted(lines.items()):
        for e in entries:
            first, last = chars[e]
            start, end = times[e]
            rows.append((e, line, first, last, F.track_name(owner[e]),
                         F.fmt_ms(start * 10), F.fmt_ms(end * 10)))
    return rows


def write(rows, path):
    text = "index\tline\tfirst\tlast\ttrack\tstart\tend\n"
    text += "".join("\t".join(str(v) for v in row) + "\n" for row in rows)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    parser.add_argument("--out", default=DEFAULT_OUT)
    args = parser.parse_args()
    rows = build(args.seed)
    write(rows, args.out)
    print("wrote %d rows to %s" % (len(rows), args.out))


if __name__ == "__main__":
    main()
