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

    def test_messages(self):
        cups_server = json.loads(setting("LEDOVAR_CUPS_SERVER")) + ["queue",
                                                                   setting("LEDOVAR_CUPS_STATE")]
        with open(os.path.join(setting("LEDOVAR_CUPS_STATE"), "server.json")) as record:
            server = json.load(record)["pid"]
        silence = ["/bin/kill", "-STOP", "--", f"-{server}"]
        wake = ["/bin/kill", "-CONT", "--", f"-{server}"]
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
                wine = Wine(self.session)
                self.addCleanup(wine.stop)
                wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")], env=printing.client_env())
                self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                                 "the calculator starts", 60)
                if not before:
                    for command in break_it:
                        printing.tool(*command)
                focus_main_window(self.session)
                self.press("alt+v")
                self.assert_soon(lambda: PINOUT_TITLE in window_titles(self.session),
                                 "Alt+V opens the pinout window")
                focus_window(self.session, PINOUT_TITLE)
                self.press("alt+t")
                read = wait_for(lambda: (lambda text: text if text and screen.plain(message)
                                         in screen.plain(text) else None)(self.error_box_text()),
                                DEADLINE + 30)
                self.assertTrue(read, f"the error box says {message!r} "
                                      f"(read: {self.error_box_text()!r})")
                self.press("Return")
                self.assert_soon(lambda: sorted(window_titles(self.session))
                                 == sorted(["Ledovar", PINOUT_TITLE]), "Enter closes the box")
                wine.stop()
                self.doCleanups()


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"))
    unittest.main(verbosity=2)
