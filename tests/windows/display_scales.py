#!/usr/bin/python3
"""The Windows program under Wine at each display scale Windows offers, set
as Windows keeps it, by the resolution in the user's registry
(HKCU\\Control Panel\\Desktop, LogPixels) before the program starts: the
windows and message boxes the design times the scale, their captions whole,
the pinout buttons' shared column as at 100 %, the LED picture drawn from
its large source (support.scales).

Settings (CTest gives them): LEDOVAR_WINDOWS_PROGRAM (ledovar.exe in the
program folder), LEDOVAR_FORMS (the folder of the windows' .ui files),
LEDOVAR_PICTURES (the folder of the pictures)."""
import unittest

from support import scales
from support.scenario import setting
from support.wine import WINDOW_FONT, Wine, require_windows_build


class WineScales(scales.ScaleRun):
    window_font = WINDOW_FONT

    def start(self, session, dpi):
        self.wine = wine = Wine(session)
        answer = wine.run(["reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                           "/t", "REG_DWORD", "/d", str(dpi), "/f"])
        self.assertEqual(answer.returncode, 0, f"LogPixels set to {dpi}: {answer.stderr!r}")
        return wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")])

    def stop(self):
        if getattr(self, "wine", None):
            self.wine.stop()
            self.wine = None


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"))
    unittest.main(verbosity=2)
