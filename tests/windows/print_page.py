#!/usr/bin/python3
"""The page the Windows program prints under Wine, at several display
scales: read back from the PDF the private print server made, the pinout
window's picture is at the printable area's top-left, at its physical size
on screen (39.7 x 48.9 mm at every scale), and shows what the window shows,
the right way up.

Settings (CTest gives them): LEDOVAR_WINDOWS_PROGRAM, and the private print
server's, from cups_server.py run."""
import os
import unittest

from PIL import Image, ImageChops, ImageOps

from support import printing, screen
from support.scenario import PINOUT_TITLE, ProgramWalk, setting
from support.wine import Wine, require_windows_build
from support.xsession import focus_main_window, focus_window, window_id, window_titles

# The page is read at this resolution.
RENDERING_DPI = 300
# The queue's printable area starts 18 pt from the paper's left, 36 pt from
# its top.
PRINTABLE_TOP_LEFT = (6.35, 12.7)
# The window's client area, 150 x 185 pixels at 96 pixels per inch.
PHYSICAL_SIZE = (150 * 25.4 / 96, 185 * 25.4 / 96)
MM_TOLERANCE = 0.3
# The printed picture and the window are compared in cells of 3 x 3 of the
# design's pixels, each averaged: the printout is resampled twice, which
# shifts and blurs its lines by a fraction of a pixel.  A cell may differ by
# this much (0-255, any channel), and this share of the cells may differ
# more; a picture upside down or mirrored differs in some 30 %.
CELL = 3
CELL_TOLERANCE = 48
DIFFERING_AT_MOST = 0.03
DESIGN_WIDTH = 150


def print_button_cells():
    """Which cells "&Tisk" covers: the image printed shows it pressed, the
    window released once the job is sent."""
    forms = os.path.join(setting("LEDOVAR_FORMS"), "PinoutWindow.ui")
    left, top, right, bottom = next(box for _, name, box, _, _ in screen.form_controls(forms)
                                    if name == "printButton")
    return left // CELL, top // CELL, -(-right // CELL), -(-bottom // CELL)


def differing(printed, shown):
    """The share of cells, "&Tisk"'s left out, where the printed picture
    differs visibly from the window's pixels, both scaled to the design."""
    cells = [image.resize((DESIGN_WIDTH // CELL,
                           round(image.height * DESIGN_WIDTH / image.width) // CELL),
                          Image.Resampling.BOX) for image in (printed, shown)]
    width, rows = cells[0].width, min(cells[0].height, cells[1].height)
    difference = ImageChops.difference(*(cell.crop((0, 0, width, rows)) for cell in cells))
    difference = difference.convert("L")
    left, top, right, bottom = print_button_cells()
    bottom = min(bottom, rows)
    difference.paste(0, (left, top, right, bottom))
    counted = width * rows - (right - left) * max(0, bottom - top)
    return sum(difference.histogram()[CELL_TOLERANCE:]) / counted


class PrintedPage(ProgramWalk):
    session_options = {"prefix": "ledovar-wine-page-"}

    def print_once(self, log_pixels):
        """Prints from a program started at that display scale: the
        window's pixels, and the printed page at RENDERING_DPI."""
        wine = Wine(self.session, log_pixels=log_pixels)
        self.addCleanup(wine.stop)
        wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")], env=printing.client_env())
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the calculator starts", 60)
        focus_main_window(self.session)
        self.press("alt+v")
        window = self.assert_soon(lambda: window_id(self.session, PINOUT_TITLE),
                                  "Alt+V opens the pinout window")
        focus_window(self.session, PINOUT_TITLE)
        printing.remove_output()
        completed_before = printing.completed_jobs()
        self.press("alt+t")
        self.assert_soon(lambda: printing.completed_jobs() == completed_before + 1,
                         "Alt+T prints one job, and it completes", 60)
        shown = screen.screenshot(self.session, window)
        output = printing.output()
        self.assertEqual(printing.pages(output), 1, "the job printed exactly one page")
        folder = os.path.join(self.session.folder, f"page-{log_pixels}")
        os.makedirs(folder)
        printing.tool("pdftoppm", "-r", str(RENDERING_DPI), "-f", "1", "-l", "1", output,
                      os.path.join(folder, "page"))
        page = Image.open(os.path.join(folder, "page-1.ppm")).convert("RGB")
        wine.stop()
        return shown, page

    def test_page_at_each_scale(self):
        for scale, log_pixels in (("100 %", 96), ("125 %", 120), ("150 %", 144),
                                  ("200 %", 192)):
            with self.subTest(scale):
                shown, page = self.print_once(log_pixels)
                inked = ImageOps.invert(page).getbbox()
                self.assertTrue(inked, "something is printed")
                left, top, right, bottom = (edge * 25.4 / RENDERING_DPI for edge in inked)
                printed_at = (f"printed at {left:.2f}, {top:.2f} mm, "
                              f"{right - left:.2f} x {bottom - top:.2f} mm")
                self.assertTrue(abs(left - PRINTABLE_TOP_LEFT[0]) <= MM_TOLERANCE
                                and abs(top - PRINTABLE_TOP_LEFT[1]) <= MM_TOLERANCE,
                                "placed at the printable area's top-left corner: " + printed_at)
                self.assertTrue(abs(right - left - PHYSICAL_SIZE[0]) <= MM_TOLERANCE
                                and abs(bottom - top - PHYSICAL_SIZE[1]) <= MM_TOLERANCE,
                                "at its on-screen physical size, 39.7 x 48.9 mm: " + printed_at)
                printed = page.crop(inked)
                self.assertLessEqual(differing(printed, shown), DIFFERING_AT_MOST,
                                     "the page shows the window's own image, the right way up")
                self.doCleanups()


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"))
    unittest.main(verbosity=2)
