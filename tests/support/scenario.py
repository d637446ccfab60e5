"""What every end-to-end scenario shares: its settings, the program's
environment, a walk through one run of the program as a unittest.TestCase,
and the quit walk that ends that run."""
import os
import sys
import unittest

from support.xsession import (PrivateSession, exit_status, focus_main_window, key, wait_for,
                              window_titles)

QUIT_QUESTION = "Warning"
DEFAULTS = "Odpor rezistoru je -15.00 Ohmů."
PINOUT_TITLE = "Vývody LED diody"


def setting(name):
    """A setting CTest gives the scenario in its environment (LEDOVAR_…)."""
    try:
        return os.environ[name]
    except KeyError:
        raise SystemExit(f"{name} is not set: run the scenario with ctest") from None


def program():
    """The program under test."""
    return setting("LEDOVAR_PROGRAM")


def accessible_env(env, **more):
    """The program's environment with its accessibility bridge always on."""
    return dict(env, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **more)


class ProgramWalk(unittest.TestCase):
    """One run of the program in one private session, walked through step by
    step: the class starts the session (with session_options), the test
    methods are the steps, run in the order of their names (test_01_…), and
    the session, with all that runs in it, ends after the last one."""

    session_options = {}

    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(PrivateSession(**cls.session_options))

    def run(self, result=None):
        """Runs the step; when it fails, keeps the compositor's log of the
        session, if it has one, to tell what the program asked and was sent."""
        if result is None:
            return super().run(result)
        failed = len(result.failures) + len(result.errors)
        super().run(result)
        if len(result.failures) + len(result.errors) > failed:
            try:
                kept = self.session.keep_wayland_log()
                if kept:
                    print(f"The compositor's log is kept in {kept}", file=sys.stderr)
            except OSError as error:  # a folder it cannot write to
                print(f"The compositor's log could not be kept: {error}", file=sys.stderr)
        return result

    def press(self, *keys):
        key(self.session, *keys)

    def assert_soon(self, predicate, message, seconds=10):
        """That the predicate comes true within `seconds`; its value."""
        value = wait_for(predicate, seconds)
        self.assertTrue(value, message)
        return value


class QuitWalk:
    """The last two steps of a ProgramWalk (mixed in before it) whose
    program the class holds as `program`: Esc asks the quit question and Esc
    answers No, then `ask_again` asks once more and Enter answers Yes."""

    ask_again = "alt+k"

    def quit_asked(self, how):
        """Whether the quit question is shown after `how`; may check more."""
        return wait_for(lambda: QUIT_QUESTION in window_titles(self.session))

    def alone_again(self):
        """Whether the calculator is again the program's only window."""
        return wait_for(lambda: window_titles(self.session) == ["Ledovar"])

    def back_to_calculator(self):
        """What a window manager does when a window closes: a bare Xvfb runs
        none, so the test gives the calculator the focus."""
        focus_main_window(self.session)

    def test_90_escape_answers_no(self):
        self.press("Escape")
        self.assertTrue(self.quit_asked("Esc"), "Esc asks the quit question, titled Warning")
        self.press("Escape")
        self.assertTrue(self.alone_again() and self.program.poll() is None,
                        "Esc answers No and Ledovar keeps running")
        self.back_to_calculator()

    def test_91_enter_answers_yes(self):
        self.press(self.ask_again)
        self.assertTrue(wait_for(lambda: QUIT_QUESTION in window_titles(self.session)),
                        f"{self.ask_again} asks again")
        self.press("Return")
        self.assertEqual(exit_status(self.program), 0, "Enter answers Yes and Ledovar exits")
