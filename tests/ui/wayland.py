#!/usr/bin/python3
"""Ledovar as a native Wayland client of weston on its headless backend, with
no X server anywhere in the session.  The headless compositor has no seat, so
no key or pointer can reach the program: it is driven through the
accessibility bus instead (buttons pressed by their Press action, the custom
field filled through its editable text) and read back through it.  What the
program asks of the compositor is read from weston's log of the Wayland
requests: each window's title and the window it is attached to.  Prints on
the private print server; every process is private and ended by its PID."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi  # noqa: E402
from xsession import Checks, PrivateSession, wait_for  # noqa: E402

PROGRAM = sys.argv[1]
PINOUT_TITLE = "Vývody LED diody"
PRINT_ENV = {name: os.environ[name] for name in ("CUPS_SERVER", "CUPS_SERVERROOT")}
PRINT_OUTPUT = os.environ["LEDOVAR_TEST_PRINT_OUTPUT"]
DEFAULTS = "Odpor rezistoru je -15.00 Ohmů."
check = Checks()


def toplevels(session):
    """The program's xdg_toplevel windows in the order they were made, each a
    dict of its object id, title and the id of the window it was attached to
    with set_parent."""
    made, current = [], {}
    for line in session.read_wayland_log().splitlines():
        new = re.search(r"get_toplevel\(new id xdg_toplevel@(\d+)\)", line)
        request = re.search(r"rq xdg_toplevel@(\d+)\.(set_title|set_parent)\((.*)\)", line)
        if new:
            current[new[1]] = {"id": new[1], "title": None, "parent": None}
            made.append(current[new[1]])
        elif request and request[1] in current:
            window = current[request[1]]
            if request[2] == "set_title":
                window["title"] = request[3].strip('"')
            else:
                parent = re.search(r"xdg_toplevel@(\d+)", request[3])
                window["parent"] = parent and parent[1]
    return made


def attached_to_calculator(session, title):
    """Whether the latest window with this title was attached to the
    calculator window, the program's first."""
    made = toplevels(session)
    shown = [window for window in made[1:] if window["title"] == title]
    return bool(made and shown and made[0]["title"] == "Ledovar"
                and shown[-1]["parent"] == made[0]["id"])


def print_tool(*argv):
    return subprocess.run(argv, env=dict(os.environ, **PRINT_ENV), capture_output=True,
                          text=True).stdout


def completed_jobs():
    return len(print_tool("lpstat", "-W", "completed", "-o", "ledovar-pdf").splitlines())


def open_attached(session, opener, title, what):
    """Presses `opener` in the calculator and checks the window it opens."""
    atspi.press(session, "Ledovar", opener)
    opened = wait_for(lambda: title in atspi.titles(session)[1:])
    check(opened, f"{what} opens a window titled {title}")
    check(attached_to_calculator(session, title),
          f"{title} is attached to the calculator (xdg_toplevel.set_parent)")
    return opened


def main():
    with PrivateSession(accessibility=True, wayland=True, prefix="ledovar-wayland-") as session:
        program = session.start([PROGRAM], env=dict(session.env, QT_ACCESSIBILITY="1",
                                                    QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                                    **PRINT_ENV))
        check(wait_for(lambda: atspi.titles(session) == ["Ledovar"]),
              "the calculator window is shown")
        check([window["title"] for window in toplevels(session)] == ["Ledovar"],
              "as a Wayland window titled Ledovar")
        atspi.press(session, "Ledovar", "OK")
        check(wait_for(lambda: DEFAULTS in atspi.names(session)), "OK shows the defaults' sentence")

        for opener, title in (("Nápověda", "Nápověda"), ("O programu", "O autorovi")):
            if open_attached(session, opener, title, opener):
                atspi.press(session, title, "OK")
                check(wait_for(lambda: atspi.titles(session) == ["Ledovar"]), f"OK closes {title}")

        # The pinout window, and printing it.
        atspi.press(session, "Ledovar", "Vývody diody")
        check(wait_for(lambda: PINOUT_TITLE in atspi.titles(session)), "the pinout window opens")
        check(attached_to_calculator(session, PINOUT_TITLE),
              "it is attached to the calculator (xdg_toplevel.set_parent)")
        if os.path.exists(PRINT_OUTPUT):
            os.remove(PRINT_OUTPUT)
        completed_before = completed_jobs()
        atspi.press(session, PINOUT_TITLE, "Tisk")
        check(wait_for(lambda: completed_jobs() == completed_before + 1, 30),
              "Tisk prints one job, and it completes")
        images = print_tool("pdfimages", "-list", PRINT_OUTPUT).splitlines()[2:]
        check(re.search(r"Pages: +1\n", print_tool("pdfinfo", PRINT_OUTPUT))
              and len(images) == 1 and images[0].split()[3:5] == ["150", "185"],
              "one page with the window's 150 x 185 pixels")
        atspi.press(session, PINOUT_TITLE, "OK")
        check(wait_for(lambda: atspi.titles(session) == ["Ledovar"]), "its OK hides it")

        # The error box: custom voltage checked, with letters in its field.
        atspi.press(session, "Ledovar", "Jiné:")
        atspi.type_text(session, "Ledovar", "Jiné napětí baterie", "abc")
        if open_attached(session, "OK", "Ledovar", "OK with abc for the voltage"):
            check("'abc' is not a valid integer value." in atspi.names(session),
                  "the error box tells why, with a full stop")
            atspi.press(session, "Ledovar", "OK", having="'abc' is not a valid integer value.")
        check(wait_for(lambda: atspi.titles(session) == ["Ledovar"]), "OK closes it")
        check(DEFAULTS in atspi.names(session), "the result line kept its sentence")

        if open_attached(session, "Konec", "Warning", "Konec"):
            atspi.press(session, "Warning", "No")
            check(wait_for(lambda: atspi.titles(session) == ["Ledovar"])
                  and program.poll() is None, "No leaves Ledovar running")
        if open_attached(session, "Konec", "Warning", "Konec again"):
            atspi.press(session, "Warning", "Yes")
        try:
            status = program.wait(10)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "Yes ends Ledovar")
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
