#!/usr/bin/python3
"""Ledovar's command line, none of it with a display: --help, --version and
what it does not know end at once with their exit status; Qt's own options
reach Qt; a start with no display to open says which one it tried and ends
with status 1, not an abort.
"""
import os
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ["LEDOVAR_PROGRAM"]
VERSION = os.environ["LEDOVAR_VERSION"]
USAGE = "Usage: ledovar [OPTION]..."
NOT_OPENED = "ledovar: no display could be opened"
# (arguments, environment, status, text on stdout, text on stderr)
CASES = [
    (["--help"], {}, 0, USAGE, None),
    (["-h"], {}, 0, USAGE, None),
    (["-style", "fusion", "--help"], {}, 0, USAGE, None),
    (["--version"], {}, 0, f"Ledovar {VERSION}\n", None),
    (["--frobnicate"], {}, 2, None, "unknown option '--frobnicate'"),
    (["-x"], {}, 2, None, "unknown option '-x'"),
    (["-platform=xcb"], {}, 2, None, "unknown option '-platform=xcb'"),
    # Qt's right-to-left mirroring is not offered: the windows read left to right.
    (["-reverse"], {}, 2, None, "unknown option '-reverse'"),
    (["--reverse", "-display", ":9998"], {}, 2, None, "unknown option '--reverse'"),
    (["file.txt"], {}, 2, None, "unexpected argument 'file.txt'"),
    (["-style"], {}, 2, None, "option '-style' needs a value"),
    # No display: an X display nobody serves, none at all, a Wayland one
    # nobody serves.
    ([], {"DISPLAY": ":9999"}, 1, None, NOT_OPENED + ' (tried the X display ":9999").\n'),
    ([], {}, 1, None, NOT_OPENED + " (no X display is set: DISPLAY is empty).\n"),
    ([], {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "ledovar-none"}, 1, None,
     NOT_OPENED + ' (tried the Wayland display "ledovar-none").\n'),
    # A list of platforms: each is tried in turn, and each is named.
    ([], {"QT_QPA_PLATFORM": "wayland;xcb", "WAYLAND_DISPLAY": "ledovar-none", "DISPLAY": ":9999"},
     1, None, NOT_OPENED + ' (tried the Wayland display "ledovar-none"; tried the X display ":9999").\n'),
    ([], {"QT_QPA_PLATFORM": "wayland;;xcb;"}, 1, None,
     NOT_OPENED + ' (tried the Wayland display "wayland-0"; no X display is set: DISPLAY is empty).\n'),
    # Qt's options reach Qt: its -display is the one tried, its -platform the
    # platform started, with other options of Qt before them.
    (["-nograb", "-style", "fusion", "-display", ":9998"], {"DISPLAY": ":9999"}, 1, None,
     'tried the X display ":9998"'),
    # Qt takes these three with their value after "=" too, with one dash or
    # two; no other of its options.
    (["-style=fusion", "--stylesheet=look.qss", "-qmljsdebugger=port:1234", "-display", ":9998"],
     {"DISPLAY": ":9999"}, 1, None, 'tried the X display ":9998"'),
    (["--style=fusion"], {"DISPLAY": ":9999"}, 1, None, 'tried the X display ":9999"'),
    (["--platform", "ledovar-none"], {}, 1, None, 'the window platform "ledovar-none" did not start'),
]


class CommandLine(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="ledovar-cli-")
        self.addCleanup(folder.cleanup)
        self.home = folder.name
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.home, "XDG_RUNTIME_DIR": runtime,
                    "LANG": "C.UTF-8"}

    def test_answers_without_a_display(self):
        for arguments, environment, status, out, err in CASES:
            with self.subTest(arguments=arguments, environment=environment):
                result = subprocess.run([PROGRAM] + arguments, env=dict(self.env, **environment),
                                        cwd=self.home, capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, status, result.stderr)
                if out is not None:
                    self.assertTrue(result.stdout.startswith(out), result.stdout)
                if err is not None:
                    self.assertIn(err, result.stderr)
                    self.assertEqual(result.stdout, "")
                self.assertNotIn("Reinstalling", result.stderr)
                self.assertNotIn("even though it was found", result.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.home, "core")), "a core file")

    def test_qt_options_start_it_where_a_display_opens(self):
        # Qt's offscreen platform: the same options of Qt start the program,
        # which keeps running until it is ended.
        app = subprocess.Popen([PROGRAM, "-platform", "offscreen", "-style", "fusion", "-nograb"],
                               env=self.env, cwd=self.home, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            time.sleep(2)
            self.assertIsNone(app.poll(), "ledovar -platform offscreen -style fusion -nograb runs")
        finally:
            os.killpg(app.pid, signal.SIGTERM)
            app.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
