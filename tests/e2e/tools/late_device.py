#!/usr/bin/env python3
"""Runs an end-to-end test program with a sound device that starts late.

    late_device.py --state DIR [--delay-ms MS] [--pause-after-ms MS] -- COMMAND...

The default ALSA device of COMMAND (and of every program it starts) writes
into a FIFO, DIR/device.fifo, and this driver is the FIFO's only reader.
Each opening of the device is held: once its first bytes have arrived
nothing more is read for the delay (5000 ms by default), and since the
pipe holds a single page, Wine's writer blocks on it and the device neither
plays nor gives back a chunk. Then the FIFO is drained at the byte rate of
the sound, which the device writes ahead of it as a WAV header: the device
plays at real time, as a real one does once it has woken (drained at once,
the FIFO would take everything that Wine had queued meanwhile in a burst).

With --pause-after-ms, a woken opening that has played that much of its
sound stops again, and goes on only once the test has let it (by making the
file BASE[.NNNN].resume beside its stream, which the driver removes) or
COMMAND has ended: a test can then look at the program while the sound is
known to be partly played, however long its look takes.

What was drained, less the header, goes where the harness's audio::Streams()
reads it: one
file an opening, named after QUILLORAS_AUDIO_CAPTURE as the plain capture
device names them (BASE, BASE.0001, ...). Beside each, BASE[.NNNN].times
records, in milliseconds since 1970 (the clock that Windows' system time
reads under Wine), when its first bytes arrived (first_bytes_ms), when
draining began (draining_ms), when it stopped and went on again
(paused_ms, resumed_ms) and when the device closed (closed_ms). COMMAND gets
the delay in QUILLORAS_LATE_DEVICE_DELAY_MS and the pause's point in
QUILLORAS_LATE_DEVICE_PAUSE_AFTER_MS (0 for none).

A FIFO does not show where one writer ends and the next begins when the
next opens it before the last bytes of the one before have been read (a
playback opened right after a stop): the reader sees no end of file between
them. Every opening begins with its WAV header, so a header in the sound
ends one stream and begins the next, which is held as any opening is, from
when the driver comes to it; the sound before it has then been played.

A FIFO that is never read keeps Wine's process from ending, so the driver
drains until COMMAND has ended and the last opening has been closed; then
it removes the FIFO and exits with COMMAND's status.
"""
import argparse
import fcntl
import os
import re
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
# How an opening's WAV header begins. Sixteen bytes, twelve of them fixed
# letters: sound does not hold them by chance.
OPENING_MARK = re.compile(rb"RIFF....WAVEfmt ", re.DOTALL)
OPENING_MARK_BYTES = 16
# The most that one read from the FIFO takes.
READ_STEP = 512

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


def remove_if_there(path):
    try:
        os.remove(path)
        return True
    except FileNotFoundError:
        return False


class Fifo:
    """The read end of the FIFO, opened anew after each writer has gone.

    Read-only, so that a writer that closes shows as the end of the file. A
    new read end is opened before the old one closes, so that the pipe, its
    single page and a reader stay there throughout and a writer's open never
    blocks.

    The bytes come through `pending`, which holds what was read ahead of the
    sound taken so far: the start of the next opening's header, or bytes
    that may turn out to be one.
    """

    def __init__(self, path):
        self.path = path
        self.fd = self._open()
        self.pending = b""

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
        if self.pending:
            return select.POLLIN
        poller = select.poll()
        poller.register(self.fd, select.POLLIN)
        return next((events for _, events in poller.poll(int(seconds * 1000))), 0)

    def _read_pipe(self, most):
        try:
            return os.read(self.fd, most)
        except BlockingIOError:
            return None

    def read(self, most=65536):
        """Up to `most` bytes there now; b"" once no writer holds the FIFO, None
        while one does but has written nothing more."""
        if self.pending:
            taken, self.pending = self.pending[:most], self.pending[most:]
            return taken
        return self._read_pipe(most)

    def sound(self, most):
        """Up to `most` bytes of the sound of the opening in hand, which ends
        where the writer has gone or the next opening's header begins: then
        b"". None while more may come but none is there yet."""
        wanted = most + OPENING_MARK_BYTES - 1 - len(self.pending)
        gone = False
        if wanted > 0:
            chunk = self._read_pipe(wanted)
            gone = chunk == b""
            self.pending += chunk or b""
        mark = OPENING_MARK.search(self.pending)
        if mark:
            end = mark.start()
        elif gone:
            end = len(self.pending)
        else:
            # What could be the beginning of a header waits for the rest.
            end = max(0, len(self.pending) - (OPENING_MARK_BYTES - 1))
        if end == 0:
            return b"" if mark or gone else None
        taken, self.pending = self.pending[:min(end, most)], self.pending[min(end, most):]
        return taken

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
    time into a stream file of its own, stopping once more on the way when
    asked to."""

    def __init__(self, fifo, capture, delay_ms, pause_after_ms=0):
        self.fifo = fifo
        self.capture = capture
        self.delay_ms = delay_ms
        self.pause_after_ms = pause_after_ms
        self.stream = None  # the open stream file, while a writer holds the FIFO
        self.name = None    # its file's name, its record's path, and the record
        self.times = None
        self.record = {}
        self.resume_file = None
        self.bytes_per_second = None
        self.playing_since = 0
        self.played = 0
        self.played_before = 0  # of `played`, the bytes before playing_since
        self.pause_at = None    # the byte of the stream at which it stops once
        self.paused = False
        self.openings = 0
        # Once COMMAND has ended no one lets a stopped opening go on.
        self.command_ended = False

    def step(self, seconds):
        """Serves the FIFO for about `seconds`; whether an opening is in hand
        or waits in what was read."""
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
        if self.paused and not self._may_go_on():
            return True
        due = self._bytes_due()
        # In small reads: what is read past the end of an opening's sound has
        # passed the pipe, and the next opening's writer has that much more
        # through before its hold begins.
        while due > 0:
            chunk = self.fifo.sound(min(due, READ_STEP))
            if chunk is None:
                break
            if chunk == b"":
                self._close_stream()
                return bool(self.fifo.pending)
            self.stream.write(chunk)
            self.played += len(chunk)
            due -= len(chunk)
            if self.played == self.pause_at:
                self._pause()
                break
        self.stream.flush()
        return True

    def _bytes_due(self):
        if not self.bytes_per_second:
            return 65536
        elapsed = time.monotonic() - self.playing_since
        due = int(self.bytes_per_second * elapsed) - (self.played - self.played_before)
        if self.pause_at is not None and self.played < self.pause_at:
            due = min(due, self.pause_at - self.played)
        return max(0, min(65536, due))

    def _hold_new_stream(self):
        self.openings += 1
        path = first_free_stream(self.capture)
        self.name = os.path.basename(path)
        # The record comes first: a test that sees the stream reads its own.
        self.times = path + ".times"
        self.resume_file = path + ".resume"
        remove_if_there(self.resume_file)  # left by a test of an earlier run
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
        self.played_before = 0
        self.paused = False
        self.pause_at = None
        if self.pause_after_ms and self.bytes_per_second:
            self.pause_at = max(1, self.bytes_per_second * self.pause_after_ms // 1000)
        self.record["draining_ms"] = now_ms()
        write_record(self.times, self.record)
        print("late device: %s held for %d ms after its first bytes, then played at %s bytes a second"
              % (self.name, self.record["draining_ms"] - self.record["first_bytes_ms"],
                 self.bytes_per_second), flush=True)

    def _pause(self):
        self.stream.flush()  # all that was played is there when the record says it stopped
        self.paused = True
        self.record["paused_ms"] = now_ms()
        write_record(self.times, self.record)

    def _may_go_on(self):
        if not remove_if_there(self.resume_file) and not self.command_ended:
            return False
        self.paused = False
        self.playing_since = time.monotonic()
        self.played_before = self.played
        self.record["resumed_ms"] = now_ms()
        write_record(self.times, self.record)
        print("late device: %s stopped for %d ms after %d ms of its sound"
              % (self.name, self.record["resumed_ms"] - self.record["paused_ms"], self.pause_after_ms), flush=True)
        return True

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
    parser.add_argument("--pause-after-ms", type=int, default=0,
                        help="how much of each opening's sound plays before it stops until the test lets it go on")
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
    device = LateDevice(fifo, capture, options.delay_ms, options.pause_after_ms)
    environment = dict(os.environ, HOME=home, QUILLORAS_LATE_DEVICE_DELAY_MS=str(options.delay_ms),
                       QUILLORAS_LATE_DEVICE_PAUSE_AFTER_MS=str(options.pause_after_ms))
    program = subprocess.Popen(command, env=environment)
    try:
        while program.poll() is None:
            device.step(TICK_S)
        # Its programs have ended with it; what they wrote last is drained.
        device.command_ended = True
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
