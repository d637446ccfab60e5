#!/usr/bin/python3
"""Ledovar as a native Wayland client of weston, read back through the
accessibility bus.  On weston's headless backend there is no X server in the
session at all, and no seat, so no key or pointer can reach the program: it
is driven through the accessibility bus instead (buttons pressed by their
Press action, options checked by their Toggle action).  Nested, weston shows
its screen in a window of a private Xvfb and takes that display's keyboard
and pointer as its seat: the same walk is then done with real keys wherever
the program has one, and real clicks.  Either way the custom field is filled
through its editable text.  What the program asks of the compositor is read
from weston's log of the Wayland requests (each window's title and the
window it is attached to), what the compositor shows from its scene graph.
Prints on the private print server; every process is private and ended by
its PID."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi  # noqa: E402
from xsession import Checks, PrivateSession, exit_status, wait_for  # noqa: E402

PROGRAM = sys.argv[1]
# "headless", or "nested" for a compositor with the keyboard of an X display.
BACKEND = sys.argv[2]
PINOUT_TITLE = "Vývody LED diody"
PRINT_ENV = {name: os.environ[name] for name in ("CUPS_SERVER", "CUPS_SERVERROOT")}
PRINT_OUTPUT = os.environ["LEDOVAR_TEST_PRINT_OUTPUT"]
DEFAULTS = "Odpor rezistoru je -15.00 Ohmů."
# In a sanitized build: what Qt's Wayland plugin leaks is not Ledovar's.  The
# suppressions name Qt's functions, which only the full unwinder sees (the
# fast one stops in the frames of libwayland and Mesa).
SANITIZER_OPTIONS = {
    "ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":fast_unwind_on_malloc=0",
    "LSAN_OPTIONS": ":".join(filter(None, (
        os.environ.get("LSAN_OPTIONS"),
        "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "wayland-leaks.supp"))))
} if "ASAN_OPTIONS" in os.environ else {}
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


def act(session, keys, window, control, having=None):
    """What a user does with these keys, where the compositor has a keyboard;
    otherwise the named control's action through the accessibility bus.
    Returns how it was done."""
    if session.keyboard_env:
        # Keys go to the window the compositor has activated; a user would
        # not type into a window that has not come up yet either.
        wait_for(lambda: any(shown["title"] == window and shown["active"]
                             for shown in atspi.windows(session)))
        session.press_keys(*keys)
        return "+".join(part.upper() if len(part) == 1 else part.capitalize()
                        for part in "+".join(keys).split("+"))
    atspi.press(session, window, control, having)
    return control


def above_calculator(session, title):
    """The places of the window with this title and of the calculator window
    (the program's first surface) when the compositor shows the first above
    the second, else None."""
    views = session.toplevel_views()
    calculator = min((view for view in views if view[1] == "Ledovar"), default=None)
    for view in views:
        if view == calculator:
            return None
        if view[1] == title:
            return view[2], calculator and calculator[2]
    return None


def check_opened(session, how, title):
    """Checks the window that `how` has just asked for: attached to the
    calculator, and kept above it when, where the compositor has a pointer,
    the calculator's title bar is clicked where nothing covers it."""
    opened = wait_for(lambda: atspi.titles(session).count(title) > (title == "Ledovar"))
    check(opened, f"{how} opens a window titled {title}")
    check(attached_to_calculator(session, title),
          f"{title} is attached to the calculator (xdg_toplevel.set_parent)")
    places = wait_for(lambda: above_calculator(session, title))
    point = None
    if session.keyboard_env and places:
        window, (left, top, right, _) = places
        point = next(((x, top + 12) for x in range(left + 12, right - 12, 20)
                      if not (window[0] <= x < window[2] and window[1] <= top + 12 < window[3])),
                     None)
    if point:
        session.click(*point)
        # Give a wrong raise the time to happen.
        wait_for(lambda: not above_calculator(session, title), 1)
        check(above_calculator(session, title),
              f"a click on the calculator's title bar leaves {title} above it")
        # Weston passes the activation on to the newest window attached to
        # the one clicked, so the keys that follow still reach that window.
    else:
        check(places, f"{title} is above the calculator")
    return opened


def closed(session, how, title):
    check(wait_for(lambda: atspi.titles(session) == ["Ledovar"]), f"{how} closes {title}")


def main():
    with PrivateSession(accessibility=True, wayland=BACKEND, prefix="ledovar-wayland-") as session:
        program = session.start([PROGRAM], env=dict(session.env, QT_ACCESSIBILITY="1",
                                                    QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                                    **SANITIZER_OPTIONS, **PRINT_ENV))
        # With the nested compositor and the rest of the suite on two
        # processors, the first window has been seen to take over 10 s.
        check(wait_for(lambda: atspi.titles(session) == ["Ledovar"], 60),
              "the calculator window is shown")
        check([window["title"] for window in toplevels(session)] == ["Ledovar"],
              "as a Wayland window titled Ledovar")
        how = act(session, ["Return"], "Ledovar", "OK")
        check(wait_for(lambda: DEFAULTS in atspi.names(session)),
              f"{how} shows the defaults' sentence")

        for keys, opener, title in ((["alt+n"], "Nápověda", "Nápověda"),
                                    (["alt+o"], "O programu", "O autorovi")):
            if check_opened(session, act(session, keys, "Ledovar", opener), title):
                closed(session, act(session, ["Return"], title, "OK"), title)

        # The pinout window, and printing it.
        how = act(session, ["alt+v"], "Ledovar", "Vývody diody")
        if check_opened(session, how, PINOUT_TITLE):
            if os.path.exists(PRINT_OUTPUT):
                os.remove(PRINT_OUTPUT)
            completed_before = completed_jobs()
            how = act(session, ["alt+t"], PINOUT_TITLE, "Tisk")
            check(wait_for(lambda: completed_jobs() == completed_before + 1, 30),
                  f"{how} prints one job, and it completes")
            images = print_tool("pdfimages", "-list", PRINT_OUTPUT).splitlines()[2:]
            check(re.search(r"Pages: +1\n", print_tool("pdfinfo", PRINT_OUTPUT))
                  and len(images) == 1 and images[0].split()[3:5] == ["150", "185"],
                  "one page with the window's 150 x 185 pixels")
            closed(session, act(session, ["alt+o"], PINOUT_TITLE, "OK"), PINOUT_TITLE)

        # The error box: custom voltage checked, with letters in its field
        # (which takes the focus, so that Enter means OK).
        message = "'abc' is not a valid integer value."
        atspi.press(session, "Ledovar", "Jiné:")
        atspi.type_text(session, "Ledovar", "Jiné napětí baterie", "abc")
        atspi.focus(session, "Ledovar", "Jiné napětí baterie")
        if check_opened(session, act(session, ["Return"], "Ledovar", "OK"), "Ledovar"):
            check(message in atspi.names(session), "the error box tells why, with a full stop")
            closed(session, act(session, ["Return"], "Ledovar", "OK", having=message),
                   "the error box")
        check(DEFAULTS in atspi.names(session), "the result line kept its sentence")

        if check_opened(session, act(session, ["Escape"], "Ledovar", "Konec"), "Warning"):
            closed(session, act(session, ["Escape"], "Warning", "No"), "the question")
            check(program.poll() is None, "and Ledovar keeps running")
        if check_opened(session, act(session, ["alt+k"], "Ledovar", "Konec"), "Warning"):
            act(session, ["Return"], "Warning", "Yes")
        status = exit_status(program)
        check(status == 0, "answering Yes ends Ledovar")
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
