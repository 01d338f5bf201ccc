"""What is known about the edition's segment table before any row exists.

The table itself (edition/segments/segment_table.tsv) is made by
make_segment_table.py and checked by check_segment_table.py; both take the
shape of the table from here: the track runs, the block fillers, the rows and
counts that the edition's alignment is known to have.  The build writes the
runs, blocks and rows as a header (gen_segment_facts.py) for the unit test
that checks the compiled-in table.  Each fact is written here once; what
follows from others is derived at the end.  Times are milliseconds.
"""

ENTRY_COUNT = 7714
LINE_COUNT = 1634          # lines 0 .. 1633 of book.txt carry the table
MAX_LAST_CHAR = 990


def ms(text):
    """'M:SS.mmm' -> milliseconds."""
    minutes, rest = text.split(":")
    seconds, millis = rest.split(".")
    return (int(minutes) * 60 + int(seconds)) * 1000 + int(millis)


def fmt_ms(value):
    """milliseconds -> 'M:SS.mmm' (hours are never needed)."""
    minutes, rest = divmod(value, 60000)
    return "%d:%02d.%03d" % (minutes, rest // 1000, rest % 1000)


def track_name(number):
    return "mrg9_%02d.WAV" % number


# track: (first entry, last entry, first line, last line, first start, last end)
TRACKS = {
    1: (0, 259, 0, 65, "0:17.540", "12:18.040"),
    2: (260, 496, 66, 117, "0:00.260", "11:28.150"),
    3: (497, 743, 118, 164, "0:00.320", "11:38.160"),
    4: (744, 994, 167, 208, "0:00.370", "11:32.690"),
    5: (995, 1242, 209, 241, "0:00.310", "11:17.870"),
    6: (1243, 1612, 242, 291, "0:00.250", "14:43.490"),
    7: (1613, 1879, 292, 330, "0:09.420", "10:50.550"),
    8: (1880, 2224, 333, 411, "0:00.420", "14:51.080"),
    9: (2225, 2423, 413, 458, "0:00.270", "9:40.360"),
    10: (2424, 2535, 460, 487, "0:00.240", "5:37.030"),
    11: (2536, 2822, 490, 551, "0:00.350", "12:46.020"),
    12: (2823, 3036, 553, 597, "0:00.340", "10:36.190"),
    13: (3037, 3181, 600, 630, "0:00.240", "6:45.540"),
    14: (3182, 3368, 632, 670, "0:04.710", "9:03.950"),
    15: (3369, 3660, 672, 763, "0:00.240", "13:17.240"),
    16: (3661, 3884, 765, 829, "0:00.300", "9:47.530"),
    17: (3885, 4164, 831, 881, "0:00.310", "12:44.160"),
    18: (4165, 4444, 883, 969, "0:00.290", "12:24.280"),
    19: (4445, 4670, 971, 1027, "0:00.290", "10:45.660"),
    20: (4671, 4971, 1030, 1082, "0:09.150", "12:45.480"),
    21: (4972, 5112, 1084, 1110, "0:00.230", "6:11.250"),
    22: (5113, 5345, 1112, 1145, "0:00.460", "10:24.040"),
    23: (5346, 5597, 1148, 1204, "0:00.230", "11:22.900"),
    24: (5598, 5798, 1207, 1241, "0:00.320", "9:04.700"),
    25: (5799, 6048, 1243, 1311, "0:00.250", "10:28.940"),
    26: (6049, 6266, 1312, 1365, "0:00.270", "8:32.930"),
    27: (6267, 6397, 1367, 1388, "0:04.710", "5:37.500"),
    28: (6398, 6599, 1391, 1415, "0:00.330", "8:25.010"),
    29: (6600, 6810, 1417, 1450, "0:00.240", "8:23.410"),
    30: (6811, 7033, 1452, 1495, "0:00.220", "9:40.370"),
    31: (7034, 7480, 1496, 1588, "0:00.230", "19:05.400"),
    32: (7481, 7713, 1591, 1633, "0:00.290", "9:34.360"),
}

# Block fillers in calling order: (first entry, last entry, first line, last line).
BLOCKS = [
    (0, 299, 0, 76), (300, 599, 76, 134), (600, 899, 134, 187),
    (900, 1199, 188, 235), (1200, 1499, 236, 275), (1800, 2099, 321, 373),
    (2100, 2399, 373, 454), (2400, 2699, 455, 517), (2700, 2999, 517, 590),
    (1500, 1799, 276, 321), (3000, 3299, 590, 655), (3300, 3599, 657, 741),
    (3600, 3899, 741, 832), (3900, 4199, 832, 900), (4200, 4499, 900, 978),
    (4500, 4799, 978, 1053), (4800, 5099, 1053, 1106), (5100, 5399, 1107, 1168),
    (5400, 5699, 1170, 1220), (5700, 5999, 1220, 1303), (6000, 6299, 1303, 1370),
    (6300, 6599, 1370, 1415), (6600, 6899, 1417, 1477), (6900, 7199, 1477, 1532),
    (7200, 7499, 1532, 1596),
]
OWN_BLOCK = (7500, 7713, 1596, 1633)
# Distinct lines with segments written by each filler of entries 4800..7499.
THIRD_PART_BLOCK_LINES = {4800: 45, 5100: 49, 5400: 42, 5700: 75, 6000: 59,
                          6300: 40, 6600: 52, 6900: 44, 7200: 54}

# Rows known in full or in part: index -> fields.
PINNED = {
    0: dict(line=0, first=0, last=18, track=1, start="0:17.540", end="0:19.080"),
    1: dict(line=0, first=20, last=44, track=1, start="0:19.640", end="0:22.200"),
    2: dict(line=1, first=0, last=22, track=1, start="0:22.280", end="0:24.030"),
    97: dict(line=33, first=0, last=7, track=1, start="4:56.510", end="4:57.180"),
    98: dict(line=33, first=7, last=59, track=1, start="4:57.680", end="5:00.500"),
    259: dict(line=65, first=11, last=72, track=1, start="12:15.370", end="12:18.040"),
    260: dict(line=66, first=0, last=44, track=2, start="0:00.260", end="0:02.340"),
    1499: dict(line=275, track=6, end="9:47.110"),
    1500: dict(line=276, first=0, last=36, track=6, start="9:48.230", end="9:50.030"),
    1612: dict(line=291, first=541, last=551, track=6, start="14:42.620", end="14:43.490"),
    1613: dict(line=292, first=0, last=21, track=7, start="0:09.420", end="0:11.650"),
    1799: dict(line=321, first=268, last=287, track=7, start="7:18.350", end="7:19.600"),
    1800: dict(line=321, first=289, track=7, start="7:20.420"),
    2699: dict(line=517, first=66, last=71, track=11, end="7:39.990"),
    2700: dict(line=517, first=73, last=88, track=11, start="7:40.240", end="7:40.890"),
    3292: dict(line=654, first=320, last=469, track=14, start="5:08.560", end="5:16.900"),
    4035: dict(line=857, track=17),
    4061: dict(line=857, first=958, last=990, track=17, start="8:21.640", end="8:23.660"),
    4191: dict(line=896, first=0, last=8, track=18, start="1:12.160", end="1:12.400"),
    4259: dict(line=918, first=0, last=31, track=18, start="3:55.830", end="3:57.900"),
    4260: dict(line=918, first=45, last=102, track=18, start="3:58.390"),
    4671: dict(line=1030, track=20, start="0:09.150"),
    4672: dict(line=1031, first=0, last=45, track=20, start="0:11.200", end="0:13.930"),
    4673: dict(line=1031, first=47, last=119, track=20, start="0:13.940"),
    4799: dict(line=1053, first=351, last=368, track=20, start="5:49.310", end="5:50.200"),
    4800: dict(line=1053, first=370, last=398, track=20, start="5:50.800", end="5:52.490"),
    4972: dict(line=1084, first=0, last=4, track=21, start="0:00.230", end="0:00.660"),
    5086: dict(line=1103, first=233, last=410, track=21, start="4:53.600", end="5:05.010"),
    6267: dict(line=1367, first=0, last=19, track=27, start="0:04.710", end="0:05.870"),
    7414: dict(line=1567, first=775, last=869, track=31, start="16:31.330", end="16:36.710"),
    7480: dict(line=1588, first=254, last=270, track=31, start="19:04.430", end="19:05.400"),
    7481: dict(line=1591, first=0, last=14, track=32, start="0:00.290", end="0:01.160"),
    7499: dict(line=1596, first=150, last=157, track=32, start="0:51.800", end="0:52.360"),
    7500: dict(line=1596, first=159, last=175, track=32, start="0:52.860", end="0:53.970"),
    7713: dict(line=1633, first=32, last=47, track=32, start="9:33.680", end="9:34.360"),
}

# --- the whole table ---------------------------------------------------------
STEPS_ALL = {0: 10, 1: 93, 2: 6051, 3: 15, 4: 148, 5: 1, 14: 1}
SHARED_CHAR_LINES = (33, 48)          # every step-0 pair lies on these lines, track 01
NO_SEGMENT_LINES_TOTAL = 239
NO_SEGMENT_LINES_NAMED = (2, 4, 6, 8, 10, 11, 21, 23, 165, 166, 598, 599, 1028, 1029,
                          1146, 1147, 1205, 1206, 1389, 1390, 1589, 1590, 1629)
LAST_NO_SEGMENT_LINE = 1629
MOST_SEGMENTS = (264, 38)             # (line, count), the only line with that many
SINGLE_SEGMENT_LINES = 261
DURATION_RANGE = (230, 15760)
PAUSE_RANGE = (10, 41120)
LARGEST_LAST = (4061, 857, 990)       # entry, line, character
LATEST_END = (7480, "19:05.400")
MAX_MINUTES = 19

# --- entries 1500..1799 and 2700..4799 -----------------------------------------
GROUP2 = [(1500, 1799), (2700, 4799)]
GROUP2_LINES = [(276, 321), (517, 1053)]
GROUP2_STEPS = {2: 1838, 4: 47, 1: 12, 3: 3, 14: 1}
GROUP2_SAME_LINE_PAIRS = 1901
GROUP2_DURATIONS = ((4191, 240), (3292, 8340))
GROUP2_PAUSES = (((4672, 4673), 10), ((3472, 3473), 2820))
GROUP2_CHARS = (2, 153)
GROUP2_MAX_MINUTES = 14
GROUP2_MOST_SEGMENTS = (857, 27, 4035, 4061)
GROUP2_LINES_COVERED = 499
GROUP2_NO_SEGMENT = 84                # of lines 517..1053
GROUP2_NO_SEGMENT_PAIRS = ((598, 599), (1028, 1029))
GROUP2_FIRST_START_RANGE = (240, 9420)
SEAMS_INSIDE_LINE = {1800: 321, 2700: 517, 3000: 590, 3600: 741, 3900: 832,
                     4200: 900, 4500: 978, 4800: 1053}
SEAMS_BETWEEN_LINES = (1500, 3300)
SEAMS_WITHOUT_TRACK_CHANGE = (1500, 1800, 2700, 3000, 3300, 3600, 3900, 4200, 4500, 4800)

# --- entries 4800..7499 ---------------------------------------------------------
PART3 = (4800, 7499)
PART3_LINES = (1053, 1596)
PART3_LINES_WITH_SEGMENTS = {20: 26, 21: 23, 22: 28, 23: 45, 24: 33, 25: 62, 26: 47,
                             27: 20, 28: 23, 29: 29, 30: 36, 31: 78, 32: 5}
PART3_STEPS = {2: 2179, 4: 52, 3: 4, 1: 10}
PART3_SAME_LINE_PAIRS = 2245
PART3_MOST_SEGMENTS = (1063, 23)
PART3_SINGLE_LINES = 84
PART3_CHARS = ((5639, 3), (5086, 178))
PART3_LARGEST_LAST = (7414, 869)
PART3_LINES_HOLDING = 455
PART3_NO_SEGMENT_INSIDE_TRACKS = 75
PART3_GAP_LINES_BEFORE = {21: 1, 22: 1, 23: 2, 24: 2, 25: 1, 26: 0, 27: 1, 28: 2,
                          29: 1, 30: 1, 31: 0, 32: 2}
PART3_PAUSES = (((6268, 6269), 20), ((5612, 5613), 2780))
PART3_DURATIONS = ((5853, 240), (5086, 11410))
PART3_LINE_PAUSE_MEDIAN = 560
PART3_LINE_PAUSE_MAX = 1770
PART3_NEXT_LINE_PAUSE_MEDIAN = 1100
PART3_BLANK_PAUSE_LONG = (2500, 2770, 65)
PART3_BLANK_PAUSE_SHORT = (740, 1920, 10)
PART3_FIRST_START_RANGE = (220, 460)
PART3_LATE_FIRST_START = (27, 4710)
PART3_SHARED_BLOCK_LINES = (1220, 1303, 1370, 1477, 1532)
PART3_HANDOVER_PAUSE = 500            # entry 7499 -> 7500


# --- what follows from the facts above ------------------------------------------
def track_of(entry):
    """The track whose run holds `entry`."""
    for track, (a, b, *_rest) in TRACKS.items():
        if a <= entry <= b:
            return track
    raise KeyError(entry)


def track_runs_within(lo, hi):
    """{track: run} of the runs that reach into entries lo..hi, cut at lo and
    hi; the line and time at a cut come from the pinned row there."""
    runs = {}
    for track, (a, b, first_line, last_line, first_start, last_end) in TRACKS.items():
        if b < lo or a > hi:
            continue
        if a < lo:
            a, first_line, first_start = lo, PINNED[lo]["line"], PINNED[lo]["start"]
        if b > hi:
            b, last_line, last_end = hi, PINNED[hi]["line"], PINNED[hi]["end"]
        runs[track] = (a, b, first_line, last_line, first_start, last_end)
    return runs


def part3_cut_runs():
    """The runs that the bounds of entries 4800..7499 cut: the tracks that
    part three shares with the entries before and after it."""
    return {track: run for track, run in track_runs_within(*PART3).items()
            if run[:2] != TRACKS[track][:2]}


# The first and last track of each block filler (and of the initialiser's own block).
BLOCK_TRACKS = {a: (track_of(a), track_of(b)) for a, b, _fl, _ll in BLOCKS + [OWN_BLOCK]}
# Each track's part of entries 1500..1799 and 2700..4799.
GROUP2_TRACKS = {track: run for lo, hi in GROUP2 for track, run in track_runs_within(lo, hi).items()}
# The tracks of part three that begin or end beyond it: (first, last, first start, last end).
PART3_TRACK_PARTS = {track: (a, b, first_start, last_end)
                     for track, (a, b, _fl, _ll, first_start, last_end) in part3_cut_runs().items()}
