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
# header of BYTE_RATE, timing each opening's writes; prints what it saw.
WRITER = textwrap.dedent("""\
    import json, os, re, struct, sys, time
    rc = open(os.path.join(os.environ["HOME"], ".asoundrc")).read()
    fifo = re.search(r'file "([^"]+)"', rc).group(1)
    rate = int(os.environ["BYTE_RATE"])
    fmt = struct.pack("<HHIIHH", 1, 1, rate // 2, rate, 2, 16)
    header = (b"RIFF" + bytes(4) + b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
              + b"LIST" + struct.pack("<I", 3) + b"abc\\0" + b"data" + bytes(4))
    seen = {"delay": os.environ.get("QUILLORAS_LATE_DEVICE_DELAY_MS"), "openings": []}
    for index, size in enumerate(int(a) for a in sys.argv[1:]):
        fd = os.open(fifo, os.O_WRONLY)
        if size:
            started = time.time()
            os.write(fd, header)
            for k in range(0, size, 1000):
                os.write(fd, bytes([index + 1]) * min(1000, size - k))
            seen["openings"].append({"started": started, "written": time.time()})
        os.close(fd)
        time.sleep(0.2)
    print(json.dumps(seen))
    sys.exit(7)
""")


class LateDevice(unittest.TestCase):
    def run_driver(self, openings, delay_ms, byte_rate):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        self.state = os.path.join(folder, "state")
        self.capture = os.path.join(folder, "audio", "captured.raw")
        environment = dict(os.environ, QUILLORAS_AUDIO_CAPTURE=self.capture, BYTE_RATE=str(byte_rate))
        done = subprocess.run(
            [sys.executable, DRIVER, "--state", self.state, "--delay-ms", str(delay_ms), "--",
             sys.executable, "-c", WRITER] + [str(size) for size in openings],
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

    def test_each_opening_is_held_then_played_at_its_byte_rate_into_a_stream_of_its_own(self):
        status, seen = self.run_driver([20000, 0, 10000], delay_ms=600, byte_rate=40000)
        self.assertEqual(status, 7, "the program's exit status")
        self.assertEqual(seen["delay"], "600")
        # The opening without a byte made no stream.
        self.assertEqual(sorted(os.listdir(os.path.dirname(self.capture))),
                         ["captured.raw", "captured.raw.0001", "captured.raw.0001.times", "captured.raw.times"])
        for index, (size, opening) in enumerate(zip([20000, 10000], seen["openings"])):
            sound, record = self.stream(index)
            self.assertEqual(sound, bytes([1 if index == 0 else 3]) * size, "the sound without its header")
            self.assertGreaterEqual(record["draining_ms"] - record["first_bytes_ms"], 600)
            # The writer got no more than the pipe's page through before the
            # hold ended, and the rest no faster than the byte rate.
            self.assertGreaterEqual(opening["written"] * 1000,
                                    record["draining_ms"] + (size - 4096) * 1000 / 40000 - 50)
            self.assertGreaterEqual(record["closed_ms"] - record["draining_ms"], size * 1000 / 40000 - 50)
        self.assertFalse(os.path.exists(os.path.join(self.state, "device.fifo")), "the FIFO is removed")


if __name__ == "__main__":
    unittest.main()
