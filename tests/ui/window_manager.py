#!/usr/bin/python3
"""Ledovar under a real window manager (openbox) on a private Xvfb, driven with
real keys and pointer clicks: the windows it opens over the calculator are
attached to it.  Each modal one (help, about, the error box, the quit
question) is transient for the calculator, stays above it when the
calculator is raised, cannot be minimised away from it, and blocks it only
while it is shown; the pinout window is transient for it and stays above it
too, without blocking it.  Every process is private and ended by its PID."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi  # noqa: E402
from xsession import (Checks, PrivateSession, exit_status, key, visible_windows,  # noqa: E402
                      wait_for)

PROGRAM = sys.argv[1]
PINOUT_TITLE = "Vývody LED diody"
DEFAULTS = "Odpor rezistoru je -15.00 Ohmů."
# Points on the calculator's buttons, in its client area; the one of "Vývody
# diody" lies outside every window that opens over the calculator.
PINOUT_BUTTON, HELP_BUTTON = (30, 248), (172, 248)
CUSTOM_VOLTAGE, BARE_BACKGROUND = (20, 104), (228, 220)
# Motif hints: the minimise function and the minimise button.
MWM_FLAG_FUNCTIONS, MWM_FLAG_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_DECOR_ALL, MWM_DECOR_MINIMIZE = 1, 8, 1, 32
check = Checks()


def click(session, window, position):
    session.run("xdotool", "mousemove", "--window", str(window), *map(str, position), "click", "1")


def numbers(text):
    return [int(number, 0) for number in re.findall(r"0x[0-9a-f]+|\b\d+\b", text)]


def root_windows(session, atom):
    return numbers(session.run("xprop", "-root", atom).partition("#")[2])


def active_window(session):
    return next(iter(root_windows(session, "_NET_ACTIVE_WINDOW")), None)


def stacked_above(session, upper, lower):
    stacking = root_windows(session, "_NET_CLIENT_LIST_STACKING")
    return upper in stacking and lower in stacking and stacking.index(upper) > stacking.index(lower)


def transient_for(session, window):
    return next(iter(numbers(session.run("xprop", "-id", str(window), "WM_TRANSIENT_FOR")
                             .partition("#")[2])), None)


def iconic(session, window):
    return "Iconic" in session.run("xprop", "-id", str(window), "WM_STATE")


def offers_minimise(session, window):
    """Whether the window's own hints ask for a minimise function or button."""
    hints = numbers(session.run("xprop", "-id", str(window), "_MOTIF_WM_HINTS").partition("=")[2])
    if len(hints) < 3:
        return True  # no hints: the window manager decides, and minimises
    flags, functions, decorations = hints[:3]
    # With the "all" bit, the bits that follow name what is left out.
    function = bool(functions & MWM_FUNC_ALL) != bool(functions & MWM_FUNC_MINIMIZE)
    button = bool(decorations & MWM_DECOR_ALL) != bool(decorations & MWM_DECOR_MINIMIZE)
    return (not flags & MWM_FLAG_FUNCTIONS or function) or (
        not flags & MWM_FLAG_DECORATIONS or button)


def new_window(session, title, known):
    """The id of a shown window with this title that is not one of `known`."""
    return next((int(window) for window, shown in visible_windows(session)
                 if shown == title and int(window) not in known), None)


def frame_place(session, window):
    """Where the window manager put the window's frame."""
    out = session.run("xwininfo", "-id", str(window))
    extents = numbers(session.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
                      .partition("=")[2])
    match = re.search(r"Absolute upper-left X: +(-?\d+).*Absolute upper-left Y: +(-?\d+)", out, re.S)
    if not match or len(extents) != 4:
        return None
    return int(match[1]) - extents[0], int(match[2]) - extents[2]


def calculator_alone_and_active(session, main):
    """True once the calculator is the only window shown and has the focus."""
    return wait_for(lambda: active_window(session) == main and len(visible_windows(session)) == 1)


def check_attached_modal(session, main, title, what):
    """Checks the modal window `title` that has just been asked for, and
    returns its id (None when it did not appear)."""
    window = wait_for(lambda: new_window(session, title, {main}))
    if not check(window, f"{what} opens a window titled {title}"):
        return None
    check(transient_for(session, window) == main, f"{title} is transient for the calculator")
    check(not offers_minimise(session, window), f"{title} asks for no minimise button")
    check(wait_for(lambda: active_window(session) == window), f"{title} has the focus")

    # A click into the calculator: the window manager raises the calculator,
    # and the modal window must come along above it; the click itself is
    # refused (it would open the pinout window).
    click(session, main, PINOUT_BUTTON)
    session.run("xdotool", "windowraise", str(main))
    check(wait_for(lambda: stacked_above(session, window, main), 2)
          and stacked_above(session, window, main),
          f"raising the calculator leaves {title} above it")
    check(len(visible_windows(session)) == 2, f"the calculator takes no click while {title} is open")

    # Minimising it must not leave the blocked calculator on its own.
    session.run("xdotool", "windowminimize", str(window))
    wait_for(lambda: iconic(session, window) or iconic(session, main), 2)
    check(iconic(session, window) == iconic(session, main),
          f"{title} is never minimised away from the calculator")
    session.run("xdotool", "windowactivate", str(main))
    check(wait_for(lambda: not iconic(session, window) and not iconic(session, main)
                   and active_window(session) == window),
          f"bringing back the calculator brings back {title} with the focus")
    return window


def main():
    with PrivateSession(accessibility=True, window_manager=True, prefix="ledovar-wm-") as session:
        program = session.start([PROGRAM], env=dict(session.env, QT_ACCESSIBILITY="1",
                                                     QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        main_window = wait_for(lambda: new_window(session, "Ledovar", set()))
        check(main_window and wait_for(lambda: active_window(session) == main_window),
              "the calculator opens with the focus")

        key(session, "Return")
        check(wait_for(lambda: DEFAULTS in atspi.names(session)), "Enter calculates")

        # Help, opened with the pointer, closed with Enter.
        click(session, main_window, HELP_BUTTON)
        check_attached_modal(session, main_window, "Nápověda", "a click on Nápověda")
        key(session, "Return")
        check(calculator_alone_and_active(session, main_window),
              "Enter closes it and the calculator has the focus again")

        key(session, "alt+o")
        check_attached_modal(session, main_window, "O autorovi", "Alt+O")
        key(session, "Return")
        check(calculator_alone_and_active(session, main_window), "Enter closes it")

        # The pinout window: attached too, but the calculator stays usable.
        key(session, "alt+v")
        pinout = wait_for(lambda: new_window(session, PINOUT_TITLE, set()))
        if check(pinout, "Alt+V opens the pinout window"):
            check(transient_for(session, pinout) == main_window,
                  "the pinout window is transient for the calculator")
            check(frame_place(session, pinout) == (4, 179), "its frame at its place, 4, 179")
            click(session, main_window, BARE_BACKGROUND)
            session.run("xdotool", "windowactivate", "--sync", str(main_window))
            check(wait_for(lambda: active_window(session) == main_window),
                  "the calculator takes the focus beside it")
            check(stacked_above(session, pinout, main_window),
                  "and the pinout window stays above it")
            session.run("xdotool", "windowactivate", "--sync", str(pinout))
            wait_for(lambda: active_window(session) == pinout)
            key(session, "Return")  # its focused OK
            check(wait_for(lambda: new_window(session, PINOUT_TITLE, set()) is None),
                  "Enter on its OK hides it")
            check(wait_for(lambda: active_window(session) == main_window),
                  "and the calculator has the focus again")

        # The error box: custom voltage checked, with the pointer, and empty.
        click(session, main_window, CUSTOM_VOLTAGE)
        key(session, "Return")
        if check_attached_modal(session, main_window, "Ledovar", "OK with an empty custom voltage"):
            check("'' is not a valid integer value." in atspi.names(session),
                  "the error box tells why")
        key(session, "Return")
        check(calculator_alone_and_active(session, main_window),
              "Enter closes it and the calculator has the focus again")

        key(session, "Escape")
        check_attached_modal(session, main_window, "Warning", "Esc")
        key(session, "Escape")
        check(calculator_alone_and_active(session, main_window) and program.poll() is None,
              "Esc answers No, and the calculator has the focus again")
        key(session, "alt+k")
        check(wait_for(lambda: new_window(session, "Warning", set())), "Alt+K asks again")
        key(session, "Return")
        status = exit_status(program)
        check(status == 0, "Enter answers Yes and Ledovar exits")
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
