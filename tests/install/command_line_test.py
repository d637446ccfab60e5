#!/usr/bin/python3
"""Ledovar's command line, none of it with a display: --help, --version and
what it does not know end at once with their exit status; Qt's own options
reach Qt; a start with no display to open says which one it tried and ends
with status 1, not an abort.

  command_line_test.py PROGRAM VERSION"""
import os
import signal
import subprocess
import sys
import tempfile
import time

program, version = sys.argv[1:3]
USAGE = "Usage: ledovar [OPTION]..."
NOT_OPENED = "ledovar: no display could be opened"
# (arguments, environment, status, text on stdout, text on stderr)
CASES = [
    (["--help"], {}, 0, USAGE, None),
    (["-h"], {}, 0, USAGE, None),
    (["-style", "fusion", "--help"], {}, 0, USAGE, None),
    (["--version"], {}, 0, f"Ledovar {version}\n", None),
    (["--frobnicate"], {}, 2, None, "unknown option '--frobnicate'"),
    (["-x"], {}, 2, None, "unknown option '-x'"),
    (["-platform=xcb"], {}, 2, None, "unknown option '-platform=xcb'"),
    (["file.txt"], {}, 2, None, "unexpected argument 'file.txt'"),
    (["-style"], {}, 2, None, "option '-style' needs a value"),
    # No display: an X display nobody serves, none at all, a Wayland one
    # nobody serves.
    ([], {"DISPLAY": ":9999"}, 1, None, NOT_OPENED + ' (tried the X display ":9999").\n'),
    ([], {}, 1, None, NOT_OPENED + " (no X display is set: DISPLAY is empty).\n"),
    ([], {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "ledovar-none"}, 1, None,
     NOT_OPENED + ' (tried the Wayland display "ledovar-none").\n'),
    # Qt's options reach Qt: its -display is the one tried, its -platform the
    # platform started, with other options of Qt before them.
    (["-reverse", "-style", "fusion", "-display", ":9998"], {"DISPLAY": ":9999"}, 1, None,
     'tried the X display ":9998"'),
    (["--platform", "ledovar-none"], {}, 1, None, 'the window platform "ledovar-none" did not start'),
]

failures = 0


def check(condition, what):
    global failures
    print(("ok   " if condition else "FAIL ") + what)
    failures += not condition


with tempfile.TemporaryDirectory(prefix="ledovar-cli-") as home:
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    base = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8"}
    for arguments, environment, status, out, err in CASES:
        what = " ".join(["ledovar"] + arguments) + "".join(f" [{k}={v}]" for k, v in environment.items())
        result = subprocess.run([program] + arguments, env=dict(base, **environment), cwd=home,
                                capture_output=True, text=True, timeout=60)
        check(result.returncode == status, f"{what}: status {status} ({result.returncode})")
        if out is not None:
            check(result.stdout.startswith(out), f"{what}: prints {out.strip()!r} {result.stdout!r}")
        if err is not None:
            check(err in result.stderr and not result.stdout, f"{what}: says {err!r} {result.stderr!r}")
        check("Reinstalling" not in result.stderr, f"{what}: no advice to reinstall")
        check(not os.path.exists(os.path.join(home, "core")), f"{what}: no core file")

    # With a display to open (Qt's offscreen platform), the same options of
    # Qt start the program, which keeps running until it is ended.
    app = subprocess.Popen([program, "-platform", "offscreen", "-style", "fusion", "-reverse"],
                           env=base, cwd=home, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           start_new_session=True)
    try:
        time.sleep(2)
        check(app.poll() is None, "ledovar -platform offscreen -style fusion -reverse: runs")
    finally:
        os.killpg(app.pid, signal.SIGTERM)
        app.wait()

sys.exit(1 if failures else 0)
