#!/usr/bin/env python3
"""Runs a GoogleTest program and fails it unless it ran to its end.

    run_test_program.py COMMAND...

ctest runs every test program through this script, with Wine as COMMAND's
first word. Under Wine a status of 0 does not mean that the program ran its
tests: a program that dies of an unhandled exception may still end with 0,
and one that calls exit(0) halfway leaves out every test after it. So the
script passes the program's output through unchanged and exits

- with the program's status when that is not 0 (128 + the signal's number
  when a signal ended it);
- with 1 when a line of its output is Wine's report of an unhandled
  exception ("wine: Unhandled ...");
- with 1 when the program printed no closing summary of GoogleTest
  ("[==========] N tests from M test suites ran.");
- with 0 otherwise.

The program never outlives the script: it ends with the script, however
that ends (ctest's time limit kills the script). Once the program has ended,
what it wrote is passed on and the script ends, even when a program that
it started still holds its output open.
"""
import ctypes
import os
import re
import selectors
import signal
import subprocess
import sys

SUMMARY = re.compile(rb"^\[==========\] \d+ tests? from \d+ test suites? ran\.")
UNHANDLED = re.compile(rb"^wine: Unhandled ")
# How often the script looks whether the program has ended: a program that
# it started may hold the output open long after it.
POLL_S = 0.05
PR_SET_PDEATHSIG = 1


class Stream:
    """One of the program's two outputs: passed on as it comes, and read
    line by line for the summary and Wine's report."""

    def __init__(self, source, target):
        self.source = source
        self.target = target
        self.partial = b""
        self.summary = False
        self.unhandled = False

    def take(self, data):
        self._pass_on(data)
        *lines, self.partial = (self.partial + data).split(b"\n")
        for line in lines:
            self._look_at(line)

    def finish(self):
        self._look_at(self.partial)
        self.partial = b""

    def _pass_on(self, data):
        try:
            while data:
                data = data[os.write(self.target, data):]
        except BrokenPipeError:
            pass  # nobody reads it any more; the verdict still counts

    def _look_at(self, line):
        self.summary = self.summary or bool(SUMMARY.match(line))
        self.unhandled = self.unhandled or bool(UNHANDLED.match(line))


def read_what_is_there(fd):
    """The bytes waiting in the pipe; b"" at its end, None when none wait."""
    try:
        return os.read(fd, 65536)
    except BlockingIOError:
        return None


def run(command):
    """Runs `command`, passing its output on; its status (negative: the
    signal that ended it), whether it printed the summary and whether Wine
    reported an unhandled exception."""
    libc = ctypes.CDLL(None, use_errno=True)
    script = os.getpid()

    def die_with_script():
        # In the program's process before it starts: SIGKILL once this
        # script has gone, even by SIGKILL, or at once if it has gone already.
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
        if os.getppid() != script:
            os.kill(os.getpid(), signal.SIGKILL)

    # Passed on: the program ends by them as it would without this script.
    # One that comes while the program is being started reaches it once it
    # has been.
    program, pending = None, []

    def pass_on(received, _):
        if program:
            program.send_signal(received)
        else:
            pending.append(received)

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, pass_on)
    program = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=die_with_script)
    for received in pending:
        program.send_signal(received)
    streams = [Stream(program.stdout.fileno(), sys.stdout.fileno()),
               Stream(program.stderr.fileno(), sys.stderr.fileno())]
    selector = selectors.DefaultSelector()
    for stream in streams:
        os.set_blocking(stream.source, False)
        selector.register(stream.source, selectors.EVENT_READ, stream)
    try:
        while selector.get_map() and program.poll() is None:
            for key, _ in selector.select(POLL_S):
                data = read_what_is_there(key.fileobj)
                if data is not None:
                    key.data.take(data)
                if data == b"":
                    selector.unregister(key.fileobj)
        # Once the program has ended, all it wrote is in the pipes; a program
        # that it started and that still holds them is not waited for.
        program.wait()
        for key in selector.get_map().values():
            data = read_what_is_there(key.fileobj)
            while data:
                key.data.take(data)
                data = read_what_is_there(key.fileobj)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        selector.close()
    for stream in streams:
        stream.finish()
    return (program.returncode, any(stream.summary for stream in streams),
            any(stream.unhandled for stream in streams))


def verdict(status, summary, unhandled):
    """The script's status and, when the program's own output may not tell
    why the run fails, why."""
    if status < 0:
        return 128 - status, "the program was ended by signal %d" % -status
    if status != 0:
        # GoogleTest's own report tells of failed tests; without it the
        # status is all there is to tell.
        return status, None if summary else (
            "the program ended with status %d before GoogleTest's closing summary" % status)
    if unhandled:
        return 1, "Wine reported an unhandled exception (above), yet the program ended with 0"
    if not summary:
        return 1, ("the program ended with 0 without GoogleTest's closing summary "
                   "(\"[==========] N tests from M test suites ran.\"): it stopped in the "
                   "middle of its run, and the tests after that point did not run")
    return 0, None


def main():
    command = sys.argv[1:]
    if not command:
        print(__doc__, file=sys.stderr)
        return 2
    result, why = verdict(*run(command))
    if why:
        print("run_test_program.py: %s" % why, file=sys.stderr, flush=True)
    return result


if __name__ == "__main__":
    sys.exit(main())
