"""A test program fails its suite unless it ran to its end, whatever status
it ends with; its output passes through unchanged, and it never outlives the
script that runs it.

The programs here are shell commands standing in for a GoogleTest program
under Wine: they print what such a program prints and end as it may end."""
import os
import signal
import subprocess
import sys
import time
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run_test_program.py")
SUMMARY = r"[==========] 7 tests from 2 test suites ran. (12 ms total)\r\n"
# What a GoogleTest program prints before its summary, in Windows' line ends.
TESTS = r"[ RUN      ] Ring.TakesTheMark\r\n[       OK ] Ring.TakesTheMark (0 ms)\r\n"
UNHANDLED = "wine: Unhandled page fault on read access to 0000000000000000 at address 0000000140001234\n"
# Long enough never to end by itself during a test.
FOREVER_S = 600
# For what is stuck: none of these runs takes more than a second or two.
STUCK_S = 120


def run(program):
    return subprocess.run([sys.executable, SCRIPT, "sh", "-c", program],
                          capture_output=True, timeout=STUCK_S)


def gone(pid):
    """Whether the process has ended (a zombie that nobody reaps has)."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def wait_until_gone(pid):
    deadline = time.monotonic() + STUCK_S
    while not gone(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    return gone(pid)


class Verdict(unittest.TestCase):
    def test_a_run_passes_only_when_it_ended_as_googletest_ends_one(self):
        cases = [
            # what the program does, the script's status, the start of the
            # script's last line on stderr when it fails the run itself
            ("printf '%s%s'" % (TESTS, SUMMARY), 0, None),
            ("printf '[==========] 1 test from 1 test suite ran. (0 ms total)\\n'", 0, None),
            ("printf '[==========] 0 tests from 0 test suites ran. (0 ms total)\\n'", 0, None),
            # the summary in two writes, with a pause between them
            ("printf '[=====' ; sleep 0.3; printf '=====] 7 tests from 2 test suites ran.'", 0, None),
            # exit(0) in the middle of the run, or a crash after which Wine ends with 0
            ("printf '%s'" % TESTS, 1, "run_test_program.py: the program ended with 0 without"),
            ("printf '%s'; printf '%s' >&2" % (TESTS, UNHANDLED), 1, "run_test_program.py: Wine reported"),
            # Wine's report comes even after the summary: a crash on the way out
            ("printf '%s%s'; printf '%s' >&2" % (TESTS, SUMMARY, UNHANDLED), 1, "run_test_program.py: Wine reported"),
            ("printf '%s%s%s'" % (TESTS, SUMMARY, UNHANDLED), 1, "run_test_program.py: Wine reported"),
            # a line that only quotes the summary is not it
            ("printf 'expected: [==========] 7 tests from 2 test suites ran.\\n'", 1,
             "run_test_program.py: the program ended with 0 without"),
            # failed tests, abort() (3 under Wine), a status that Wine passes on
            ("printf '%s%s[  FAILED  ] 1 test\\r\\n'; exit 1" % (TESTS, SUMMARY), 1, None),
            ("printf '%s'; exit 3" % TESTS, 3, "run_test_program.py: the program ended with status 3 before"),
            ("exit 135", 135, "run_test_program.py: the program ended with status 135 before"),
            # ended by a signal
            ("printf '%s'; kill -SEGV $$" % TESTS, 128 + signal.SIGSEGV, "run_test_program.py: the program was ended by signal 11"),
        ]
        for program, status, why in cases:
            with self.subTest(program=program):
                done = run(program)
                self.assertEqual(done.returncode, status, done.stderr)
                last = (done.stderr.decode().splitlines() or [""])[-1]
                if why:
                    self.assertTrue(last.startswith(why), last)
                else:
                    self.assertFalse(last.startswith("run_test_program.py"), last)


class Output(unittest.TestCase):
    def test_both_outputs_pass_through_unchanged(self):
        done = run("printf '%s'; printf 'note: \\001\\377 no line end' >&2; printf '%s'; printf 'the end'"
                   % (TESTS, SUMMARY))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, (TESTS + SUMMARY + "the end").encode().decode("unicode_escape").encode())
        self.assertEqual(done.stderr, b"note: \x01\xff no line end")

    def test_a_program_that_it_started_and_that_holds_the_output_is_not_waited_for(self):
        done = run("sleep %d & echo $!; printf '%s'" % (FOREVER_S, SUMMARY))
        started = int(done.stdout.split()[0])
        self.addCleanup(os.kill, started, signal.SIGKILL)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertFalse(gone(started))


class Ending(unittest.TestCase):
    def test_the_program_ends_with_the_script(self):
        # SIGKILL, as ctest's time limit ends it, cannot be passed on; the
        # others are, and the script ends as the program ended.
        for received, status, why in [
                (signal.SIGKILL, -signal.SIGKILL, b""),
                (signal.SIGTERM, 128 + signal.SIGTERM, b"run_test_program.py: the program was ended by signal 15\n"),
                (signal.SIGINT, 128 + signal.SIGINT, b"run_test_program.py: the program was ended by signal 2\n")]:
            with self.subTest(signal=received):
                script = subprocess.Popen([sys.executable, SCRIPT, "sh", "-c", "echo $$; exec sleep %d" % FOREVER_S],
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                program = int(script.stdout.readline())
                self.addCleanup(lambda pid=program: gone(pid) or os.kill(pid, signal.SIGKILL))
                script.send_signal(received)
                _, stderr = script.communicate(timeout=STUCK_S)
                self.assertEqual((script.returncode, stderr), (status, why))
                self.assertTrue(wait_until_gone(program), "the program %d outlived the script" % program)


if __name__ == "__main__":
    unittest.main()
