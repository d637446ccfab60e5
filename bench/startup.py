#!/usr/bin/python3
"""Start-up time and peak memory of Ledovar against a bare Qt dialog of the
same shape (the floor), on a private Xvfb with a private session bus.

  PYTHONPATH=tests bench/startup.py BUILD-FOLDER [RUNS]

Starts the two programs in alternation, RUNS times each (21 by default), and
takes for each run the time from process start until its window is mapped
and drawn (no longer a single colour), the CPU time its main thread used
until then (steadier than the wall-clock time on a busy machine), the page
faults it took until then and its peak RSS (VmHWM) at that moment.  Prints
the medians and the ratios Ledovar ÷ floor."""
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay

from support.xsession import PrivateSession


def drawn_window(screen, title):
    """The mapped top-level window with this title, once it has been drawn."""
    for window in screen.root.query_tree().children:
        try:
            if window.get_wm_name() != title or window.get_attributes().map_state != X.IsViewable:
                continue
            geometry = window.get_geometry()
            pixels = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap,
                                      0xFFFFFFFF).data
            if pixels.count(pixels[:4]) * 4 != len(pixels):
                return window
        except Exception:  # the window went away or is not ready yet
            continue
    return None


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def minor_faults(pid):
    """Pages the process has touched for the first time so far, all threads."""
    with open(f"/proc/{pid}/stat") as stat:
        return int(stat.read().rsplit(")", 1)[1].split()[7])


def cpu_ms(pid):
    """CPU time the process's main thread has used so far, from the scheduler's
    account."""
    with open(f"/proc/{pid}/schedstat") as schedstat:
        return int(schedstat.read().split()[0]) / 1e6


def measure(session, connection, argv, title):
    started = time.monotonic()
    program = session.start(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    screen = connection.screen()
    while drawn_window(screen, title) is None:
        if time.monotonic() - started > 20:
            raise SystemExit(f"{argv[0]} showed no window")
    elapsed = time.monotonic() - started
    rss = peak_rss_kib(program.pid)
    cpu = cpu_ms(program.pid)
    faults = minor_faults(program.pid)
    session.end(program)
    # Wait until the window is gone so that the next run starts clean.
    while drawn_window(screen, title) is not None:
        time.sleep(0.005)
    return elapsed * 1000, rss / 1024, cpu, faults


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    programs = {"ledovar": ([os.path.join(build, "ledovar")], "Ledovar"),
                "floor": ([os.path.join(build, "bench", "startup_floor")], "Floor")}
    results = {name: [] for name in programs}
    with PrivateSession(prefix="ledovar-startup-") as session:
        connection = xdisplay.Display(session.env["DISPLAY"])
        for name, (argv, title) in programs.items():  # warm the file cache
            measure(session, connection, argv, title)
        for _ in range(runs):
            for name, (argv, title) in programs.items():
                results[name].append(measure(session, connection, argv, title))
    print(f"{runs} runs each, from process start to the window drawn "
          "(median, and the middle half of the runs):")
    medians = {}
    for name, measured in results.items():
        quartiles = statistics.quantiles([run[0] for run in measured], n=4)
        medians[name] = [statistics.median(column) for column in zip(*measured)]
        ms, rss, cpu, faults = medians[name]
        print(f"  {name:8} {ms:7.1f} ms ({quartiles[0]:.1f}-{quartiles[2]:.1f}),"
              f" of which CPU {cpu:5.1f} ms;   {faults:5.0f} page faults;"
              f"   peak RSS {rss:6.1f} MiB")
    # Each Ledovar run against the floor run right after it, which met the
    # same machine conditions.
    paired = statistics.median(a[0] / b[0] for a, b in zip(results["ledovar"], results["floor"]))
    ratio = [a / b for a, b in zip(medians["ledovar"], medians["floor"])]
    print(f"  Ledovar / floor: time {ratio[0]:.2f} (median of paired runs {paired:.2f}), "
          f"CPU time {ratio[2]:.2f}, page faults {ratio[3]:.2f}, peak RSS {ratio[1]:.2f}")

if __name__ == "__main__":
    main()
