#!/usr/bin/env python3
"""Runs an end-to-end test program with a sound device that starts late.

    late_device.py --state DIR [--delay-ms MS] -- COMMAND...

The default ALSA device of COMMAND (and of every program it starts) writes
into a FIFO, DIR/device.fifo, and this driver is the FIFO's only reader.
Each opening of the device is held: once its first bytes have arrived
nothing more is read for MS milliseconds (5000 by default), and since the
pipe holds a single page, Wine's writer blocks on it and the device neither
plays nor gives back a chunk. Then the FIFO is drained at the byte rate of
the sound, which the device writes ahead of it as a WAV header: the device
plays at real time, as a real one does once it has woken (drained at once,
the FIFO would take everything that Wine had queued meanwhile in a burst).

What was drained, less the header, goes where the harness's audio::Streams()
reads it: one
file an opening, named after QUILLORAS_AUDIO_CAPTURE as the plain capture
device names them (BASE, BASE.0001, ...). Beside each, BASE[.NNNN].times
records, in milliseconds since 1970 (the clock that Windows' system time
reads under Wine), when its first bytes arrived (first_bytes_ms), when
draining began (draining_ms) and when the device closed (closed_ms).
COMMAND gets the delay in QUILLORAS_LATE_DEVICE_DELAY_MS.

A FIFO that is never read keeps Wine's process from ending, so the driver
drains until COMMAND has ended and the last opening has been closed; then
it removes the FIFO and exits with COMMAND's status.
"""
import argparse
import fcntl
import os
import select
import stat
import subprocess
import sys
import time

# One page: Wine's writer blocks on its first period instead of filling the
# 64 KB that a pipe holds by default (several chunks of sound).
PIPE_BYTES = 4096
F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)
# The ticks in which the sound is drained.
TICK_S = 0.01
# How long a writer may still hold the FIFO once COMMAND has ended: its
# programs have ended with it, so one that still writes then is stuck.
WRITER_AFTER_EXIT_S = 30

ASOUNDRC = """\
pcm.!default {{
    type file
    slave.pcm "null"
    file "{fifo}"
    # A WAV header ahead of the sound tells its byte rate.
    format "wav"
    # Without truncation the plugin would not open an existing file (the
    # FIFO) but make a new one beside it.
    truncate true
}}
"""


def now_ms():
    return int(time.time() * 1000)


def stream_path(base, index):
    return base if index == 0 else "%s.%04d" % (base, index)


def first_free_stream(base):
    index = 0
    while os.path.exists(stream_path(base, index)):
        index += 1
    return stream_path(base, index)


def write_record(path, record):
    # Whole or not at all: the test may read it at any moment.
    temporary = path + ".new"
    with open(temporary, "w") as out:
        for key, value in record.items():
            out.write("%s=%d\n" % (key, value))
    os.replace(temporary, path)


class Fifo:
    """The read end of the FIFO, opened anew after each writer has gone.

    Read-only, so that a writer that closes shows as the end of the file:
    one opening of the device is one stream. A new read end is opened before
    the old one closes, so that the pipe, its single page and a reader stay
    there throughout and a writer's open never blocks.
    """

    def __init__(self, path):
        self.path = path
        self.fd = self._open()

    def _open(self):
        fd = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.fcntl(fd, F_SETPIPE_SZ, PIPE_BYTES)
        return fd

    def reopen(self):
        fresh = self._open()
        os.close(self.fd)
        self.fd = fresh

    def wait(self, seconds):
        """What poll reports within `seconds` (POLLIN: bytes to read, nothing
        read yet; POLLHUP: a writer has gone)."""
        poller = select.poll()
        poller.register(self.fd, select.POLLIN)
        return next((events for _, events in poller.poll(int(seconds * 1000))), 0)

    def read(self, most=65536):
        """Up to `most` bytes there now; b"" once no writer holds the FIFO, None
        while one does but has written nothing more."""
        try:
            return os.read(self.fd, most)
        except BlockingIOError:
            return None

    def close(self):
        os.close(self.fd)


def read_exactly(fifo, count):
    """`count` bytes, as the writer gives them; None when it goes first."""
    data = b""
    while len(data) < count:
        fifo.wait(TICK_S)
        chunk = fifo.read(count - len(data))
        if chunk == b"":
            return None
        data += chunk or b""
    return data


def read_byte_rate(fifo):
    """The byte rate from the WAV header ahead of the sound, which is read up
    to the sound; None when it is not one."""
    riff = read_exactly(fifo, 12)
    if riff is None or riff[:4] != b"RIFF" or riff[8:] != b"WAVE":
        return None
    rate = None
    while True:
        header = read_exactly(fifo, 8)
        if header is None:
            return None
        name, size = header[:4], int.from_bytes(header[4:], "little")
        if name == b"data":
            return rate
        body = read_exactly(fifo, size + size % 2)
        if body is None:
            return None
        if name == b"fmt ":
            rate = int.from_bytes(body[8:12], "little")  # nAvgBytesPerSec


class LateDevice:
    """Holds each opening of the device for the delay, then plays it at real
    time into a stream file of its own."""

    def __init__(self, fifo, capture, delay_ms):
        self.fifo = fifo
        self.capture = capture
        self.delay_ms = delay_ms
        self.stream = None  # the open stream file, while a writer holds the FIFO
        self.times = None   # its record's path, and the record
        self.record = {}
        self.bytes_per_second = None
        self.playing_since = 0
        self.played = 0
        self.openings = 0

    def step(self, seconds):
        """Serves the FIFO for about `seconds`; whether a stream is open."""
        if self.stream is None:
            events = self.fifo.wait(seconds)
            if events & select.POLLIN:
                # Held before a byte is read, so that only the pipe's page passes.
                self._hold_new_stream()
            else:
                if events & select.POLLHUP:
                    # The last writer has gone (after its stream, or without a
                    # byte). A read end that has seen a writer go reports that
                    # at once from then on, and every wait would return at once.
                    self.fifo.reopen()
                return False
        else:
            time.sleep(seconds)
        due = self._bytes_due()
        if due == 0:
            return True
        chunk = self.fifo.read(due)
        if chunk is None:
            return True
        if chunk == b"":
            self._close_stream()
            return False
        self.stream.write(chunk)
        self.stream.flush()
        self.played += len(chunk)
        return True

    def _bytes_due(self):
        if not self.bytes_per_second:
            return 65536
        elapsed = time.monotonic() - self.playing_since
        return max(0, min(65536, int(self.bytes_per_second * elapsed) - self.played))

    def _hold_new_stream(self):
        self.openings += 1
        path = first_free_stream(self.capture)
        # The record comes first: a test that sees the stream reads its own.
        self.times = path + ".times"
        self.record = {"first_bytes_ms": now_ms()}
        write_record(self.times, self.record)
        self.stream = open(path, "wb")
        time.sleep(self.delay_ms / 1000)
        self.bytes_per_second = read_byte_rate(self.fifo)
        if not self.bytes_per_second:
            print("late device: no WAV header ahead of the sound; it is drained as fast as it comes",
                  file=sys.stderr, flush=True)
        self.playing_since = time.monotonic()
        self.played = 0
        self.record["draining_ms"] = now_ms()
        write_record(self.times, self.record)
        print("late device: %s held for %d ms after its first bytes, then played at %s bytes a second"
              % (os.path.basename(path), self.record["draining_ms"] - self.record["first_bytes_ms"],
                 self.bytes_per_second), flush=True)

    def _close_stream(self):
        if self.stream is None:
            return
        self.stream.close()
        self.stream = None
        self.record["closed_ms"] = now_ms()
        write_record(self.times, self.record)


def make_fifo(path):
    try:
        if stat.S_ISFIFO(os.stat(path).st_mode):
            return
        os.remove(path)  # a file left by a run that did not end
    except FileNotFoundError:
        pass
    os.mkfifo(path, 0o600)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--state", required=True, help="the folder of the FIFO and its HOME")
    parser.add_argument("--delay-ms", type=int, default=5000)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command to run")
    capture = os.environ.get("QUILLORAS_AUDIO_CAPTURE")
    if not capture:
        parser.error("QUILLORAS_AUDIO_CAPTURE is not set: run the test through ctest")

    home = os.path.join(options.state, "home")
    os.makedirs(home, exist_ok=True)
    os.makedirs(os.path.dirname(capture), exist_ok=True)
    fifo_path = os.path.join(options.state, "device.fifo")
    make_fifo(fifo_path)
    with open(os.path.join(home, ".asoundrc"), "w") as out:
        out.write(ASOUNDRC.format(fifo=fifo_path))

    fifo = Fifo(fifo_path)
    device = LateDevice(fifo, capture, options.delay_ms)
    environment = dict(os.environ, HOME=home, QUILLORAS_LATE_DEVICE_DELAY_MS=str(options.delay_ms))
    program = subprocess.Popen(command, env=environment)
    try:
        while program.poll() is None:
            device.step(TICK_S)
        # Its programs have ended with it; what they wrote last is drained.
        deadline = time.monotonic() + WRITER_AFTER_EXIT_S
        while device.step(TICK_S):
            if time.monotonic() > deadline:
                print("late device: a writer still holds the FIFO %d s after the test program ended"
                      % WRITER_AFTER_EXIT_S, file=sys.stderr)
                return 1
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        fifo.close()
        os.remove(fifo_path)
    print("late device: %d opening(s) of the device" % device.openings, flush=True)
    return program.returncode


if __name__ == "__main__":
    sys.exit(main())
