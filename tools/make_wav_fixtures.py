#!/usr/bin/env python3
"""Writes WAV files as other tools make them, for the tests of the reader's
track reading: sox's own output in several sample formats, and copies with
chunks moved in around the sound as converters and taggers leave them.

    tools/make_wav_fixtures.py OUT_DIR

Every file holds 0.25 s or so of a tone; the tests compare what is played
with the bytes of the file's "data" chunk, so the sound itself is free.
Output is the same on every run (sox without dither).
"""
import os
import struct
import subprocess
import sys

# name: sox arguments for the output file (rate, channels, bits, encoding,
# type) and the samples of the tone
SOX_FILES = {
    "u8-mono.wav": ["-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer"],
    "u8-stereo.wav": ["-r", "11025", "-c", "2", "-b", "8", "-e", "unsigned-integer"],
    "s16-mono.wav": ["-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer"],
    "s16-stereo.wav": ["-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer"],
    "s24-stereo.wav": ["-r", "44100", "-c", "2", "-b", "24", "-e", "signed-integer"],
    "s24-stereo-plain.wav": ["-r", "44100", "-c", "2", "-b", "24", "-e", "signed-integer", "-t", "wavpcm"],
    "s24-mono.wav": ["-r", "48000", "-c", "1", "-b", "24", "-e", "signed-integer"],
    "s32-stereo.wav": ["-r", "44100", "-c", "2", "-b", "32", "-e", "signed-integer"],
    "f32-mono.wav": ["-r", "44100", "-c", "1", "-b", "32", "-e", "floating-point"],
    "f32-stereo.wav": ["-r", "44100", "-c", "2", "-b", "32", "-e", "floating-point"],
    # compressed: the device converts them, or refuses
    "ms-adpcm.wav": ["-r", "22050", "-c", "1", "-e", "ms-adpcm"],
    "ima-adpcm.wav": ["-r", "22050", "-c", "1", "-e", "ima-adpcm"],
    "mu-law.wav": ["-r", "8000", "-c", "1", "-e", "mu-law"],
    "gsm.wav": ["-r", "8000", "-c", "1", "-e", "gsm-full-rate"],
}
TONE_SAMPLES = {"u8-mono.wav": 2001}  # an odd count: a "data" chunk of odd size with its pad byte
DEFAULT_SAMPLES = 11025


def sox(path, options, samples):
    rate = options[options.index("-r") + 1]  # the null input at the output's rate: no resampling
    subprocess.run(["sox", "-D", "-r", rate, "-n"] + options + [path, "synth", "%ds" % samples, "sine", "440"],
                   check=True)


def chunks(blob):
    """[(id, body)] of a RIFF file's chunks, in order."""
    found, pos = [], 12
    while pos + 8 <= len(blob):
        kind, size = struct.unpack_from("<4sI", blob, pos)
        found.append((kind, blob[pos + 8:pos + 8 + size]))
        pos += 8 + size + (size & 1)
    return found


def riff(parts):
    """A RIFF WAVE file of the chunks, each padded to an even length."""
    body = b"WAVE"
    for kind, data in parts:
        body += kind + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def with_chunk(blob, before, kind, data):
    """The file with a chunk inserted before the chunk `before` (None: at the end)."""
    parts, placed = [], False
    for chunk in chunks(blob):
        if chunk[0] == before and not placed:
            parts.append((kind, data))
            placed = True
        parts.append(chunk)
    if not placed:
        parts.append((kind, data))
    return riff(parts)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, options in SOX_FILES.items():
        sox(os.path.join(out, name), options, TONE_SAMPLES.get(name, DEFAULT_SAMPLES))
    with open(os.path.join(out, "s16-stereo.wav"), "rb") as source:
        plain = source.read()
    # A tagger's odd-sized "LIST" chunk (and its pad byte) before the sound,
    # and one after it whose bytes must never be played.
    info = b"INFOINAM" + struct.pack("<I", 5) + b"Tone\0"
    listed = with_chunk(plain, b"data", b"LIST", info)
    with open(os.path.join(out, "s16-stereo-list.wav"), "wb") as target:
        target.write(with_chunk(listed, None, b"LIST", info + b"\x7f" * 999))
    with open(os.path.join(out, "u8-mono.wav"), "rb") as source:
        odd = source.read()
    with open(os.path.join(out, "u8-mono-then-list.wav"), "wb") as target:
        target.write(with_chunk(odd, None, b"LIST", info + b"\x7f" * 999))


if __name__ == "__main__":
    main()
