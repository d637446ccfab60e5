#!/usr/bin/python3
"""Printing from the Windows program under Wine when the print server has
no default printer, a printer that turns the job away, or stops answering
once the program has started: the error box says so in the same words as
on Linux, the last after the program's deadline.

Settings (CTest gives them): LEDOVAR_WINDOWS_PROGRAM, LEDOVAR_PRINT_DEADLINE_MS,
and the private print server's, from cups_server.py run."""
import json
import os
import unittest

from support import printing, screen
from support.scenario import PINOUT_TITLE, ProgramWalk, setting
from support.wine import Wine, require_windows_build
from support.xsession import (focus_main_window, focus_window, visible_windows, wait_for,
                              window_titles)

ADMIN = "/usr/sbin/"
# How long the program gives the print server to take a job (s).
DEADLINE = int(setting("LEDOVAR_PRINT_DEADLINE_MS")) / 1000


class PrinterErrors(ProgramWalk):
    session_options = {"prefix": "ledovar-wine-print-"}

    def error_box_text(self):
        """What the error box (the second window titled Ledovar) says."""
        boxes = [window for window, title in visible_windows(self.session) if title == "Ledovar"]
        if len(boxes) < 2:
            return None
        image = screen.screenshot(self.session, max(boxes, key=int))
        return screen.read_text(image, (0, 0, image.width, image.height), "eng", lines=True)

    def said(self, message, seconds):
        """Whether the error box says `message` within `seconds`."""
        return wait_for(lambda: (lambda text: text if text and screen.plain(message)
                                 in screen.plain(text) else None)(self.error_box_text()), seconds)

    def start_program(self):
        wine = Wine(self.session)
        self.addCleanup(wine.stop)
        wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")], env=printing.client_env())
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the calculator starts", 60)
        return wine

    def open_pinout_window(self):
        focus_main_window(self.session)
        self.press("alt+v")
        self.assert_soon(lambda: PINOUT_TITLE in window_titles(self.session),
                         "Alt+V opens the pinout window")
        focus_window(self.session, PINOUT_TITLE)

    def close_error_box(self):
        self.press("Return")
        self.assert_soon(lambda: sorted(window_titles(self.session))
                         == sorted(["Ledovar", PINOUT_TITLE]), "Enter closes the box")
        focus_window(self.session, PINOUT_TITLE)

    def server_signals(self):
        """The commands that stop the print server answering, and wake it."""
        with open(os.path.join(setting("LEDOVAR_CUPS_STATE"), "server.json")) as record:
            server = json.load(record)["pid"]
        return (["/bin/kill", "-STOP", "--", f"-{server}"],
                ["/bin/kill", "-CONT", "--", f"-{server}"])

    def test_messages(self):
        cups_server = json.loads(setting("LEDOVAR_CUPS_SERVER")) + ["queue",
                                                                   setting("LEDOVAR_CUPS_STATE")]
        silence, wake = self.server_signals()
        # What breaks printing, before the program starts (Wine reads the
        # server's printers then) or after; what mends it; the message.
        for name, before, break_it, mend_it, message in (
                ("no default printer", True, [[ADMIN + "lpadmin", "-x", printing.QUEUE]],
                 [cups_server + [printing.QUEUE], [ADMIN + "lpadmin", "-d", printing.QUEUE]],
                 "There is no default printer currently selected."),
                ("queue rejects jobs", True, [[ADMIN + "cupsreject", printing.QUEUE]],
                 [[ADMIN + "cupsaccept", printing.QUEUE]], "Printer selected is not valid."),
                ("server stops answering", False, [silence], [wake],
                 "The print server does not answer.")):
            with self.subTest(name):
                for command in reversed(mend_it):
                    self.addCleanup(printing.tool, *command)
                if before:
                    for command in break_it:
                        printing.tool(*command)
                wine = self.start_program()
                if not before:
                    for command in break_it:
                        printing.tool(*command)
                self.open_pinout_window()
                self.press("alt+t")
                self.assertTrue(self.said(message, DEADLINE + 30),
                                f"the error box says {message!r} "
                                f"(read: {self.error_box_text()!r})")
                self.close_error_box()
                wine.stop()
                self.doCleanups()

    def test_job_abandoned_at_deadline(self):
        """A job the spooler still holds at the deadline keeps the next
        "Tisk" from starting another until the spooler gives it back."""
        silence, wake = self.server_signals()
        wine = self.start_program()
        self.addCleanup(printing.tool, *wake)
        printing.tool(*silence)
        self.open_pinout_window()
        self.press("alt+t")
        self.assertTrue(self.said("The print server does not answer.", DEADLINE + 30),
                        "the job is abandoned at the deadline")
        self.close_error_box()
        self.press("alt+t")
        self.assertTrue(self.said("Printing in progress.", 5),
                        "a second Tisk while the spooler holds the first job is refused at once "
                        f"(read: {self.error_box_text()!r})")
        self.close_error_box()
        printing.tool(*wake)
        # What the woken server has been handed settles first.
        wait_for(lambda: not printing.tool("lpstat", "-o"), 30)
        self.assertTrue(wait_for(self.print_completes, 60),
                        "once the server answers again, Tisk prints")
        wine.stop()

    def print_completes(self):
        """Presses Tisk; whether its job completes (not refused as printing
        still in progress)."""
        completed_before = printing.completed_jobs(queue=None)
        self.press("alt+t")
        if self.said("Printing in progress.", 3):
            self.close_error_box()
            return False
        return wait_for(lambda: printing.completed_jobs(queue=None) == completed_before + 1, 30)

if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"))
    unittest.main(verbosity=2)
