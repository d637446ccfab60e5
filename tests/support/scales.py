"""The program's windows at every display scale, read from their pixels:
the scales a desktop offers, their sizes against the design, the two pinout
buttons' shared column against its drawing at 100 %, and where a picture was
drawn from.  Used by the runs on X11 and under Wine, which set the scale as
each system does before the program starts."""
import os
import unittest
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageChops, ImageStat

from support import screen
from support.scenario import setting
from support.xsession import (PrivateSession, focus_main_window, focus_window, key,
                              visible_windows, wait_for, window_id)

# The scales Windows offers in its display settings, and GNOME and KDE on X11.
PERCENTS = (100, 125, 150, 175, 200)
# What both systems call 100 %: the design's resolution.
DESIGN_DPI = 96
# The screen, in pixels at 100 %: at a larger scale it has as many more, as
# a screen set to that scale has, so that every window fits on it.
SCREEN = (1024, 768)

# The message boxes opened in each run, with a part of their text that OCR
# reads whole (not the error box's apostrophes, nor the word after them,
# which it runs together).
MESSAGES = {"quit question": "Opravdu chcete ukončit program ?",
            "error box": "not a valid integer value."}

# The windows opened in each run: the key that opens each from the
# calculator, its title and its form.
WINDOWS = (("alt+v", "Vývody LED diody", "PinoutWindow"),
           ("alt+n", "Nápověda", "HelpWindow"),
           ("alt+o", "O autorovi", "AboutWindow"))

# The pinout window's buttons share their design's column 75: "&OK" spans
# 0 to 75, "&Tisk" starts at 75.  Looked at from the last column of "&OK"'s
# inside to the first of "&Tisk"'s, along rows clear of their captions,
# glyphs and focus frames.
SHARED_COLUMN_SPAN = (74, 77)
SHARED_COLUMN_ROWS = (156, 160, 164, 178)
# How far a pixel may lie from any mix of the two colours drawn at 100 % in
# the design columns it covers (a part of each, as a scaled line is drawn).
MIX_TOLERANCE = 12


def dpi(percent):
    return DESIGN_DPI * percent // 100


def form_size(path):
    """A Designer form's own width and height: the window's client area."""
    rect = ElementTree.parse(path).getroot().find("widget/property[@name='geometry']/rect")
    return int(rect.find("width").text), int(rect.find("height").text)


def scaled_size(size, scale):
    """A size of the design at a display scale, in whole pixels as the
    system rounds it."""
    return tuple(int(length * scale + 0.5) for length in size)


def size_faults(name, shown, expected, slack=0):
    """What is wrong with a window's size: more than `slack` pixels off."""
    if all(abs(a - b) <= slack for a, b in zip(shown, expected)):
        return []
    return [f"{name} is {shown[0]} x {shown[1]} pixels, not {expected[0]} x {expected[1]}"]


def _distance_from_mix(colour, first, second):
    """How far a colour lies from the nearest mix of two others."""
    direction = [b - a for a, b in zip(first, second)]
    offset = [c - a for a, c in zip(first, colour)]
    length = sum(d * d for d in direction)
    part = 0 if length == 0 else min(1, max(0, sum(o * d for o, d in zip(offset, direction)) / length))
    return sum((o - part * d) ** 2 for o, d in zip(offset, direction)) ** 0.5


def shared_column_faults(at_design, scaled, scale):
    """Where the pinout window at `scale` (`scaled`, its client area) does not
    draw the buttons' shared column as `at_design`, the window at 100 %,
    does.  Each pixel of the span must be a mix of the colours two
    neighbouring design columns have at 100 %, among those it covers or
    touches: a line drawn as thin as at 100 % leaves a pixel of the ground
    beside it.  A border of the button beneath showing beside the one above
    is none of these."""
    faults = []
    first, last = SHARED_COLUMN_SPAN
    for row in SHARED_COLUMN_ROWS:
        y = int((row + 0.5) * scale)
        for x in range(int(first * scale + 0.5), int((last + 1) * scale + 0.5)):
            columns = range(max(first - 1, int(x / scale - 0.5)),
                            min(last + 1, int((x + 1) / scale + 0.5)) + 1)
            colours = [at_design.getpixel((column, row)) for column in columns]
            colour = scaled.getpixel((x, y))
            if min(_distance_from_mix(colour, a, b) for a, b in zip(colours, colours[1:])
                   ) > MIX_TOLERANCE:
                faults.append(f"pixel {x}, {y} is {colour}, drawn at 100 % as a mix of "
                              + ", ".join(map(str, colours))
                              + f" (design columns {columns[0]}-{columns[-1]}, row {row})")
    return faults


def _difference(first, second):
    return sum(ImageStat.Stat(ImageChops.difference(first, second)).mean) / 3


def picture_source(shown, pictures):
    """Which of the `pictures` (name: image) the part of the screen `shown`
    was drawn from: the one that, scaled to the shown size as Qt scales a
    picture (nearest pixel, or smoothly), comes closest to it."""
    def closeness(picture):
        picture = picture.convert("RGB")
        return min(_difference(shown, picture.resize(shown.size, method))
                   for method in (Image.NEAREST, Image.BILINEAR))
    return min(pictures, key=lambda name: closeness(pictures[name]))


class ScaleRun(unittest.TestCase):
    """The program started once at each display scale, in a session of its
    own, its windows opened one after another and measured: each window's
    size against its design times the scale (the message boxes, which have
    no design, against their size at 100 %), its captions whole (a message
    box's text read by OCR), the pinout
    buttons' shared column against 100 %, the LED picture drawn from a
    source at least as large as shown.  A system's run derives from it and
    says how its program starts at a scale (`start`) and in which face its
    captions are set (`window_font`)."""

    window_font = ("Carlito", 11)  # the Linux build's, where there is no MS Sans Serif
    session_options = {}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The figures measured, printed at the end: {percent: {window: size}}.
        cls.sizes = {}
        # The windows' pixels at 100 %: {window: image}.
        cls.at_design = {}

    def start(self, session, dpi):
        """Starts the program in `session` at this resolution: its process."""
        raise NotImplementedError

    def stop(self):
        """Ends what `start` started besides the program, before the session
        ends."""

    def shot(self, session, title, others=()):
        """The window with this title but none of `others` (ids): its id and
        its pixels once it is drawn."""
        window = wait_for(lambda: next((window for window, shown in visible_windows(session)
                                        if shown == title and window not in others), None))
        self.assertTrue(window, f"a window titled {title} is shown")
        image = screen.settled_screenshot(session, window)
        self.assertTrue(image, f"{title} is drawn")
        return window, image

    def run_at(self, percent):
        scale = percent / 100
        shown = {}
        with PrivateSession(**self.session_options,
                            screen=scaled_size(SCREEN, scale)) as session:
            try:
                self.walk(session, dpi(percent), shown)
            finally:
                self.stop()
        type(self).sizes[percent] = {name: image.size for name, image in shown.items()}
        if percent == 100:
            type(self).at_design = shown
        self.check(shown, scale)

    def walk(self, session, dpi, shown):
        """Opens each window in turn and keeps its pixels in `shown`."""
        program = self.start(session, dpi)
        calculator, shown["CalculatorWindow"] = self.shot(session, "Ledovar")
        for keys, title, name in WINDOWS:
            focus_main_window(session)
            key(session, keys)
            window, shown[name] = self.shot(session, title)
            # Their OK has the focus: Enter closes each.
            focus_window(session, title)
            key(session, "Return")
            self.assertTrue(wait_for(lambda: window_id(session, title) is None),
                            f"Enter closes {title}")
        focus_main_window(session)
        key(session, "Escape")
        _, shown["quit question"] = self.shot(session, "Warning")
        key(session, "Escape")
        self.assertTrue(wait_for(lambda: window_id(session, "Warning") is None),
                        "Esc answers No")
        # "Jiné:" checked with its field empty.
        focus_main_window(session)
        key(session, "Down", "Down", "Down", "Return")
        _, shown["error box"] = self.shot(session, "Ledovar", others=(calculator,))
        key(session, "Return")
        self.assertIsNone(program.poll(), "the program is still running")

    def check(self, shown, scale):
        faults = []
        forms = setting("LEDOVAR_FORMS")
        for name, image in shown.items():
            form = os.path.join(forms, name + ".ui")
            if os.path.exists(form):
                faults += size_faults(name, image.size, scaled_size(form_size(form), scale))
                focused = "battery1500Option" if name == "CalculatorWindow" else None
                faults += [f"{name}: {fault}" for fault in screen.cut_captions(
                    image, screen.form_controls(form), *self.window_font, focused, scale)]
            else:
                read = screen.read_text(image, (0, 0, image.width, image.height), lines=True)
                if screen.plain(MESSAGES[name]) not in screen.plain(read):
                    faults.append(f"{name}: {MESSAGES[name]!r} not shown whole (read: {read!r})")
            if name in MESSAGES and name in self.at_design:
                # A message box is laid out around its text, whose width the
                # hinting of each size rounds its own way.
                design = self.at_design[name].size
                faults += size_faults(name, image.size, scaled_size(design, scale),
                                      slack=max(1, round(max(design) * scale * 0.02)))
        pinout = shown["PinoutWindow"]
        # Its pixels are compared only where they are where the design puts them.
        if pinout.size == scaled_size(form_size(os.path.join(forms, "PinoutWindow.ui")), scale):
            faults += self.pinout_faults(pinout, scale)
        self.assertEqual(faults, [], f"at {round(scale * 100)} %")

    def pinout_faults(self, pinout, scale):
        """At 100 % the shared column is the design, and either picture as
        large as shown."""
        if scale == 1:
            return []
        faults = []
        if "PinoutWindow" in self.at_design:
            faults += shared_column_faults(self.at_design["PinoutWindow"].convert("RGB"),
                                           pinout.convert("RGB"), scale)
        pictures = setting("LEDOVAR_PICTURES")
        led = pinout.crop(screen.scaled_box((0, 0, 150, 150), scale))
        source = picture_source(led, {name: Image.open(os.path.join(pictures, name))
                                      for name in ("led-pinout.png", "led-pinout@2x.png")})
        wanted = "led-pinout@2x.png"
        if source != wanted:
            faults.append(f"the LED picture at {led.width} x {led.height} pixels is drawn "
                          f"from {source}, not {wanted}")
        return faults

    @classmethod
    def tearDownClass(cls):
        for percent, sizes in sorted(cls.sizes.items()):
            print(f"{percent} %: " + ", ".join(f"{name} {width} x {height}"
                                                 for name, (width, height) in sizes.items()))


for _percent in PERCENTS:
    setattr(ScaleRun, f"test_{_percent}", lambda self, percent=_percent: self.run_at(percent))
