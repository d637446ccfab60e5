#!/usr/bin/python3
"""Ledovar on a real X server, driven with real keys and read back through the
accessibility bus.  Starts its own Xvfb and session bus, gives every process a
private environment and temporary folders, and ends each by its PID.

Settings (CTest gives them): LEDOVAR_PROGRAM, LEDOVAR_LED_PICTURE (the
program's own LED picture), LEDOVAR_PROGRAM_LOCALE (NAME=VALUE settings of
the locale the program runs in, separated by spaces), and the private print
server's, from cups_server.py run."""
import os
import re
import subprocess
import unittest

from PIL import Image, ImageOps

from support import atspi, printing
from support.scenario import (DEFAULTS, PINOUT_TITLE, ProgramWalk, QuitWalk, accessible_env,
                              program, setting)
from support.xsession import focus_main_window, focus_window, wait_for, window_id, window_titles

PROGRAM_LOCALE = dict(item.split("=", 1) for item in setting("LEDOVAR_PROGRAM_LOCALE").split())
PINOUT_PLACE = (4, 179, 150, 185)


def window_geometry(session, title):
    """Position and size of the visible window with this exact title."""
    window = window_id(session, title)
    out = session.run("xdotool", "getwindowgeometry", window) if window else ""
    match = re.search(r"Position: (\d+),(\d+).*Geometry: (\d+)x(\d+)", out, re.S)
    return tuple(map(int, match.groups())) if match else None


class EndToEnd(QuitWalk, ProgramWalk):
    session_options = {"accessibility": True, "prefix": "ledovar-e2e-"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app_env = accessible_env(cls.session.env, **printing.client_env(), **PROGRAM_LOCALE)
        cls.program = cls.session.start([program()], env=cls.app_env)

    def test_01_main_window_title(self):
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the main window's X title is Ledovar")

    def test_02_locale_in_effect(self):
        """The locale the running program works in: its environment as /proc
        shows it, the categories the C library makes of that environment (it
        falls back to "C" without a word for a locale that is not installed),
        and the locale data the program itself has mapped."""
        with open(f"/proc/{self.program.pid}/environ", "rb") as environ:
            env = dict(item.decode().split("=", 1) for item in environ.read().split(b"\0") if item)
        self.assertTrue(all(env.get(name) == value for name, value in PROGRAM_LOCALE.items()),
                        f"the program's environment holds {PROGRAM_LOCALE}")
        probe = subprocess.run(
            ["/usr/bin/python3", "-c", "import locale; locale.setlocale(locale.LC_ALL, '');"
             "print(locale.setlocale(locale.LC_CTYPE), locale.setlocale(locale.LC_NUMERIC))"],
            env=env, capture_output=True, text=True)
        expected = {"LC_CTYPE": self.app_env["LANG"], "LC_NUMERIC": self.app_env["LANG"]}
        expected.update({name: value for name, value in PROGRAM_LOCALE.items() if name in expected})
        if "LC_ALL" in PROGRAM_LOCALE:
            expected = dict.fromkeys(expected, PROGRAM_LOCALE["LC_ALL"])
        self.assertEqual(probe.stdout.split(), [expected["LC_CTYPE"], expected["LC_NUMERIC"]],
                         "the C library sets up LC_CTYPE and LC_NUMERIC from it "
                         + probe.stderr.strip())
        with open(f"/proc/{self.program.pid}/maps") as maps:
            mapped = {line.split()[-1] for line in maps if " /usr/lib/locale/" in line}
        if set(expected.values()) == {"C"}:
            # Qt 6.8 gives a "C" character type its UTF-8 variant, C.utf8.
            self.assertTrue(all(path.startswith("/usr/lib/locale/C.utf8/") for path in mapped),
                            f"the program in the C locale has no other locale's data: {mapped}")
        else:
            self.assertTrue(mapped, "the program has its locale's data mapped")

    def test_03_enter_after_start_calculates(self):
        focus_main_window(self.session)
        self.press("Return")
        self.assert_soon(lambda: DEFAULTS in atspi.all_names(self.session),
                         "Enter after start shows the defaults' sentence, read through AT-SPI")
        names = atspi.all_names(self.session)
        self.assertIn("Jiné napětí baterie", names, "the custom fields have accessible names")
        self.assertIn("Jiný proud LED diodou", names, "the custom fields have accessible names")

    def open_and_close(self, access_key, title):
        self.press(access_key)
        self.assert_soon(lambda: title in window_titles(self.session),
                         f"{access_key} opens a window titled {title}")
        self.press("Return")
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         f"Enter closes {title}")
        focus_main_window(self.session)

    def test_04_help(self):
        self.open_and_close("alt+n", "Nápověda")

    def test_05_about(self):
        self.open_and_close("alt+o", "O autorovi")

    def test_06_pinout_window_in_its_place(self):
        self.press("alt+v")
        self.assertEqual(wait_for(lambda: window_geometry(self.session, PINOUT_TITLE)),
                         PINOUT_PLACE, "Alt+V shows the pinout window, 150 x 185 at 4, 179")

    def test_07_printing_a_covered_window(self):
        # Another program's window over part of it.
        cover = self.session.start(["xmessage", "-geometry", "+30+220", "ZAKRYTO " * 3],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.session.end, cover)
        self.assert_soon(lambda: self.session.run("xdotool", "search", "--onlyvisible", "--name",
                                                  "^xmessage$"), "a window covers it")
        focus_window(self.session, PINOUT_TITLE)
        printing.remove_output()
        completed_before = printing.completed_jobs()
        self.press("alt+t")
        self.assert_soon(lambda: printing.completed_jobs() == completed_before + 1,
                         "Alt+T prints one job, and it completes", 30)
        self.assertEqual(printing.tool("lpstat", "-o"), "", "no job is left waiting")

    def test_08_printed_page(self):
        """One page on the queue's default paper (letter, printable area from
        18 pt left and 36 pt top) with the pinout window at its on-screen size."""
        output, folder = printing.output(), self.session.folder
        self.assertEqual(printing.pages(output), 1, "the job printed exactly one page")
        self.assertIn("612 x 792 pts (letter)", printing.tool("pdfinfo", output),
                      "on the queue's default paper")
        images = printing.images(output)
        self.assertTrue(len(images) == 1 and images[0][3:5] == ["150", "185"]
                        and images[0][12:14] == ["96", "96"],
                        f"one image of the window's 150 x 185 pixels, at 96 pixels per inch: "
                        f"{images}")

        dpi = 300
        printing.tool("pdftoppm", "-r", str(dpi), output, os.path.join(folder, "page"))
        page = Image.open(os.path.join(folder, "page-1.ppm")).convert("RGB")
        inked = ImageOps.invert(page).getbbox() or (0, 0, 0, 0)  # what is not white
        mm = 25.4 / dpi
        left, top, right, bottom = (edge * mm for edge in inked)
        printed_at = f"printed at {left:.2f}, {top:.2f} mm, {right - left:.2f} x {bottom - top:.2f} mm"
        self.assertTrue(abs(left - 6.35) <= 0.3 and abs(top - 12.7) <= 0.3,
                        "placed at the printable area's top-left corner: " + printed_at)
        self.assertTrue(abs(right - left - 39.69) <= 0.3 and abs(bottom - top - 48.95) <= 0.3,
                        "at its on-screen physical size, 39.7 x 48.9 mm: " + printed_at)

        printing.tool("pdfimages", output, os.path.join(folder, "image"))
        printed = Image.open(os.path.join(folder, "image-000.ppm")).convert("RGB")
        picture = Image.open(setting("LEDOVAR_LED_PICTURE")).convert("RGB")
        self.assertEqual(printed.crop((0, 0, *picture.size)).tobytes(), picture.tobytes(),
                         "the window's own LED picture, not what covered it on the screen")
        beneath = printed.crop((0, picture.height, printed.width, printed.height))
        self.assertIsNotNone(ImageOps.invert(beneath).getbbox(), "with the buttons beneath it")

    def test_09_pinout_window_hides_and_comes_back(self):
        self.press("alt+o")
        self.assert_soon(lambda: PINOUT_TITLE not in window_titles(self.session),
                         "Alt+O hides the pinout window")
        focus_main_window(self.session)
        self.press("alt+v")
        self.assertEqual(wait_for(lambda: window_geometry(self.session, PINOUT_TITLE)),
                         PINOUT_PLACE, "it comes back in its place")
        focus_window(self.session, PINOUT_TITLE)
        self.press("Return")  # presses the focused OK
        self.assert_soon(lambda: PINOUT_TITLE not in window_titles(self.session),
                         "Enter on the focused OK hides it")
        focus_main_window(self.session)

    def test_10_error_box(self):
        # Custom voltage checked and empty.
        self.press("Down", "Down", "Down")
        self.press("Return")
        self.assert_soon(lambda: "'' is not a valid integer value." in atspi.all_names(self.session),
                         "the error box shows the message with a full stop")
        self.assertEqual(sorted(window_titles(self.session)), ["Ledovar", "Ledovar"],
                         "the error box is titled Ledovar")
        self.press("Return")
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"], "Enter closes the box")
        focus_main_window(self.session)
        self.assertIn(DEFAULTS, atspi.all_names(self.session), "the result line kept its sentence")

    def test_11_pasted_line_break(self):
        """A number copied with its line break, as from a spreadsheet's cell
        or a terminal, pasted through the X clipboard into the custom field."""
        self.press("Tab")  # from the checked "Jiné:" into its field
        for copied, sentence in (("3000\n", "Odpor rezistoru je 135.00 Ohmů."),
                                 ("4500\r\n", "Odpor rezistoru je 285.00 Ohmů.")):
            path = os.path.join(self.session.folder, "copied")
            with open(path, "w", encoding="utf-8", newline="") as text:
                text.write(copied)
            # xclip holds the clipboard until the next one takes it over.
            self.session.start(["xclip", "-selection", "clipboard", "-quiet", "-i", path])
            self.press("ctrl+a", "ctrl+v", "Return")
            self.assert_soon(lambda: sentence in atspi.all_names(self.session),
                             f"a pasted {copied!r} calculates with its first line")
            self.assertEqual(window_titles(self.session), ["Ledovar"], "and no error box")


if __name__ == "__main__":
    unittest.main(verbosity=2)
