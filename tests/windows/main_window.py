#!/usr/bin/python3
"""The calculator under Wine as the main window it is, made without Qt's
graphics-card check: shown with no Direct3D call, in the frame Windows gives
a main window (Wine's X window reads it back: a normal window with a
taskbar entry, minimise and close but no maximise, and the icon), and a
Qt::Window to Qt, which gives it the -qwindowtitle of Qt's options.

Settings (CTest gives them): LEDOVAR_WINDOWS_PROGRAM (ledovar.exe in the
program folder)."""
import os
import unittest

from support.scenario import ProgramWalk, setting
from support.wine import Wine, require_windows_build
from support.xsession import wait_for, window_id

# _MOTIF_WM_HINTS functions, from Wine's window styles.
MINIMISE, MAXIMISE, CLOSE = 0x08, 0x10, 0x20


class MainWindow(ProgramWalk):
    session_options = {"prefix": "ledovar-wine-main-window-"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine = Wine(cls.session)
        cls.addClassCleanup(cls.wine.stop)
        cls.trace = os.path.join(cls.session.folder, "d3d9-trace.txt")
        with open(cls.trace, "wb") as trace:
            cls.program = cls.wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")],
                                         env={"WINEDEBUG": "trace+d3d9"}, stderr=trace)

    def window_property(self, window, name):
        return self.session.run("xprop", "-id", window, name).split("=", 1)[-1].strip()

    def test_01_frame(self):
        window = self.assert_soon(lambda: window_id(self.session, "Ledovar"),
                                  "the calculator window, titled Ledovar, is shown", 60)
        self.assertEqual(self.window_property(window, "_NET_WM_WINDOW_TYPE"),
                         "_NET_WM_WINDOW_TYPE_NORMAL", "a normal window, not a dialog's")
        self.assertNotIn("SKIP_TASKBAR", self.window_property(window, "_NET_WM_STATE"),
                         "with a taskbar entry")
        self.assertIn("not found", self.session.run("xprop", "-id", window, "WM_TRANSIENT_FOR"),
                      "owned by no other window")
        hints = self.window_property(window, "_MOTIF_WM_HINTS").split(", ")
        functions = int(hints[1], 16)
        self.assertEqual(functions & (MINIMISE | MAXIMISE | CLOSE), MINIMISE | CLOSE,
                         f"minimise and close, no maximise: {hints}")
        self.assertIn("Icon (32 x 32)", self.session.run("xprop", "-id", window, "_NET_WM_ICON"),
                      "with its icon for the title bar")

    def test_02_no_graphics_card_check(self):
        self.session.end(self.program)
        with open(self.trace, encoding="utf-8", errors="replace") as trace:
            calls = [line for line in trace if "Direct3DCreate9" in line]
        self.assertEqual(calls, [], "the program never starts Direct3D")

    def test_03_qt_window_options(self):
        program = self.wine.start([setting("LEDOVAR_WINDOWS_PROGRAM"), "-qwindowtitle", "Zkouška"])
        self.addCleanup(lambda: program.poll() is None and self.session.end(program))
        self.assertTrue(wait_for(lambda: window_id(self.session, "Zkouška"), 60),
                        "-qwindowtitle titles the calculator, Qt's first Qt::Window")


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"))
    unittest.main(verbosity=2)
