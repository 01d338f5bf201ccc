"""The late device holds each opening, then plays it at the sound's byte rate
into a stream file of its own, and ends as the program it runs ends.

The programs here stand in for Wine's ALSA writer: they open the FIFO that
the driver's .asoundrc names and write a WAV header and sound into it."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "late_device.py")

# Writes each of the openings given in argv (a byte count each; 0 opens and
# closes without a byte) through the FIFO of the .asoundrc in HOME, with a WAV
# header of BYTE_RATE, timing each opening's writes; prints what it saw. An
# opening opens 0.2 s after the one before has closed, or at once when its
# count begins with "+", as a playback started right after a stop does. With
# LET_GO_AFTER_S set it lets each opening that the device has stopped go on
# that long after it stopped, as a test would.
WRITER = textwrap.dedent("""\
    import json, os, re, struct, sys, threading, time
    rc = open(os.path.join(os.environ["HOME"], ".asoundrc")).read()
    fifo = re.search(r'file "([^"]+)"', rc).group(1)
    rate = int(os.environ["BYTE_RATE"])
    fmt = struct.pack("<HHIIHH", 1, 1, rate // 2, rate, 2, 16)
    header = (b"RIFF" + bytes(4) + b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
              + b"LIST" + struct.pack("<I", 3) + b"abc\\0" + b"data" + bytes(4))
    seen = {"delay": os.environ.get("QUILLORAS_LATE_DEVICE_DELAY_MS"),
            "pause": os.environ.get("QUILLORAS_LATE_DEVICE_PAUSE_AFTER_MS"), "openings": [], "let_go": {}}

    def let_go(after):
        base = os.environ["QUILLORAS_AUDIO_CAPTURE"]
        while True:
            for index in range(10):
                path = base if index == 0 else "%s.%04d" % (base, index)
                if str(index) in seen["let_go"] or not os.path.exists(path + ".times"):
                    continue
                if "paused_ms" in open(path + ".times").read():
                    time.sleep(after)
                    seen["let_go"][str(index)] = time.time()
                    open(path + ".resume", "w").close()
            time.sleep(0.01)

    if os.environ.get("LET_GO_AFTER_S"):
        threading.Thread(target=let_go, args=(float(os.environ["LET_GO_AFTER_S"]),), daemon=True).start()
    for index, count in enumerate(sys.argv[1:]):
        if index > 0 and not count.startswith("+"):
            time.sleep(0.2)
        size = int(count)
        fd = os.open(fifo, os.O_WRONLY)
        if size:
            started = time.time()
            os.write(fd, header)
            for k in range(0, size, 1000):
                os.write(fd, bytes([index + 1]) * min(1000, size - k))
            seen["openings"].append({"started": started, "written": time.time()})
        os.close(fd)
    print(json.dumps(seen))
    sys.exit(7)
""")

BYTE_RATE = 40000
DELAY_MS = 600
# The pipe's page, which passes before the hold ends.
PAGE = 4096


class LateDevice(unittest.TestCase):
    def run_driver(self, openings, pause_after_ms=0, let_go_after_s=None):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        self.state = os.path.join(folder, "state")
        self.capture = os.path.join(folder, "audio", "captured.raw")
        environment = dict(os.environ, QUILLORAS_AUDIO_CAPTURE=self.capture, BYTE_RATE=str(BYTE_RATE))
        if let_go_after_s is not None:
            environment["LET_GO_AFTER_S"] = str(let_go_after_s)
        done = subprocess.run(
            [sys.executable, DRIVER, "--state", self.state, "--delay-ms", str(DELAY_MS),
             "--pause-after-ms", str(pause_after_ms), "--", sys.executable, "-c", WRITER] + openings,
            env=environment, capture_output=True, text=True, timeout=60)
        lines = done.stdout.splitlines()
        seen = next(line for line in lines if line.startswith("{"))
        return done.returncode, json.loads(seen)

    def stream(self, index):
        path = self.capture if index == 0 else "%s.%04d" % (self.capture, index)
        with open(path, "rb") as stream:
            sound = stream.read()
        with open(path + ".times") as times:
            record = dict((key, int(value)) for key, value in (line.strip().split("=") for line in times))
        return sound, record

    def check_streams(self, seen, expected):
        """`expected`: (byte, count) of each stream, in order."""
        names = ["captured.raw"] + ["captured.raw.%04d" % index for index in range(1, len(expected))]
        self.assertEqual(sorted(os.listdir(os.path.dirname(self.capture))),
                         sorted(names + [name + ".times" for name in names]), "one stream an opening with a byte")
        records = []
        for index, ((byte, size), opening) in enumerate(zip(expected, seen["openings"])):
            sound, record = self.stream(index)
            self.assertEqual(sound, bytes([byte]) * size, "stream %d: the sound without its header" % index)
            self.assertGreaterEqual(record["draining_ms"] - record["first_bytes_ms"], DELAY_MS)
            # The writer got no more than the pipe's page through before the
            # hold ended, and the rest no faster than the byte rate.
            self.assertGreaterEqual(opening["written"] * 1000,
                                    record["draining_ms"] + (size - PAGE) * 1000 / BYTE_RATE - 50)
            self.assertGreaterEqual(record["closed_ms"] - record["draining_ms"], size * 1000 / BYTE_RATE - 50)
            records.append(record)
        return records

    def test_each_opening_is_held_then_played_at_its_byte_rate_into_a_stream_of_its_own(self):
        # The 0 opens and closes without a byte: it makes no stream. Opened
        # at once after a close, an opening finds the last bytes of the one
        # before still in the pipe, and no end of file comes between them.
        cases = [
            ("openings apart", ["20000", "0", "10000"], [(1, 20000), (3, 10000)]),
            ("each opened at once after a close", ["20000", "+10000", "+0", "+5000"],
             [(1, 20000), (2, 10000), (4, 5000)]),
        ]
        for name, openings, expected in cases:
            with self.subTest(name):
                status, seen = self.run_driver(openings)
                self.assertEqual(status, 7, "the program's exit status")
                self.assertEqual(seen["delay"], str(DELAY_MS))
                self.assertEqual(seen["pause"], "0")
                records = self.check_streams(seen, expected)
                for earlier, later in zip(records, records[1:]):
                    self.assertGreaterEqual(later["first_bytes_ms"], earlier["closed_ms"],
                                            "an opening is held only once the sound before it has played")
                self.assertFalse(any("paused_ms" in record for record in records))
                self.assertFalse(os.path.exists(os.path.join(self.state, "device.fifo")), "the FIFO is removed")

    def test_a_woken_opening_stops_after_its_first_sound_until_it_is_let_go_on(self):
        sizes = [20000, 16000]
        status, seen = self.run_driver([str(size) for size in sizes], pause_after_ms=200, let_go_after_s=0.5)
        self.assertEqual(status, 7, "the program's exit status")
        self.assertEqual(seen["pause"], "200")
        records = self.check_streams(seen, [(1, sizes[0]), (2, sizes[1])])
        before_the_stop = BYTE_RATE * 200 // 1000
        for index, (size, record, opening) in enumerate(zip(sizes, records, seen["openings"])):
            let_go_ms = int(seen["let_go"][str(index)] * 1000)  # whole milliseconds, as the driver's records
            self.assertGreaterEqual(record["paused_ms"] - record["draining_ms"], 200 - 20, "stream %d" % index)
            self.assertGreaterEqual(record["resumed_ms"], let_go_ms, "stream %d" % index)
            # No more than the pipe's page of the rest went before it was let
            # go on, and the rest at the byte rate again.
            rest = size - before_the_stop
            self.assertGreaterEqual(opening["written"] * 1000, let_go_ms + (rest - PAGE) * 1000 / BYTE_RATE - 50)
            self.assertGreaterEqual(record["closed_ms"] - record["resumed_ms"], rest * 1000 / BYTE_RATE - 50)

if __name__ == "__main__":
    unittest.main()
