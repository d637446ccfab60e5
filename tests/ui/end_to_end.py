#!/usr/bin/python3
"""Ledovar on a real X server, driven with real keys and read back through the
accessibility bus.  Starts its own Xvfb and session bus, gives every process a
private environment and temporary folders, and ends each by its PID."""
import os
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1]
DEFAULTS = "Odpor rezistoru je -15.00 Ohmů."
failures = []
checks = []


def check(condition, what):
    checks.append(what)
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def wait_for(predicate, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return predicate()


class Session:
    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.env = {"PATH": "/usr/bin:/bin", "HOME": folder, "LANG": "C.UTF-8",
                    "XDG_RUNTIME_DIR": os.path.join(folder, "runtime")}
        os.mkdir(self.env["XDG_RUNTIME_DIR"], 0o700)

    def start(self, argv, env=None, **options):
        process = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                                   start_new_session=True, **options)
        self.processes.append(process)
        return process

    def start_display(self):
        read, write = os.pipe()
        xvfb = self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                           "-nolisten", "tcp", "-auth", os.path.join(self.folder, "xauth")],
                          pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        self.env["DISPLAY"] = ":" + number
        return xvfb

    def start_bus(self):
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        bus.stdout.close()

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True).stdout


def window_titles(session):
    ids = session.run("xdotool", "search", "--onlyvisible", "--name", ".").split()
    titles = []
    for window in ids:
        line = session.run("xprop", "-id", window, "_NET_WM_NAME")
        if "=" in line:
            titles.append(line.split("=", 1)[1].strip().strip('"'))
    return titles


def focus_main_window(session):
    """What a window manager does when a window closes: focus goes back to the
    main window.  Xvfb runs none here, so the test does it."""
    session.run("xdotool", "search", "--onlyvisible", "--name", "^Ledovar$", "windowfocus", "--sync")


def key(session, *keys):
    session.run("xdotool", "key", "--clearmodifiers", *keys)


def accessible_texts(session):
    """Names of every object of Ledovar's accessibility tree."""
    script = r'''
import pyatspi, sys
def walk(node, out, depth=0):
    if depth > 12: return
    try: out.append(node.name)
    except Exception: return
    for child in node:
        if child is not None: walk(child, out, depth + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "Ledovar":
        names = []
        walk(app, names)
        print("\n".join(n for n in names if n))
'''
    return session.run("/usr/bin/python3", "-c", script).splitlines()


def main():
    with tempfile.TemporaryDirectory(prefix="ledovar-e2e-") as folder:
        session = Session(folder)
        try:
            session.start_display()
            session.start_bus()
            session.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            app_env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1")
            program = session.start([PROGRAM], env=app_env)

            check(wait_for(lambda: "Ledovar" in window_titles(session)) is not None
                  and window_titles(session) == ["Ledovar"], "the main window's X title is Ledovar")
            focus_main_window(session)
            key(session, "Return")
            check(wait_for(lambda: DEFAULTS in accessible_texts(session)) is not None
                  and DEFAULTS in accessible_texts(session),
                  "Enter after start shows the defaults' sentence, read through AT-SPI")
            names = accessible_texts(session)
            check("Jiné napětí baterie" in names and "Jiný proud LED diodou" in names,
                  "the custom fields have accessible names")

            for access_key, title in (("alt+n", "Nápověda"), ("alt+o", "O autorovi")):
                key(session, access_key)
                check(wait_for(lambda: title in window_titles(session)),
                      f"{access_key} opens a window titled {title}")
                key(session, "Return")
                check(wait_for(lambda: window_titles(session) == ["Ledovar"]),
                      f"Enter closes {title}")
                focus_main_window(session)

            # Custom voltage checked and empty: the error box.
            for _ in range(3):
                key(session, "Down")
            key(session, "Return")
            check(wait_for(lambda: "'' is not a valid integer value." in accessible_texts(session)),
                  "the error box shows the message with a full stop")
            check(sorted(window_titles(session)) == ["Ledovar", "Ledovar"],
                  "the error box is titled Ledovar")
            key(session, "Return")
            check(wait_for(lambda: window_titles(session) == ["Ledovar"]), "Enter closes the box")
            focus_main_window(session)
            check(DEFAULTS in accessible_texts(session), "the result line kept its sentence")

            key(session, "Escape")
            check(wait_for(lambda: "Warning" in window_titles(session)),
                  "Esc asks the quit question, titled Warning")
            key(session, "Escape")
            check(wait_for(lambda: window_titles(session) == ["Ledovar"]) and program.poll() is None,
                  "Esc answers No and Ledovar keeps running")
            focus_main_window(session)
            key(session, "alt+k")
            check(wait_for(lambda: "Warning" in window_titles(session)), "Alt+K asks too")
            key(session, "Return")
            try:
                status = program.wait(10)
            except subprocess.TimeoutExpired:
                status = None
            check(status == 0, "Enter answers Yes and Ledovar exits")
        finally:
            session.stop()
    print(f"{len(checks) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
