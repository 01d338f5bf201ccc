"""Synthetic track files whose sound tells which segment is playing.

Every segment's time range holds a buzzing tone (a square wave near 440 Hz,
its pitch one of five notes by index mod 5); everything else is exact silence
(sample 0, or 128 for 8-bit).  Each half period of the tone keeps one
amplitude, taken from three levels, and the sign alternates, so no sample of
a tone is ever silent.  The levels spell a repeated frame of 29 half periods:

    SYNC, then the 14 bits of the segment index (most significant first, level
    ONE or ZERO), then the same 14 bits inverted

so any whole frame names the segment, whatever the phase at which playback
begins.  The shortest segment (230 ms) holds about seven frames.

Time t (ms) becomes the byte offset t * avgBytesPerSec // 1000, rounded down
to a multiple of the block align; a segment's tone fills [offset(start),
offset(end)).  For the default 16-bit mono 22050 Hz format, 10 ms is 441
bytes, so offsets of odd multiples of 10 ms lose one byte to the alignment.

decode(pcm, fmt) reads raw captured PCM back into (index, start byte, end
byte) triples, end exclusive, byte offsets within `pcm`.
"""
import re
import struct

FORMATS = {                       # name: (channels, samples per second, bits)
    "pcm16-mono-22k": (1, 22050, 16),
    "pcm8-mono-8k": (1, 8000, 8),
    "pcm16-stereo-44k": (2, 44100, 16),
}
DEFAULT_FORMAT = "pcm16-mono-22k"
NOTES_HZ = (392, 440, 494, 523, 587)
INDEX_BITS = 14
# amplitude of each symbol: (16-bit, 8-bit)
ZERO, ONE, SYNC = 0, 1, 2
LEVELS = {16: (5000, 9000, 13000), 8: (24, 44, 64)}
TAIL_MS = 1600                    # silence after a track's last segment


class Format:
    def __init__(self, fmt):
        self.name = fmt if isinstance(fmt, str) else None
        self.channels, self.rate, self.bits = FORMATS[fmt] if isinstance(fmt, str) else fmt
        self.block_align = self.channels * self.bits // 8
        self.avg_bytes = self.rate * self.block_align
        self.silence = 128 if self.bits == 8 else 0

    def offset(self, ms):
        """Byte offset of a time in the data chunk."""
        return ms * self.avg_bytes // 1000 // self.block_align * self.block_align

    def sample_bytes(self, value):
        """One block holding `value` (signed, around silence) on every channel."""
        if self.bits == 8:
            return bytes([self.silence + value]) * self.channels
        return struct.pack("<h", value) * self.channels


def symbols(index):
    bits = [(index >> (INDEX_BITS - 1 - k)) & 1 for k in range(INDEX_BITS)]
    return [SYNC] + [ONE if b else ZERO for b in bits] + [ZERO if b else ONE for b in bits]


def half_period(fmt, index):
    return max(2, round(fmt.rate / (2 * NOTES_HZ[index % len(NOTES_HZ)])))


def frame_bytes(fmt, index):
    """One frame of segment `index`'s tone."""
    levels = LEVELS[fmt.bits]
    h = half_period(fmt, index)
    out = []
    for k, symbol in enumerate(symbols(index)):
        sign = 1 if k % 2 == 0 else -1
        out.append(fmt.sample_bytes(sign * levels[symbol]) * h)
    # an odd count of half periods would put two equal signs side by side at
    # the seam between frames; a spare half period keeps the signs alternating
    if len(out) % 2:
        out.append(fmt.sample_bytes(-levels[ZERO]) * h)
    return b"".join(out)


def tone(fmt, index, length):
    frame = frame_bytes(fmt, index)
    return (frame * (length // len(frame) + 1))[:length]


def data_size(fmt, segments):
    return fmt.offset(max(end for _i, _s, end in segments) + TAIL_MS)


def track_pieces(fmt, segments):
    """The data chunk of one track, piece by piece: segments are (index,
    start ms, end ms) in time order."""
    silence = fmt.sample_bytes(0)
    pos = 0
    for index, start, end in segments:
        a, b = fmt.offset(start), fmt.offset(end)
        yield silence * ((a - pos) // fmt.block_align)
        yield tone(fmt, index, b - a)
        pos = b
    yield silence * ((data_size(fmt, segments) - pos) // fmt.block_align)


def write_wav(path, fmt, segments):
    with open(path, "wb") as out:
        out.write(wav_header(fmt, data_size(fmt, segments)))
        out.writelines(track_pieces(fmt, segments))


def wav_header(fmt, data_size):
    return struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + data_size, b"WAVE", b"fmt ", 16,
                         1, fmt.channels, fmt.rate, fmt.avg_bytes, fmt.block_align, fmt.bits,
                         b"data", data_size)


def expected(fmt, segments):
    """What decode() gives for a whole track: (index, start byte, end byte)."""
    return [(i, fmt.offset(s), fmt.offset(e)) for i, s, e in segments]


# --- reading captured sound back ------------------------------------------------
def samples(pcm, fmt):
    """First channel's samples, signed around silence."""
    n = len(pcm) // fmt.block_align
    if fmt.bits == 8:
        return [pcm[k * fmt.block_align] - 128 for k in range(n)]
    values = struct.unpack("<%dh" % (n * fmt.channels), pcm[:n * fmt.block_align])
    return list(values[::fmt.channels])


def runs(values, threshold, min_gap):
    """[start, end) of stretches whose samples stand above the threshold,
    joined across quiet stretches shorter than min_gap samples."""
    found, start, quiet = [], None, 0
    for k, v in enumerate(values):
        if abs(v) > threshold:
            if start is None:
                start = k
            quiet = 0
            last = k
        elif start is not None:
            quiet += 1
            if quiet >= min_gap:
                found.append((start, last + 1))
                start = None
    if start is not None:
        found.append((start, last + 1))
    return found


def half_period_levels(values):
    """Amplitude of each stretch of one sign, in order."""
    levels, sign, peak = [], 0, 0
    for v in values:
        s = 1 if v > 0 else -1 if v < 0 else 0
        if s and s != sign:
            if sign:
                levels.append(peak)
            sign, peak = s, 0
        peak = max(peak, abs(v))
    if sign:
        levels.append(peak)
    return levels


def read_index(levels, fmt):
    """The segment index that most whole frames spell, or None."""
    table = LEVELS[fmt.bits]
    spelled = [min(range(3), key=lambda s: abs(table[s] - level)) for level in levels]
    votes = {}
    for k, symbol in enumerate(spelled):
        body = spelled[k + 1:k + 1 + 2 * INDEX_BITS]
        if symbol != SYNC or len(body) < 2 * INDEX_BITS or SYNC in body:
            continue
        bits, check = body[:INDEX_BITS], body[INDEX_BITS:]
        if any(b == c for b, c in zip(bits, check)):
            continue
        index = 0
        for b in bits:
            index = index * 2 + (b == ONE)
        votes[index] = votes.get(index, 0) + 1
    return max(votes, key=votes.get) if votes else None


def exact_runs(pcm, fmt):
    """[start, end) sample stretches that are not exact silence: no byte of
    a tone sample equals the silence byte, so the raw bytes show them."""
    silence = re.escape(bytes([fmt.silence]))
    found = []
    for match in re.finditer(b"[^" + silence + b"]+", pcm):
        start = match.start() // fmt.block_align
        end = -(-match.end() // fmt.block_align)
        if found and start <= found[-1][1]:
            found[-1] = (found[-1][0], end)
        else:
            found.append((start, end))
    return found


def decode(pcm, fmt=DEFAULT_FORMAT, threshold=0, min_gap_ms=5):
    """(segment index, start byte, end byte) of every tone in raw PCM.

    With threshold 0, any sample that is not exact silence belongs to a tone,
    which is exact for sound that reached the capture unchanged; a larger
    threshold (in sample units around silence) tolerates resampled sound.
    Tones whose index cannot be read are reported with index None."""
    fmt = fmt if isinstance(fmt, Format) else Format(fmt)
    pcm = bytes(pcm[:len(pcm) // fmt.block_align * fmt.block_align])
    if threshold == 0:
        stretches = exact_runs(pcm, fmt)
    else:
        min_gap = max(1, fmt.rate * min_gap_ms // 1000)
        stretches = runs(samples(pcm, fmt), threshold, min_gap)
    found = []
    for start, end in stretches:
        piece = pcm[start * fmt.block_align:end * fmt.block_align]
        index = read_index(half_period_levels(samples(piece, fmt)), fmt)
        found.append((index, start * fmt.block_align, end * fmt.block_align))
    return found


def read_wav(path):
    """(Format, data bytes) of a PCM WAV file with plain fmt and data chunks."""
    with open(path, "rb") as source:
        blob = source.read()
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(blob):
        kind, size = struct.unpack_from("<4sI", blob, pos)
        if kind == b"fmt ":
            _tag, channels, rate, _avg, _align, bits = struct.unpack_from("<HHIIHH", blob, pos + 8)
            fmt = Format((channels, rate, bits))
        elif kind == b"data":
            data = blob[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    return fmt, data
