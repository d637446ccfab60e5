#!/usr/bin/python3
"""Ledovar under a real window manager (openbox) on a private Xvfb, driven with
real keys and pointer clicks: the windows it opens over the calculator are
attached to it.  Each modal one (help, about, the error box, the quit
question) is transient for the calculator, stays above it when the
calculator is raised, cannot be minimised away from it, and blocks it only
while it is shown; the pinout window is transient for it and stays above it
too, without blocking it.  Every process is private and ended by its PID."""
import re
import unittest

from support import atspi
from support.scenario import (DEFAULTS, PINOUT_TITLE, ProgramWalk, QuitWalk, accessible_env,
                              program)
from support.xsession import visible_windows, wait_for

# Points on the calculator's buttons, in its client area; the one of "Vývody
# diody" lies outside every window that opens over the calculator.  The one of
# the custom voltage option "Jiné:" is at the far right of its designed
# rectangle (6, 96, 49 x 17), beside its caption.
PINOUT_BUTTON, HELP_BUTTON = (30, 248), (172, 248)
CUSTOM_VOLTAGE, BARE_BACKGROUND = (54, 104), (228, 220)
# Motif hints: the minimise function and the minimise button.
MWM_FLAG_FUNCTIONS, MWM_FLAG_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_DECOR_ALL, MWM_DECOR_MINIMIZE = 1, 8, 1, 32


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


def frame_rect(session, window):
    """The window's frame as the window manager drew it: x, y, width, height."""
    out = session.run("xwininfo", "-id", str(window))
    place = frame_place(session, window)
    extents = numbers(session.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
                      .partition("=")[2])
    size = re.search(r"Width: +(\d+).*Height: +(\d+)", out, re.S)
    if not place or not size:
        return None
    return (place[0], place[1], int(size[1]) + extents[0] + extents[1],
            int(size[2]) + extents[2] + extents[3])


def centred_on(frame, over):
    """Whether the frame is centred on `over`, to the pixel an odd
    difference of sizes leaves."""
    return all(abs(2 * (frame[i] - over[i]) - (over[i + 2] - frame[i + 2])) <= 1 for i in (0, 1))


SCREEN = (0, 0, 1024, 768)  # the private X display's, without panels


def calculator_alone_and_active(session, main):
    """True once the calculator is the only window shown and has the focus."""
    return wait_for(lambda: active_window(session) == main and len(visible_windows(session)) == 1)


class WindowManager(QuitWalk, ProgramWalk):
    session_options = {"accessibility": True, "window_manager": True, "prefix": "ledovar-wm-"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = cls.session.start([program()], env=accessible_env(cls.session.env))
        cls.main = wait_for(lambda: new_window(cls.session, "Ledovar", set()))

    def click(self, position):
        click(self.session, self.main, position)

    def check_attached_modal(self, title, what):
        """Checks the modal window `title` that has just been asked for, and
        returns its id."""
        session, main = self.session, self.main
        window = wait_for(lambda: new_window(session, title, {main}))
        self.assertTrue(window, f"{what} opens a window titled {title}")
        self.assertEqual(transient_for(session, window), main,
                         f"{title} is transient for the calculator")
        self.assertFalse(offers_minimise(session, window), f"{title} asks for no minimise button")
        self.assert_soon(lambda: active_window(session) == window, f"{title} has the focus")
        # The whole frame, the window manager's title bar included, centred:
        # a message box over the calculator, a window on the screen.
        over = frame_rect(session, main) if title in ("Ledovar", "Warning") else SCREEN
        self.assert_soon(lambda: centred_on(frame_rect(session, window), over),
                         f"{title} is centred on {over}: {frame_rect(session, window)}", 5)

        # A click into the calculator: the window manager raises the
        # calculator, and the modal window must come along above it; the
        # click itself is refused (it would open the pinout window).
        self.click(PINOUT_BUTTON)
        session.run("xdotool", "windowraise", str(main))
        self.assertTrue(wait_for(lambda: stacked_above(session, window, main), 2)
                        and stacked_above(session, window, main),
                        f"raising the calculator leaves {title} above it")
        self.assertEqual(len(visible_windows(session)), 2,
                         f"the calculator takes no click while {title} is open")

        # Minimising it must not leave the blocked calculator on its own.
        session.run("xdotool", "windowminimize", str(window))
        wait_for(lambda: iconic(session, window) or iconic(session, main), 2)
        self.assertEqual(iconic(session, window), iconic(session, main),
                         f"{title} is never minimised away from the calculator")
        session.run("xdotool", "windowactivate", str(main))
        self.assert_soon(lambda: not iconic(session, window) and not iconic(session, main)
                         and active_window(session) == window,
                         f"bringing back the calculator brings back {title} with the focus")
        return window

    def assert_alone_and_active(self, message):
        self.assertTrue(calculator_alone_and_active(self.session, self.main), message)

    def test_01_calculator_opens_with_the_focus(self):
        self.assertTrue(self.main and wait_for(lambda: active_window(self.session) == self.main),
                        "the calculator opens with the focus")
        self.assert_soon(lambda: centred_on(frame_rect(self.session, self.main), SCREEN),
                         f"its whole frame is centred: {frame_rect(self.session, self.main)}", 5)

    def test_02_enter_calculates(self):
        self.press("Return")
        self.assert_soon(lambda: DEFAULTS in atspi.names(self.session), "Enter calculates")

    def test_03_help_by_pointer(self):
        # Opened with the pointer, closed with Enter.
        self.click(HELP_BUTTON)
        self.check_attached_modal("Nápověda", "a click on Nápověda")
        self.press("Return")
        self.assert_alone_and_active("Enter closes it and the calculator has the focus again")

    def test_04_about_by_key(self):
        self.press("alt+o")
        self.check_attached_modal("O autorovi", "Alt+O")
        self.press("Return")
        self.assert_alone_and_active("Enter closes it")

    def test_05_pinout_window(self):
        """Attached too, but the calculator stays usable."""
        session, main = self.session, self.main
        self.press("alt+v")
        pinout = wait_for(lambda: new_window(session, PINOUT_TITLE, set()))
        self.assertTrue(pinout, "Alt+V opens the pinout window")
        self.assertEqual(transient_for(session, pinout), main,
                         "the pinout window is transient for the calculator")
        self.assertEqual(frame_place(session, pinout), (4, 179), "its frame at its place, 4, 179")
        self.click(BARE_BACKGROUND)
        session.run("xdotool", "windowactivate", "--sync", str(main))
        self.assert_soon(lambda: active_window(session) == main,
                         "the calculator takes the focus beside it")
        self.assertTrue(stacked_above(session, pinout, main), "and the pinout window stays above it")
        self.press("alt+v")
        self.assert_soon(lambda: active_window(session) == pinout,
                         "Alt+V again brings the open pinout window to the front, with the keys")
        self.press("Return")  # its focused OK
        self.assert_soon(lambda: new_window(session, PINOUT_TITLE, set()) is None,
                         "Enter on its OK hides it")
        self.assert_soon(lambda: active_window(session) == main,
                         "and the calculator has the focus again")

    def test_06_error_box(self):
        # Custom voltage checked, with the pointer beside its caption, and empty.
        self.click(CUSTOM_VOLTAGE)
        self.press("Return")
        self.check_attached_modal("Ledovar", "OK with an empty custom voltage")
        self.assertIn("'' is not a valid integer value.", atspi.names(self.session),
                      "the error box tells why")
        self.press("Return")
        self.assert_alone_and_active("Enter closes it and the calculator has the focus again")

    # The quit walk: the question is attached like the other modal windows,
    # and the window manager gives the focus back.
    def quit_asked(self, how):
        return self.check_attached_modal("Warning", how)

    def alone_again(self):
        return calculator_alone_and_active(self.session, self.main)

    def back_to_calculator(self):
        pass


if __name__ == "__main__":
    unittest.main(verbosity=2)
