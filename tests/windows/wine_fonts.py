#!/usr/bin/python3
"""The windows' font under Wine, at 125 and 150 % display scaling: in a
prefix with a "Microsoft Sans Serif" (Liberation Sans Narrow renamed, made
here with fonttools: Wine has none of its own) and in one without, where the
program takes its stand-in, Carlito.  Every caption, the quit question and a
tooltip must be drawn whole, Czech letters included, in the face the
program should have chosen, and drawn from its outlines at the scaled size:
Qt draws a raster face at a scale through the bitmap-to-path fallback, in
the raster face's own shapes.  The result line stays in Times New Roman,
whose stand-in under Wine is Liberation Serif.

Which face drew a text is read from its pixels: the text is set in each
face it could be in and compared with the screen, and the face whose
letters match best is the one that drew it.

At the same scales the windows open where they belong, by the frame the
user sees: the calculator centred on the screen, the pinout window's frame
at its designed place, 4, 179, both scaled.

Settings (CTest gives them): LEDOVAR_WINDOWS_PROGRAM (ledovar.exe in the
program folder), LEDOVAR_FORMS (the folder of the windows' .ui files) and
LEDOVAR_WINDOW_FRAME (window_frame.exe, where Windows has a window)."""
import os
import subprocess
import tempfile
import unittest

import numpy
from fontTools.ttLib import TTFont
from PIL import Image, ImageChops, ImageDraw, ImageFont

from support import screen
from support.scenario import PINOUT_TITLE, QUIT_QUESTION, setting
from support.wine import Wine, require_windows_build
from support.xsession import PrivateSession, focus_main_window, key, wait_for, window_id

DESIGNED_FACE = "Microsoft Sans Serif"
DESIGNED_PIXELS = 11
RESULT_PIXELS = 19
# The texts a Czech user reads in the windows' font outside the forms.
QUIT_TEXT = "Opravdu chcete ukončit program ?"
OK_TOOLTIP = "Stiskem tohoto tlačítka vypočítáte odpor rezistoru"
# Where the pointer rests on the calculator's OK button, near its bottom
# edge (161), so that the tooltip opens below the button.
OK_BUTTON = (228, 157)
OK_BUTTON_BOTTOM = 161
DEFAULT_RESULT = "Odpor rezistoru je -15.00 Ohmů."
RESULT_LINE = (8, 184, 457, 209)
# Xvfb's screen, all of it Wine's windows' (no taskbar), and the pinout
# window's frame's designed place, in pixels at 100 %.
SCREEN = (1024, 768)
PINOUT_FRAME = (4, 179)
# Each text is looked for this far around where the form puts it.
MARGIN = 6
# A text set in the right face matches its pixels at least this well
# (normalised correlation, word by word): Wine draws with FreeType, but its
# hinting and grey levels are not Pillow's.
GOOD_MATCH = 0.5
# Texts this long are told apart by their letters alone; shorter ones count
# towards the window's face only.
TOLD_APART = 10


def font_file(pattern):
    return subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True,
                          check=True).stdout


def faces():
    """Every face a text could be drawn in under this Wine: the program's
    own choices, Wine's, and what fontconfig gives for sans."""
    return {
        "Carlito": font_file("Carlito"),
        "Tahoma": "/usr/share/wine/fonts/tahoma.ttf",
        "Liberation Sans": font_file("Liberation Sans"),
        "Liberation Sans Narrow": font_file("Liberation Sans Narrow"),
        "DejaVu Sans": font_file("DejaVu Sans"),
        "DejaVu Serif": font_file("DejaVu Serif"),
        "Liberation Serif": font_file("Liberation Serif"),
    }


def make_stand_in(folder):
    """Liberation Sans Narrow under the designed face's name: a face the
    program would not take by any other name, with widths near the designed
    face's (Liberation Sans is too wide for the "mV" label at 125 %)."""
    font = TTFont(font_file("Liberation Sans Narrow"))
    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = DESIGNED_FACE
        elif record.nameID == 6:
            record.string = DESIGNED_FACE.replace(" ", "")
    path = os.path.join(folder, "micross.ttf")
    font.save(path)
    return path


def ink(image):
    """A greyscale image as ink: 0 for paper, up to 1 for black."""
    return 1.0 - numpy.asarray(image.convert("L"), dtype=float) / 255.0


def set_text(text, path, pixels, scale, size, hinted=True):
    """The text as Qt sets it at a display scale: laid out at the designed
    size, in whole pixels where it takes Windows' hinted advances (controls)
    or in fractions where it takes the face's design (tooltips), each letter
    then drawn from the outlines at `size` pixels where the layout, scaled,
    puts it."""
    layout = ImageFont.truetype(path, pixels)
    font = ImageFont.truetype(path, size)
    advances = [(round(layout.getlength(letter)) if hinted else layout.getlength(letter)) * scale
                for letter in text]
    canvas = Image.new("L", (int(sum(advances)) + 2 * size, size * 2), 255)
    draw = ImageDraw.Draw(canvas)
    x = size
    for letter, advance in zip(text, advances):
        draw.text((round(x), size // 2), letter, font=font, fill=0)
        x += advance
    found = canvas.point(lambda value: 255 - value).getbbox()
    return ink(canvas.crop(found)) if found else None


def match(region, template):
    """How well the template matches the region at its best place:
    normalised correlation of ink, 1 for the same pixels."""
    if template is None or template.shape[0] > region.shape[0] or \
            template.shape[1] > region.shape[1]:
        return 0.0
    windows = numpy.lib.stride_tricks.sliding_window_view(region, template.shape)
    centred = template - template.mean()
    shifted = windows - windows.mean(axis=(2, 3), keepdims=True)
    numerator = (shifted * centred).sum(axis=(2, 3))
    denominator = numpy.sqrt((shifted ** 2).sum(axis=(2, 3)) * (centred ** 2).sum()) + 1e-9
    return float((numerator / denominator).max())


def drawn_in(region, text, candidates, pixels, scale):
    """The face whose setting of the text matches the region best, at the
    scaled size (rounded either way) and either layout, and how well."""
    scores = {}
    scaled = pixels * scale
    words = [word for word in text.split() if len(word) > 1 or word.isalnum()]
    for face, path in candidates.items():
        scores[face] = max(
            sum(match(region, set_text(word, path, pixels, scale, size, hinted))
                for word in words) / len(words)
            for size in {int(scaled), round(scaled), int(scaled) + 1} for hinted in (True, False))
    best = max(scores, key=scores.get)
    return best, scores[best], scores


class FontsAtScale(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="ledovar-fonts-")
        cls.addClassCleanup(cls.folder.cleanup)
        cls.stand_in = make_stand_in(cls.folder.name)
        cls.controls = screen.form_controls(os.path.join(setting("LEDOVAR_FORMS"),
                                                         "CalculatorWindow.ui"))

    def read_faces(self, image, boxes, candidates, face, scale, pixels):
        """For each (name, text, box) the face that drew it, with the
        scores, whether it is shown whole (its ink at least as wide as the
        text set in `face`, give or take the rounding of its letters'
        advances), and the text."""
        found = {}
        expected = candidates[face]
        for name, text, box in boxes:
            left, top, right, bottom = (round(edge * scale) for edge in box)
            region = ink(image.crop((max(0, left - MARGIN), max(0, top - MARGIN),
                                     min(image.width, right + MARGIN),
                                     min(image.height, bottom + MARGIN))))
            shown = screen.ink_box(image, (left, top, right, bottom))
            width = set_text(text, expected, pixels, scale, round(pixels * scale)).shape[1]
            # Cut off at its control's edge, it is narrower; a wider face is
            # told by its letters.
            whole = shown and shown[2] - shown[0] >= width - (2 + len(text) / 4) * scale
            found[name] = (*drawn_in(region, text, candidates, pixels, scale), whole, text)
        return found

    def assert_drawn_in(self, found, face, what):
        wrong = [f"{name}: {best} ({score:.2f}; {face} {scores[face]:.2f}), whole: {whole}"
                 for name, (best, score, scores, whole, text) in found.items()
                 if not whole or len(text) >= TOLD_APART and
                 (best != face or scores[face] < GOOD_MATCH)]
        self.assertEqual(wrong, [], f"{what} drawn whole in {face}")
        total = {other: sum(scores[other] for _, _, scores, _, _ in found.values())
                 for other in next(iter(found.values()))[2]}
        self.assertEqual(max(total, key=total.get), face, f"{what} drawn in {face}: {total}")

    def check(self, designed_installed, log_pixels):
        scale = log_pixels / 96
        candidates = faces()
        if designed_installed:  # the same outlines under another name
            del candidates["Liberation Sans Narrow"]
            candidates[DESIGNED_FACE] = self.stand_in
        face = DESIGNED_FACE if designed_installed else "Carlito"
        with PrivateSession(prefix="ledovar-fonts-") as session:
            wine = Wine(session, log_pixels=log_pixels)
            try:
                if designed_installed:
                    wine.add_font(self.stand_in, DESIGNED_FACE)
                wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")])
                window = wait_for(lambda: window_id(session, "Ledovar"), 60)
                self.assertTrue(window, "the calculator is shown")
                image = screen.settled_screenshot(session, window)
                self.assertEqual(image.size, (round(457 * scale), round(265 * scale)),
                                 f"the calculator's client area at {log_pixels} pixels per inch")

                # The one-line captions in the windows' own font: options and
                # labels, the focused option's frame and the bold ones aside.
                captions = [(name, text.replace("&", ""),
                             box if kind == "QLabel" else (box[0] + screen.INDICATOR, *box[1:]))
                            for kind, name, box, text, wraps in self.controls
                            if kind in screen.CAPTIONED and text and not wraps
                            and name not in ("battery1500Option", "resultCaption")]
                self.assert_drawn_in(self.read_faces(image, captions, candidates, face, scale,
                                                     DESIGNED_PIXELS), face, "every caption")

                focus_main_window(session)
                key(session, "Return")
                result = [("resultLine", DEFAULT_RESULT, RESULT_LINE)]
                serif = {name: candidates[name] for name in
                         ("Liberation Serif", "DejaVu Serif", face)}
                serif["Liberation Serif"] = font_file("Liberation Serif:bold")
                wait_for(lambda: screen.ink_box(screen.settled_screenshot(session, window),
                                                tuple(round(edge * scale) for edge in RESULT_LINE)))
                self.assert_drawn_in(self.read_faces(screen.settled_screenshot(session, window),
                                                     result, serif, "Liberation Serif", scale,
                                                     RESULT_PIXELS),
                                     "Liberation Serif", "the result line, with ř and ů,")

                self.check_places(session, wine, scale)
                self.check_tooltip(session, window, candidates, scale, face)
                self.check_quit_question(session, candidates, scale, face)
            finally:
                wine.stop()

    def check_places(self, session, wine, scale):
        """Positions are kept in pixels at 100 %: a scaled one is off by
        less than a pixel at 100 %, and so is a centre."""
        helper = setting("LEDOVAR_WINDOW_FRAME")
        (left, top, right, bottom), _ = wine.window_frame(helper, "Ledovar")
        self.assertTrue(all(abs(low + high - size) <= 2 * scale for low, high, size in
                            ((left, right, SCREEN[0]), (top, bottom, SCREEN[1]))),
                        f"the calculator's frame is centred: {left}, {top} to {right}, {bottom}")
        focus_main_window(session)
        key(session, "alt+v")
        self.assertTrue(wait_for(lambda: window_id(session, PINOUT_TITLE)),
                        "Alt+V opens the pinout window")
        (left, top, _, _), _ = wine.window_frame(helper, "LED diody")
        self.assertTrue(all(abs(shown - place * scale) < scale for shown, place in
                            zip((left, top), PINOUT_FRAME)),
                        f"the pinout window's frame opens at its designed place: {left}, {top}")
        key(session, "Return")  # its focused OK hides it
        self.assertTrue(wait_for(lambda: not window_id(session, PINOUT_TITLE)),
                        "Enter hides the pinout window")
        focus_main_window(session)

    def check_tooltip(self, session, window, candidates, scale, face):
        """The OK button's tooltip, read from the screen (it is a window of
        its own) below the button, once it has come up and been drawn: it
        stays only a few seconds."""
        origin = session.run("xdotool", "getwindowgeometry", window).split()[3]
        x, y = (int(value) for value in origin.split(","))
        pointer = (x + round(OK_BUTTON[0] * scale), y + round(OK_BUTTON[1] * scale))
        top = y + round(OK_BUTTON_BOTTOM * scale) + 2
        box = (pointer[0] - 40, top, pointer[0] + round(400 * scale), top + round(40 * scale))
        session.run("xdotool", "mousemove", str(pointer[0] - 20), str(pointer[1]))
        before = screen.screenshot(session, "root").crop(box)
        session.run("xdotool", "mousemove", *map(str, pointer))
        shots = []

        def drawn():
            shots.append(screen.screenshot(session, "root").crop(box))
            return len(shots) > 1 and shots[-1].tobytes() != before.tobytes() and \
                shots[-1].tobytes() == shots[-2].tobytes() and shots[-1]

        shown = wait_for(drawn, 5)
        self.assertTrue(shown, "the OK button's tooltip comes up below it")
        # Only what the tooltip covers: the result line beneath holds words of
        # its text.
        tooltip = shown.crop(ImageChops.difference(shown, before).getbbox())
        found = drawn_in(ink(tooltip), OK_TOOLTIP, candidates, DESIGNED_PIXELS, scale)
        self.assertTrue(found[0] == face and found[1] >= GOOD_MATCH,
                        f"the OK button's tooltip is drawn whole in {face}: {found}")

    def read_faces_at(self, image, box, text, candidates, scale):
        return drawn_in(ink(image.crop(box)), text, candidates, DESIGNED_PIXELS, scale)

    def check_quit_question(self, session, candidates, scale, face):
        focus_main_window(session)
        key(session, "Escape")
        box = wait_for(lambda: window_id(session, QUIT_QUESTION))
        self.assertTrue(box, "Esc asks the quit question")
        image = screen.settled_screenshot(session, box)
        found = self.read_faces_at(image, (0, 0, image.width, image.height), QUIT_TEXT,
                                   candidates, scale)
        self.assertTrue(found[0] == face and found[1] >= GOOD_MATCH,
                        f"the quit question is drawn whole in {face}: {found}")

    def test_designed_face_installed(self):
        for log_pixels in (120, 144):
            with self.subTest(log_pixels=log_pixels):
                self.check(True, log_pixels)

    def test_designed_face_missing(self):
        for log_pixels in (120, 144):
            with self.subTest(log_pixels=log_pixels):
                self.check(False, log_pixels)


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"))
    unittest.main(verbosity=2)
