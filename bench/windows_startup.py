#!/usr/bin/python3
"""Start-up time of the Windows program under Wine against a bare Qt dialog
of the same shape built the same way (the floor, startup_floor.exe), each
from a copy of the program folder in a private Wine prefix on a private Xvfb,
and the sizes of what a Windows user downloads.

  PYTHONPATH=tests bench/windows_startup.py BUILD-WINDOWS-FOLDER [RUNS]

Starts the two in alternation, RUNS times each (11 by default), after one
run each to warm the caches, and takes the time from `wine` starting until
the window is mapped and drawn.  Prints the medians and their ratio."""
import glob
import os
import shutil
import statistics
import subprocess
import sys
import time

from Xlib import display as xdisplay

from startup import drawn_window
from support.wine import Wine
from support.xsession import PrivateSession


def measure(wine, connection, program, title):
    started = time.monotonic()
    process = wine.start([program])
    screen = connection.screen()
    while drawn_window(screen, title) is None:
        if time.monotonic() - started > 60:
            raise SystemExit(f"{program} showed no window")
    elapsed = time.monotonic() - started
    wine.session.end(process)
    while drawn_window(screen, title) is not None:
        time.sleep(0.005)
    return elapsed * 1000


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    with PrivateSession(prefix="ledovar-wine-startup-") as session:
        wine = Wine(session)
        folder = wine.drive_c("Ledovar")
        shutil.copytree(os.path.join(build, "Ledovar"), folder)
        shutil.copy(os.path.join(build, "bench", "startup_floor.exe"), folder)
        programs = {"ledovar": (r"C:\Ledovar\ledovar.exe", "Ledovar"),
                    "floor": (r"C:\Ledovar\startup_floor.exe", "Floor")}
        connection = xdisplay.Display(session.env["DISPLAY"])
        results = {name: [] for name in programs}
        for program, title in programs.values():
            measure(wine, connection, program, title)
        for _ in range(runs):
            for name, (program, title) in programs.items():
                results[name].append(measure(wine, connection, program, title))
        wine.stop()
    print(f"{runs} runs each under {subprocess.run(['wine', '--version'], capture_output=True, text=True).stdout.strip()},"
          " from wine's start to the window drawn (median, and the middle half of the runs):")
    for name, times in results.items():
        quartiles = statistics.quantiles(times, n=4)
        print(f"  {name:8} {statistics.median(times):7.1f} ms ({quartiles[0]:.1f}-{quartiles[2]:.1f})")
    paired = statistics.median(a / b for a, b in zip(results["ledovar"], results["floor"]))
    print(f"  Ledovar / floor: median of paired runs {paired:.2f}")
    print("Sizes:")
    folder = os.path.join(build, "Ledovar")
    total = sum(os.path.getsize(os.path.join(root, name))
                for root, _, names in os.walk(folder) for name in names)
    print(f"  program folder {total / 2**20:6.1f} MiB")
    for path in sorted(glob.glob(os.path.join(build, "Ledovar-*"))):
        print(f"  {os.path.basename(path):40} {os.path.getsize(path) / 2**20:6.1f} MiB")


if __name__ == "__main__":
    main()
