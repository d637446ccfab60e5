#!/usr/bin/python3
"""Printing from the Windows program under Wine on a default printer that
writes a file (its port is FILE:, as a PDF printer's PORTPROMPT: asks for
a file too): the program asks for the file's name itself, in a save dialog
over the pinout window, before the job starts.  The time the user takes
there is not the print server's: a file named after the deadline is still
written, and no error is shown; Cancel prints nothing and shows no error.

Settings (CTest gives them): LEDOVAR_WINDOWS_PROGRAM, LEDOVAR_PRINT_DEADLINE_MS,
and the private print server's, from cups_server.py run."""
import os
import time
import unittest

from support import printing
from support.scenario import PINOUT_TITLE, ProgramWalk, setting
from support.wine import Wine, require_windows_build
from support.xsession import focus_main_window, focus_window, window_id, window_titles

SAVE_TITLE = "Uložit tisk jako"
# How long the program gives the print server to take a job.
DEADLINE = int(setting("LEDOVAR_PRINT_DEADLINE_MS")) / 1000
# Where Wine keeps its printers; the private server's queue is one.
PRINTER_KEY = "HKLM\\System\\CurrentControlSet\\Control\\Print\\Printers\\"


class PrintToFile(ProgramWalk):
    session_options = {"prefix": "ledovar-wine-file-"}
    port = "FILE:"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine = Wine(cls.session)
        cls.addClassCleanup(cls.wine.stop)
        cls.wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")], env=printing.client_env())

    def transient_for(self, window):
        """The window the X server says `window` belongs to, or None."""
        line = self.session.run("xprop", "-id", window, "WM_TRANSIENT_FOR")
        return int(line.rsplit("#", 1)[1], 16) if "#" in line else None

    def ask_for_file(self):
        """Tisk in the pinout window: the save dialog, which must belong to
        the pinout window."""
        focus_window(self.session, PINOUT_TITLE)
        completed_before = printing.completed_jobs(queue=None)
        self.press("alt+t")
        dialog = self.assert_soon(lambda: window_id(self.session, SAVE_TITLE),
                                  f"Tisk asks for the file in a window titled {SAVE_TITLE}")
        self.assertEqual(self.transient_for(dialog), int(window_id(self.session, PINOUT_TITLE)),
                         "the save dialog belongs to the pinout window")
        return completed_before

    def assert_nothing_more(self, completed_before, how):
        """No error box, and no job reached the print server."""
        time.sleep(3)
        self.assertEqual(sorted(window_titles(self.session)), sorted(["Ledovar", PINOUT_TITLE]),
                         f"{how}: no error box, only the calculator and the pinout window")
        self.assertEqual(printing.completed_jobs(queue=None), completed_before,
                         f"{how}: no job for the print server")
        self.assertEqual(printing.tool("lpstat", "-o"), "", f"{how}: no job waits either")

    def test_01_printer_writes_file(self):
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the calculator starts", 60)
        # Wine made the server's queue a Windows printer as the program
        # started; its port becomes one that writes a file.
        self.assertEqual(self.wine.run(["reg", "add", PRINTER_KEY + printing.QUEUE, "/v", "Port",
                                        "/t", "REG_SZ", "/d", self.port, "/f"]).returncode, 0,
                         f"the default printer's port is set to {self.port}")
        focus_main_window(self.session)
        self.press("alt+v")
        self.assert_soon(lambda: PINOUT_TITLE in window_titles(self.session),
                         "Alt+V opens the pinout window")

    def test_02_cancel_prints_nothing(self):
        completed_before = self.ask_for_file()
        self.press("Escape")
        self.assert_soon(lambda: SAVE_TITLE not in window_titles(self.session),
                         "Esc closes the save dialog")
        self.assert_nothing_more(completed_before, "Cancel")

    def test_03_file_named_after_the_deadline(self):
        completed_before = self.ask_for_file()
        # The user takes longer than the print server may.
        time.sleep(DEADLINE + 2)
        output = os.path.join(self.session.folder, "výtisk.ps")
        self.press("End", "shift+Home", "Delete")  # the name it suggests
        self.session.run("xdotool", "type", "--delay", "20", "Z:" + output.replace("/", "\\"))
        self.press("Return")
        self.assert_soon(lambda: SAVE_TITLE not in window_titles(self.session),
                         "Enter saves")
        self.assert_soon(lambda: os.path.exists(output) and os.path.getsize(output) > 0,
                         "the printer writes the file named", 30)
        self.assert_nothing_more(completed_before, "A file named after the deadline")
        with open(output, "rb") as written:
            document = written.read()
        self.assertTrue(document.startswith(b"%!PS"), "the file holds the printer's PostScript")
        self.assertIn(b"%%Pages: 1", document, "of one page")



class PrintToPromptingPort(PrintToFile):
    """The port of Windows' PDF and XPS printers."""
    port = "PORTPROMPT:"


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"))
    unittest.main(verbosity=2)
