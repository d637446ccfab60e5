#!/usr/bin/python3
"""Ledovar as a native Wayland client of weston, read back through the
accessibility bus.  On weston's headless backend there is no X server in the
session at all, and no seat, so no key or pointer can reach the program: it
is driven through the accessibility bus instead (buttons pressed by their
Press action, options checked by their Toggle action).  Nested, weston shows
its screen in a window of a private Xvfb and takes that display's keyboard
and pointer as its seat: the same walk is then done with real keys wherever
the program has one, and real clicks, also on each button of the title bar
that the program draws on the calculator and the pinout window (weston
leaves decorations to its clients), on their titles, and where Qt's own bar
had the buttons these windows must not have.  Either way the custom field is
filled through its editable text.  What the program asks of the compositor
is read from weston's log of the Wayland requests (each window's title, the
window it is attached to, and whether it asked to be maximised or
minimised), what the compositor shows from its scene graph.  Prints on the
private print server; every process is private and ended by its PID.

Settings (CTest gives them): LEDOVAR_PROGRAM, LEDOVAR_WAYLAND ("headless",
or "nested" for a compositor with the keyboard of an X display), and the
private print server's, from cups_server.py run."""
import os
import re
import unittest

from support import atspi, printing
from support.scenario import (DEFAULTS, PINOUT_TITLE, QUIT_QUESTION, ProgramWalk, accessible_env,
                              program, setting)
from support.xsession import TITLE_BAR_ICON, TITLE_BAR_MIDDLE, exit_status, wait_for

# In a sanitized build: on Wayland the program looks for leaks just before it
# ends, and some of fontconfig's configuration looks lost then
# (wayland-leaks.supp).  The suppression names a fontconfig function, which
# only the full unwinder reaches (the fast one stops in fontconfig and expat).
SANITIZER_OPTIONS = {
    "ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":fast_unwind_on_malloc=0",
    "LSAN_OPTIONS": ":".join(filter(None, (
        os.environ.get("LSAN_OPTIONS"),
        "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "wayland-leaks.supp"))))
} if "ASAN_OPTIONS" in os.environ else {}
THREE_VOLTS = "3000 mV - 2 tužkové baterie"
THREE_VOLTS_SENTENCE = "Odpor rezistoru je 135.00 Ohmů."


def place_size(place):
    """The width and height of a place (left, top, right, bottom), or None."""
    return place and (place[2] - place[0], place[3] - place[1])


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


def state_requests(session):
    """How many times the program's windows have asked to be maximised or
    minimised."""
    return len(re.findall(r"rq xdg_toplevel@\d+\.set_(maximized|minimized)\(\)",
                          session.read_wayland_log()))


def attached_to_calculator(session, title):
    """Whether the latest window with this title was attached to the
    calculator window, the program's first."""
    made = toplevels(session)
    shown = [window for window in made[1:] if window["title"] == title]
    return bool(made and shown and made[0]["title"] == "Ledovar"
                and shown[-1]["parent"] == made[0]["id"])


def press_control(case, window, control, having=None):
    """Presses a control through the accessibility bus (atspi.press); the
    step fails when the window has no such control to press."""
    case.assertTrue(atspi.press(case.session, window, control, having),
                    f"{window} has {control} to press")


def type_into(case, window, control, text):
    case.assertTrue(atspi.type_text(case.session, window, control, text),
                    f"{window} has {control} to type into")


def focus_control(case, window, control):
    case.assertTrue(atspi.focus(case.session, window, control),
                    f"{window} has {control} to focus")


def check_quits(case, started):
    """Konec asks before quitting, and Yes ends the program started."""
    press_control(case, "Ledovar", "Konec")
    case.assert_soon(lambda: QUIT_QUESTION in atspi.titles(case.session), "and asks before quitting")
    press_control(case, QUIT_QUESTION, "Yes")
    case.assertEqual(exit_status(started), 0, "answering Yes ends Ledovar")


def act(case, keys, window, control, having=None):
    """What a user does with these keys, where the compositor has a keyboard;
    otherwise the named control's action through the accessibility bus.
    Returns how it was done."""
    session = case.session
    if session.keyboard_env:
        # Keys go to the window the compositor has activated; a user would
        # not type into a window that has not come up yet either.
        wait_for(lambda: any(shown["title"] == window and shown["active"]
                             for shown in atspi.windows(session)))
        session.press_keys(*keys)
        return "+".join(part.upper() if len(part) == 1 else part.capitalize()
                        for part in "+".join(keys).split("+"))
    press_control(case, window, control, having)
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


class Wayland(ProgramWalk):
    session_options = {"accessibility": True, "wayland": setting("LEDOVAR_WAYLAND"),
                       "prefix": "ledovar-wayland-"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = cls.start_program()

    @classmethod
    def start_program(cls, **env):
        return cls.session.start([program()], env=accessible_env(
            cls.session.env, **SANITIZER_OPTIONS, **printing.client_env(), **env))

    def act(self, keys, window, control, having=None):
        return act(self, keys, window, control, having)

    def check_opened(self, how, title):
        """Checks the window that `how` has just asked for: attached to the
        calculator, and kept above it when, where the compositor has a
        pointer, the calculator's title bar is clicked where nothing covers
        it."""
        session = self.session
        self.assert_soon(lambda: atspi.titles(session).count(title) > (title == "Ledovar"),
                         f"{how} opens a window titled {title}")
        self.assertTrue(attached_to_calculator(session, title),
                        f"{title} is attached to the calculator (xdg_toplevel.set_parent)")
        places = wait_for(lambda: above_calculator(session, title))
        point = None
        if session.keyboard_env and places:
            window, (left, top, right, _) = places
            # On the title bar, right of its icon (which opens the system
            # menu, a popup that takes the keys) and left of its buttons.
            y = top + TITLE_BAR_MIDDLE
            point = next(((x, y) for x in range(left + TITLE_BAR_ICON + 12, right - 60, 20)
                          if not (window[0] <= x < window[2] and window[1] <= y < window[3])),
                         None)
        if point:
            session.click_window("Ledovar", *point)
            # Give a wrong raise the time to happen.
            wait_for(lambda: not above_calculator(session, title), 1)
            self.assertTrue(above_calculator(session, title),
                            f"a click on the calculator's title bar leaves {title} above it")
            # Weston passes the activation on to the newest window attached
            # to the one clicked, so the keys that follow still reach that
            # window.
        else:
            self.assertTrue(places, f"{title} is above the calculator")

    def check_closed(self, how, title):
        self.assert_soon(lambda: atspi.titles(self.session) == ["Ledovar"], f"{how} closes {title}")

    def needs_pointer(self):
        if not self.session.keyboard_env:
            self.skipTest("no pointer reaches the headless compositor's windows")

    def click_title_bar(self, title, part, clicks=1):
        """Real clicks on a part of the title bar of the window with this
        title (Session.click_title_bar); returns the window's place before."""
        place = self.session.click_title_bar(title, part, clicks)
        self.assertTrue(place, f"the compositor shows {title}, to click on its title bar")
        return place

    def check_survives_title_bar(self, title, what, controls, parts):
        """Clicks on parts of the title bar (part, clicks, how): none asks
        the compositor to maximise or minimise the window, the program keeps
        running and the window keeps its size.  A compositor that finds the
        window's size wrong ends the connection only at the window's next
        repaint: after each click the focus goes to each of these two
        controls in turn, which repaints the window."""
        for part, clicks, how in parts:
            asked_before = state_requests(self.session)
            before = self.click_title_bar(title, part, clicks)
            # Give a change of size the time to happen.
            wait_for(lambda: self.program.poll() is not None, 1)
            back = wait_for(lambda: place_size(self.session.toplevel_view(title))
                            == place_size(before), 5)
            for control in controls:
                focus_control(self, title, control)
            # Give a failure the time to happen.
            wait_for(lambda: self.program.poll() is not None, 1)
            self.assertTrue(self.program.poll() is None and back,
                            f"{how} of {what} leaves Ledovar running and the window at its size")
            self.assertEqual(state_requests(self.session), asked_before,
                             f"{how} of {what} asks the compositor for no maximise or minimise")

    def test_01_calculator_window(self):
        # With the nested compositor and the rest of the suite on two
        # processors, the first window has been seen to take over 10 s.
        self.assert_soon(lambda: atspi.titles(self.session) == ["Ledovar"],
                         "the calculator window is shown", 60)
        self.assertEqual([window["title"] for window in toplevels(self.session)], ["Ledovar"],
                         "as a Wayland window titled Ledovar")
        calculator = atspi.windows(self.session)[0]["names"]
        self.assertTrue({"Minimalizovat", "Zavřít"} <= set(calculator)
                        and "Maximalizovat" not in calculator,
                        f"with the program's own title bar, without maximise: {calculator}")

    def test_02_defaults(self):
        how = self.act(["Return"], "Ledovar", "OK")
        self.assert_soon(lambda: DEFAULTS in atspi.names(self.session),
                         f"{how} shows the defaults' sentence")

    def test_03_calculator_title_bar(self):
        """A double click on the title leaves the calculator working: Enter
        still calculates, with a new choice and with the old one again."""
        self.needs_pointer()
        self.check_survives_title_bar("Ledovar", "the calculator", ("Konec", "OK"),
                                      [("title", 2, "a double click on the title")])
        for option, sentence in ((THREE_VOLTS, THREE_VOLTS_SENTENCE),
                                 ("1500 mV - tužková baterie", DEFAULTS)):
            press_control(self, "Ledovar", option)
            how = self.act(["Return"], "Ledovar", "OK")
            self.assert_soon(lambda: sentence in atspi.names(self.session),
                             f"then {how} calculates {sentence}")

    def open_and_close(self, keys, opener, title):
        self.check_opened(self.act(keys, "Ledovar", opener), title)
        self.check_closed(self.act(["Return"], title, "OK"), title)

    def test_04_help(self):
        self.open_and_close(["alt+n"], "Nápověda", "Nápověda")

    def test_05_about(self):
        self.open_and_close(["alt+o"], "O programu", "O autorovi")

    def test_06_pinout_window_and_printing(self):
        self.check_opened(self.act(["alt+v"], "Ledovar", "Vývody diody"), PINOUT_TITLE)
        printing.remove_output()
        completed_before = printing.completed_jobs()
        how = self.act(["alt+t"], PINOUT_TITLE, "Tisk")
        self.assert_soon(lambda: printing.completed_jobs() == completed_before + 1,
                         f"{how} prints one job, and it completes", 30)
        images = printing.images(printing.output())
        self.assertTrue(printing.pages(printing.output()) == 1 and len(images) == 1
                        and images[0][3:5] == ["150", "185"],
                        f"one page with the window's 150 x 185 pixels: {images}")
        self.check_closed(self.act(["alt+o"], PINOUT_TITLE, "OK"), PINOUT_TITLE)

    def test_07_pinout_title_bar(self):
        """The pinout window's title bar, a dialog's: a double click on the
        title, and clicks where Qt's bar had maximise and minimise, leave it
        as it was; its close button hides it."""
        self.needs_pointer()
        self.check_opened(self.act(["alt+v"], "Ledovar", "Vývody diody"), PINOUT_TITLE)
        names = next(window["names"] for window in atspi.windows(self.session)
                     if window["title"] == PINOUT_TITLE)
        self.assertTrue("Zavřít" in names and "Minimalizovat" not in names,
                        f"its bar has close and no minimise: {names}")
        self.check_survives_title_bar(PINOUT_TITLE, "the pinout window", ("Tisk", "OK"), [
            ("title", 2, "a double click on the title"),
            ("Qt's maximise", 1, "a click where Qt's bar had maximise"),
            ("Qt's minimise", 1, "a click where Qt's bar had minimise")])
        self.click_title_bar(PINOUT_TITLE, "close")
        self.check_closed("a click on its close button", PINOUT_TITLE)

    def test_08_error_box(self):
        # Custom voltage checked, with letters in its field (which takes the
        # focus, so that Enter means OK).
        message = "'abc' is not a valid integer value."
        kept = [name for name in atspi.names(self.session) if name.startswith("Odpor rezistoru je")]
        self.assertTrue(kept, "the result line shows a sentence before the error")
        press_control(self, "Ledovar", "Jiné:")
        type_into(self, "Ledovar", "Jiné napětí baterie", "abc")
        focus_control(self, "Ledovar", "Jiné napětí baterie")
        self.check_opened(self.act(["Return"], "Ledovar", "OK"), "Ledovar")
        self.assertIn(message, atspi.names(self.session), "the error box tells why, with a full stop")
        self.check_closed(self.act(["Return"], "Ledovar", "OK", having=message), "the error box")
        self.assertIn(kept[0], atspi.names(self.session), "the result line kept its sentence")

    def test_09_quit_answered_no(self):
        self.check_opened(self.act(["Escape"], "Ledovar", "Konec"), "Warning")
        self.check_closed(self.act(["Escape"], "Warning", "No"), "the question")
        self.assertIsNone(self.program.poll(), "and Ledovar keeps running")

    def test_10_quit_answered_yes(self):
        self.check_opened(self.act(["alt+k"], "Ledovar", "Konec"), "Warning")
        self.act(["Return"], "Warning", "Yes")
        self.assertEqual(exit_status(self.program), 0, "answering Yes ends Ledovar")

    def start_again(self, **env):
        """A new start of the program (with these settings more), ended with
        the test if it is left running."""
        started = self.start_program(**env)
        self.addCleanup(self.session.end, started)
        self.assert_soon(lambda: atspi.titles(self.session) == ["Ledovar"],
                         "Ledovar starts again", 60)
        return started

    def test_11_minimised_calculator(self):
        """After a click on minimise, the calculator still calculates and
        quits."""
        self.needs_pointer()
        started = self.start_again()
        self.click_title_bar("Ledovar", "minimise")
        self.assertTrue(wait_for(lambda: not self.session.toplevel_view("Ledovar"), 5)
                        and started.poll() is None,
                        "a click on minimise hides the calculator, and Ledovar keeps running")
        press_control(self, "Ledovar", THREE_VOLTS)
        press_control(self, "Ledovar", "OK")
        self.assert_soon(lambda: THREE_VOLTS_SENTENCE in atspi.names(self.session),
                         "the minimised calculator still calculates")
        check_quits(self, started)

    def close_from_menu(self, how, open_menu):
        """Zavřít from the calculator's system menu, opened as `how` says,
        with the keys: Up from no item picks the last one."""
        popups = self.session.read_wayland_log().count("get_popup(")
        open_menu()
        self.assert_soon(lambda: self.session.read_wayland_log().count("get_popup(") > popups,
                         f"{how} opens the calculator's menu")
        self.session.press_keys("Up", "Return")

    def test_12_calculator_closed(self):
        """Each way of closing the calculator that its frame gives ends
        Ledovar at once."""
        self.needs_pointer()
        for how, close in (
                ("a click on its close button", lambda: self.click_title_bar("Ledovar", "close")),
                ("Alt+F4", lambda: self.session.press_keys("alt+F4")),
                ("Zavřít in the menu of its icon",
                 lambda: self.close_from_menu("a click on its icon",
                                              lambda: self.click_title_bar("Ledovar", "icon"))),
                ("Zavřít in the menu Alt+Space opens",
                 lambda: self.close_from_menu("Alt+Space",
                                              lambda: self.session.hold_keys("alt+space")))):
            started = self.start_again()
            # Once the compositor has made it the active window.
            wait_for(lambda: any(shown["title"] == "Ledovar" and shown["active"]
                                 for shown in atspi.windows(self.session)))
            close()
            self.assertEqual(exit_status(started), 0, f"{how} ends Ledovar")

    def test_13_no_decorations_asked_for(self):
        """A user who turns Qt's decorations off gets no title bar from the
        program either: the calculator is its client area alone."""
        started = self.start_again(QT_WAYLAND_DISABLE_WINDOWDECORATION="1")
        names = atspi.windows(self.session)[0]["names"]
        self.assertNotIn("Zavřít", names, "no title bar of the program's own")
        self.assertEqual(place_size(wait_for(lambda: self.session.toplevel_view("Ledovar"))),
                         (457, 265), "none of Qt's either")
        check_quits(self, started)


# Nested: on the headless backend the kiosk shell never shows the window.
@unittest.skipUnless(setting("LEDOVAR_WAYLAND") == "nested", "run once, with the nested run")
class KioskShell(ProgramWalk):
    """Under weston's kiosk shell, which shows every main window full screen
    whatever it asks and keeps it so: the calculator takes the size it is
    given instead of losing the connection, and keeps working."""
    session_options = {"accessibility": True, "wayland": "nested", "kiosk": True,
                       "prefix": "ledovar-kiosk-"}

    def test_full_screen_calculator(self):
        started = self.session.start([program()], env=accessible_env(self.session.env,
                                                                     **SANITIZER_OPTIONS))
        self.addCleanup(self.session.end, started)
        self.assert_soon(lambda: atspi.titles(self.session) == ["Ledovar"],
                         "the calculator window is shown", 60)
        size = self.assert_soon(lambda: place_size(self.session.toplevel_view("Ledovar")),
                                "the compositor shows it")
        self.assertTrue(size[0] > 457 + 2 and size[1] > 265 + 24 + 2,
                        f"it takes the screen it is given, larger than it and its frame: {size}")
        for control in ("Konec", "OK"):  # repaints the window
            focus_control(self, "Ledovar", control)
        press_control(self, "Ledovar", "OK")
        self.assert_soon(lambda: DEFAULTS in atspi.names(self.session),
                         "it still calculates, full screen")
        check_quits(self, started)


if __name__ == "__main__":
    unittest.main(verbosity=2)
