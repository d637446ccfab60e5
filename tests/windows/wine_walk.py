#!/usr/bin/python3
"""The Windows program under Wine on a private Xvfb, driven with real keys
and read back from its pixels: every caption whole, the results read by OCR,
the error box, the pinout window printing on the private print server
(Wine hands Windows print jobs to CUPS), help, about and the quit question.

Settings (CTest gives them): LEDOVAR_WINDOWS_PROGRAM (ledovar.exe in the
program folder), LEDOVAR_FORMS (the folder of the windows' .ui files),
LEDOVAR_PROGRAM_ICON and LEDOVAR_WINDOW_ICON (the pictures),
LEDOVAR_WINDOW_FRAME (window_frame.exe, where Windows has a window), and
the private print server's, from cups_server.py run."""
import os
import unittest

from PIL import Image

from support import printing, screen
from support.scenario import DEFAULTS, PINOUT_TITLE, ProgramWalk, QuitWalk, setting
from support.wine import WINDOW_FONT, Wine, require_windows_build
from support.xsession import focus_main_window, focus_window, wait_for, window_id, window_titles

# Where the result line is in the calculator's client area.
RESULT_LINE = (8, 184, 457, 209)
# Xvfb's screen, which Wine's windows have all of (no taskbar).
SCREEN = (1024, 768)
# The pinout window's frame: its designed place.
PINOUT_FRAME = (4, 179)
# Its two buttons share column 75 (OK is 0 to 75, Tisk 75 to 149); the
# straight part of their borders, clear of the rounded corners.
SHARED_COLUMN, OK_LEFT, TISK_RIGHT = 75, 0, 149
BORDER_ROWS = range(156, 181)


def form(name):
    return screen.form_controls(os.path.join(setting("LEDOVAR_FORMS"), name + ".ui"))


class WineWalk(QuitWalk, ProgramWalk):
    session_options = {"prefix": "ledovar-wine-"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine = Wine(cls.session)
        cls.addClassCleanup(cls.wine.stop)
        cls.program = cls.wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")],
                                     env=printing.client_env())

    def shot(self, title):
        window = wait_for(lambda: window_id(self.session, title))
        self.assertTrue(window, f"a window titled {title} is shown")
        image = screen.settled_screenshot(self.session, window)
        self.assertTrue(image, f"{title} is drawn")
        return image

    def assert_whole(self, title, form_name, focused=None):
        image = self.shot(title)
        self.assertEqual(screen.cut_captions(image, form(form_name), *WINDOW_FONT, focused), [],
                         f"every text of {title} is shown whole")

    def frame(self, title_part):
        """The frame of the window whose title holds `title_part`, where
        Windows has it (left, top, right, bottom)."""
        found = self.wine.window_frame(setting("LEDOVAR_WINDOW_FRAME"), title_part)
        self.assertTrue(found, f"a window titled ...{title_part}... is shown")
        return list(found[0])

    def assert_centred(self, title_part):
        left, top, right, bottom = self.frame(title_part)
        # An odd pixel left over goes to the right and the bottom.
        self.assertTrue(all(size - 1 <= low + high <= size for low, high, size in
                            ((left, right, SCREEN[0]), (top, bottom, SCREEN[1]))),
                        f"the frame of ...{title_part}... is centred on the screen: "
                        f"{left}, {top} to {right}, {bottom}")

    def assert_border_shared(self, focused, own_border):
        """The focused button's border is drawn whole: in the column the two
        buttons share, it is as at its other edge."""
        def column(image, x):
            return [image.getpixel((x, y)) for y in BORDER_ROWS]

        shown = wait_for(lambda: (lambda image: image if column(image, SHARED_COLUMN) == column(
            image, own_border) else None)(self.shot(PINOUT_TITLE)))
        self.assertTrue(shown, f"the focused {focused}'s border is whole where it meets the other")

    def result(self):
        return screen.plain(screen.read_text(self.shot("Ledovar"), RESULT_LINE))

    def assert_result(self, sentence, how):
        read = wait_for(lambda: (lambda text: text if text == screen.plain(sentence) else None)(
            self.result()), 10)
        self.assertTrue(read, f"{how} shows {sentence!r} (read: {self.result()!r})")

    def test_01_main_window(self):
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the calculator window, titled Ledovar, is the only one", 60)
        self.assert_whole("Ledovar", "CalculatorWindow", focused="battery1500Option")
        self.assert_centred("Ledovar")

    def test_01_main_window_icons(self):
        """Windows shows the big icon in the taskbar and Alt+Tab, the small
        one in the title bar."""
        icons = screen.window_icons(self.session, window_id(self.session, "Ledovar"))
        program, own = (Image.open(setting(name)) for name in
                        ("LEDOVAR_PROGRAM_ICON", "LEDOVAR_WINDOW_ICON"))
        self.assertEqual(sorted(icons), [(16, 16), (32, 32)], "a big and a small icon")
        for size, meant, other, role in (((32, 32), program, own, "big: the program's"),
                                         ((16, 16), own, program, "small: the window's own")):
            near, far = (screen.difference(icons[size], image) for image in (meant, other))
            self.assertLess(near, far / 2, f"the {role} icon ({near:.0f} against {far:.0f})")

    def test_02_results(self):
        """The first Enter calculates the defaults; a preset, then a custom
        voltage typed into its field (the same keys as on Linux)."""
        focus_main_window(self.session)
        for keys, sentence, how in (
                (["Return"], DEFAULTS, "Enter after start"),
                (["Down", "Return"], "Odpor rezistoru je 135.00 Ohmů.", "the 3000 mV preset"),
                (["Down", "Down", "Tab", "4", "5", "0", "0", "Return"],
                 "Odpor rezistoru je 285.00 Ohmů.", "a custom 4500 mV")):
            self.press(*keys)
            self.assert_result(sentence, how)

    def test_03_error_box(self):
        self.press("ctrl+a", "BackSpace", "Return")
        self.assert_soon(lambda: sorted(window_titles(self.session)) == ["Ledovar", "Ledovar"],
                         "an empty custom field brings the error box, titled Ledovar")
        self.press("Return")
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"], "Enter closes it")
        focus_main_window(self.session)
        self.assertEqual(self.result(), screen.plain("Odpor rezistoru je 285.00 Ohmů."),
                         "the result line kept its sentence")

    def open_and_close(self, access_key, title, form_name, title_part):
        self.press(access_key)
        self.assert_soon(lambda: title in window_titles(self.session),
                         f"{access_key} opens a window titled {title}")
        self.assert_whole(title, form_name)
        self.assert_centred(title_part)
        self.press("Return")
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         f"Enter closes {title}")
        focus_main_window(self.session)

    def test_04_help(self):
        self.open_and_close("alt+n", "Nápověda", "HelpWindow", "pov")

    def test_05_about(self):
        self.open_and_close("alt+o", "O autorovi", "AboutWindow", "autorovi")

    def test_06_pinout_window_prints(self):
        self.press("alt+v")
        self.assert_soon(lambda: PINOUT_TITLE in window_titles(self.session),
                         "Alt+V opens the pinout window")
        self.assert_whole(PINOUT_TITLE, "PinoutWindow")
        self.assertEqual(self.frame("LED diody")[:2], list(PINOUT_FRAME),
                         "the pinout window's frame opens at its designed place")
        focus_window(self.session, PINOUT_TITLE)
        self.assert_border_shared("&OK", OK_LEFT)
        self.press("Tab")
        self.assert_border_shared("&Tisk", TISK_RIGHT)
        self.press("shift+Tab")
        self.assert_border_shared("&OK", OK_LEFT)
        focus_window(self.session, PINOUT_TITLE)
        printing.remove_output()
        completed_before = printing.completed_jobs()
        self.press("alt+t")
        self.assert_soon(lambda: printing.completed_jobs() == completed_before + 1,
                         "Alt+T prints one job on the default queue, and it completes", 60)
        output = printing.output()
        self.assertEqual(printing.pages(output), 1, "the job printed exactly one page")
        self.assertIn("612 x 792 pts (letter)", printing.tool("pdfinfo", output),
                      "on the queue's default paper")
        # The queue's printable area starts 18 pt from the left, 36 pt from
        # the top; the window is 150 x 185 pixels at 96 pixels per inch.
        left, top, right, bottom = printing.inked_millimetres(output, self.session.folder)
        printed_at = f"printed at {left:.2f}, {top:.2f} mm, {right - left:.2f} x {bottom - top:.2f} mm"
        self.assertTrue(abs(left - 6.35) <= 0.3 and abs(top - 12.7) <= 0.3,
                        "placed at the printable area's top-left corner: " + printed_at)
        self.assertTrue(abs(right - left - 39.69) <= 0.3 and abs(bottom - top - 48.95) <= 0.3,
                        "at its on-screen physical size, 39.7 x 48.9 mm: " + printed_at)
        self.press("Return")  # the focused OK hides it
        self.assert_soon(lambda: PINOUT_TITLE not in window_titles(self.session),
                         "Enter on the focused OK hides it")
        focus_main_window(self.session)


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"))
    unittest.main(verbosity=2)
