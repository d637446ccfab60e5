#!/usr/bin/python3
"""The program on X11 at each display scale GNOME and KDE offer, set as they
set it, by the resolution in the X server's resources (Xft.dpi) that Qt
reads when it starts: the windows and message boxes the design times the
scale, their captions whole, the pinout buttons' shared column as at 100 %,
the LED picture drawn from its large source (support.scales).

Settings (CTest gives them): LEDOVAR_PROGRAM, LEDOVAR_FORMS (the folder of
the windows' .ui files), LEDOVAR_PICTURES (the folder of the pictures)."""
import subprocess
import unittest

from support import scales
from support.scenario import program


class X11Scales(scales.ScaleRun):
    def start(self, session, dpi):
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, env=session.env,
                       check=True)
        return session.start([program()], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    unittest.main(verbosity=2)
