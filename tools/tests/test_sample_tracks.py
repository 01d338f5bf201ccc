"""The sample edition's track writer: tracks chosen by number, in the chosen
format, each segment's identifying tone at its exact byte offsets and exact
silence everywhere else.

The reader plays a segment by turning its times into byte offsets with the
format's average bytes per second, and the end-to-end tests tell from captured
sound which segment was heard; both depend on what is checked here.
"""
import array
import os
import struct
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)
import sample_audio  # noqa: E402  (decode: how captured sound is read back)

TABLE = os.path.join(os.path.dirname(TOOLS), "edition", "segments", "segment_table.tsv")
MAKER = os.path.join(TOOLS, "make_sample_edition.py")

# (--format or None for the default, the header it must give, tracks to write)
# 9 and 10, 26 and 27 meet at track changes (27 starts late, at 4.710 s);
# 20 holds the shortest pause of the table.
CASES = [
    (None, (1, 22050, 16), (9, 10, 20)),
    ("pcm8-mono-8k", (1, 8000, 8), (20, 26, 27)),
    ("pcm16-stereo-44k", (2, 44100, 16), (27,)),
]


def milliseconds(text):
    minutes, rest = text.split(":")
    seconds, millis = rest.split(".")
    return (int(minutes) * 60 + int(seconds)) * 1000 + int(millis)


def read_table():
    """{track number: [(index, start ms, end ms), ...]} in index order."""
    tracks = {}
    with open(TABLE, encoding="ascii") as source:
        next(source)
        for row in source:
            index, _line, _first, _last, name, start, end = row.rstrip("\n").split("\t")
            tracks.setdefault(int(name[5:7]), []).append((int(index), milliseconds(start), milliseconds(end)))
    return tracks


class Track:
    """A written track file, read without the writer's own reader."""

    def __init__(self, path):
        with open(path, "rb") as source:
            self.blob = source.read()
        riff, self.riff_size, wave = struct.unpack_from("<4sI4s", self.blob, 0)
        self.magic = (riff, wave)
        fmt_id, fmt_size, self.tag, self.channels, self.rate, self.avg_bytes, self.block_align, \
            self.bits = struct.unpack_from("<4sIHHIIHH", self.blob, 12)
        self.fmt_chunk = (fmt_id, fmt_size)
        data_id, self.data_size = struct.unpack_from("<4sI", self.blob, 36)
        self.data_id = data_id
        self.data = memoryview(self.blob)[44:]
        self.silence = 128 if self.bits == 8 else 0

    def offset(self, ms):
        return ms * self.avg_bytes // 1000 // self.block_align * self.block_align

    def first_channel(self, a, b):
        """Samples of the first channel in bytes [a, b), signed around silence."""
        piece = self.data[a:b]
        if self.bits == 8:
            return [v - 128 for v in bytes(piece[::self.block_align])]
        values = array.array("h", bytes(piece))
        if sys.byteorder != "little":
            values.byteswap()
        return values[::self.channels]

    def silent(self, a, b):
        return self.data[a:b] == bytes([self.silence]) * (b - a)

    def silent_samples(self, a, b):
        """How many samples in bytes [a, b) are silence on some channel."""
        if self.bits == 8:
            return bytes(self.data[a:b]).count(bytes([self.silence]))
        values = array.array("h", bytes(self.data[a:b]))
        return values.count(0)


class SampleTracks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="quilloras-tracks-")
        cls.table = read_table()
        cls.written = {}  # (case label, track) -> Track
        cls.files = {}    # case label -> file names in its folder
        for fmt, _header, tracks in CASES:
            label = fmt or "default"
            out = os.path.join(cls.folder.name, label)
            command = [sys.executable, MAKER, "--out", out, "--tracks", ",".join(map(str, tracks))]
            if fmt:
                command += ["--format", fmt]
            subprocess.run(command, check=True)
            cls.files[label] = sorted(os.listdir(out))
            for track in tracks:
                cls.written[label, track] = Track(os.path.join(out, "mrg9_%02d.WAV" % track))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def each_track(self):
        for fmt, header, tracks in CASES:
            for track in tracks:
                label = fmt or "default"
                yield label, header, track, self.written[label, track], self.table[track]

    def test_only_the_chosen_tracks_are_written(self):
        for fmt, _header, tracks in CASES:
            label = fmt or "default"
            with self.subTest(label):
                waves = [name for name in self.files[label] if name.upper().endswith(".WAV")]
                self.assertEqual(["mrg9_%02d.WAV" % t for t in sorted(tracks)], waves)

    def test_headers_are_plain_pcm_in_the_chosen_format(self):
        for label, (channels, rate, bits), track, wav, _segments in self.each_track():
            with self.subTest(label, track=track):
                self.assertEqual((b"RIFF", b"WAVE"), wav.magic)
                self.assertEqual(len(wav.blob) - 8, wav.riff_size)
                self.assertEqual((b"fmt ", 16), wav.fmt_chunk)
                self.assertEqual(1, wav.tag)
                self.assertEqual((channels, rate, bits), (wav.channels, wav.rate, wav.bits))
                self.assertEqual(channels * bits // 8, wav.block_align)
                self.assertEqual(rate * wav.block_align, wav.avg_bytes)
                self.assertEqual(b"data", wav.data_id)
                self.assertEqual(len(wav.blob) - 44, wav.data_size)
                self.assertEqual(0, wav.data_size % wav.block_align)

    def test_a_track_lasts_a_little_beyond_its_last_end(self):
        # The player runs a track out to its duration cut to whole seconds
        # before it opens the next one, so the last segment must end before that.
        for label, _header, track, wav, segments in self.each_track():
            with self.subTest(label, track=track):
                last_end = segments[-1][2]
                duration_ms = wav.data_size * 1000 // wav.avg_bytes
                self.assertLess(last_end, duration_ms // 1000 * 1000)
                self.assertLessEqual(duration_ms, last_end + 5000)

    def test_every_segment_sounds_exactly_over_its_time_range_with_silence_between(self):
        for label, _header, track, wav, segments in self.each_track():
            with self.subTest(label, track=track):
                problems = []
                sound_ends = 0
                for index, start, end in segments:
                    a, b = wav.offset(start), wav.offset(end)
                    if not wav.silent(sound_ends, a):
                        problems.append("sound before entry %d (bytes %d to %d)" % (index, sound_ends, a))
                    if a >= b or wav.silent_samples(a, b):
                        problems.append("entry %d has silence inside bytes %d to %d" % (index, a, b))
                    sound_ends = b
                if not wav.silent(sound_ends, wav.data_size):
                    problems.append("sound after the last entry")
                self.assertEqual([], problems[:10], "%d problems" % len(problems))

    def probes(self):
        """(label, track, entry position in its track) for the entries whose
        identity is read back: the first and last of every written track,
        both sides of the shortest pause, and both sides of every track
        change whose two tracks were written in one format."""
        pauses = [(b[1] - a[2], track, k + 1) for track, segments in self.table.items()
                  for k, (a, b) in enumerate(zip(segments, segments[1:]))]
        _pause, short_track, after_short = min(pauses)
        found = []
        for fmt, _header, tracks in CASES:
            label = fmt or "default"
            for track in tracks:
                found += [(label, track, 0), (label, track, len(self.table[track]) - 1)]
                if track == short_track:
                    found += [(label, track, after_short - 1), (label, track, after_short)]
        return found, short_track

    def test_probed_segments_are_identified_at_their_exact_byte_offsets(self):
        probes, short_track = self.probes()
        self.assertTrue(any(track == short_track for _l, track, _k in probes),
                        "no written track holds the shortest pause")
        changes = {(label, t) for label, t, _k in probes if (label, t + 1) in self.written}
        self.assertTrue(changes, "no track change is probed")
        for label, track, k in probes:
            wav, segments = self.written[label, track], self.table[track]
            index, start, end = segments[k]
            with self.subTest(label, track=track, entry=index):
                # Read a window from the end of the sound before to the start
                # of the sound after, so the edges of the tone show as well.
                lo = wav.offset(segments[k - 1][2]) if k else 0
                hi = wav.offset(segments[k + 1][1]) if k + 1 < len(segments) else wav.data_size
                fmt = sample_audio.Format((wav.channels, wav.rate, wav.bits))
                found = sample_audio.decode(bytes(wav.data[lo:hi]), fmt)
                self.assertEqual([(index, wav.offset(start) - lo, wav.offset(end) - lo)], found)

    def test_probed_tones_are_audible_on_every_channel(self):
        probes, _short_track = self.probes()
        for label, track, k in probes:
            wav, (index, start, end) = self.written[label, track], self.table[track][k]
            with self.subTest(label, track=track, entry=index):
                a, b = wav.offset(start), wav.offset(end)
                values = wav.first_channel(a, b)
                full_scale = 128 if wav.bits == 8 else 32768
                self.assertGreaterEqual(max(abs(v) for v in values), full_scale // 4)
                crossings = sum(1 for x, y in zip(values, values[1:]) if (x < 0) != (y < 0))
                hertz = crossings / 2 / ((end - start) / 1000)
                self.assertTrue(200 <= hertz <= 2000, "%.0f Hz" % hertz)
                if wav.channels == 2:
                    piece = bytes(wav.data[a:b])
                    self.assertEqual(piece[0::4] + piece[1::4], piece[2::4] + piece[3::4],
                                     "the channels differ")


if __name__ == "__main__":
    unittest.main()
