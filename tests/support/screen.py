"""What a window shows, read from its pixels, for programs whose texts no
accessibility bus gives (Windows programs under Wine): screenshots, the
controls of a Qt Designer form with their places, captions not shown whole,
and text read back with OCR (tesseract)."""
import io
import subprocess
import time
import unicodedata
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageDraw, ImageFont

# Text is drawn darker than any frame, ground or shadow of the styles used.
INK = 110
CAPTIONED = ("QLabel", "QRadioButton", "QCheckBox", "OptionButton")
# Where an option's caption starts, and what a focus frame adds to it.
INDICATOR = 15
FOCUS_FRAME = 9


def screenshot(session, window):
    """The window's pixels, as an RGB image."""
    png = subprocess.run(["import", "-window", window, "png:-"], env=session.env,
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def settled_screenshot(session, window, seconds=10):
    """The window's pixels once two screenshots 0.2 s apart agree, or None:
    a window just mapped may not be drawn yet (Wine shows it black first, all
    of one colour, which no drawn window is)."""
    def settled():
        before = screenshot(session, window)
        time.sleep(0.2)
        after = screenshot(session, window)
        # getcolors(1) is None: more than one colour.
        return after if after.tobytes() == before.tobytes() and after.getcolors(1) is None \
            else None

    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        image = settled()
        if image:
            return image
    return None


def window_icons(session, window):
    """The icons a window gives the desktop (_NET_WM_ICON; Wine puts a
    Windows window's big and small icons there), by size, as RGBA images."""
    line = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"],
                          env=session.env, capture_output=True, text=True, check=True).stdout
    if "=" not in line:
        return {}
    values = [int(value) & 0xFFFFFFFF for value in line.split("=", 1)[1].split(",")]
    icons = {}
    while len(values) > 2:
        width, height = values[0], values[1]
        argb = values[2:2 + width * height]
        icons[(width, height)] = Image.frombytes(
            "RGBA", (width, height),
            b"".join(bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255, p >> 24)) for p in argb))
        values = values[2 + width * height:]
    return icons


def difference(image, other):
    """The mean difference of two images' pixels, 0 to 255, colours and
    alpha; `other` is brought to `image`'s size first."""
    first = image.convert("RGBA")
    second = other.convert("RGBA").resize(first.size, Image.LANCZOS)
    pairs = zip(first.tobytes(), second.tobytes())
    return sum(abs(a - b) for a, b in pairs) / (4 * first.width * first.height)


def form_controls(path):
    """Every control of a Designer form with a geometry: (class, name, box,
    text, wraps), its box (left, top, right, bottom) placed in the window's
    client area, its text or None, and whether its text wraps."""
    controls = []

    def walk(widget, left, top):
        for child in widget.findall("widget"):
            rect = child.find("./property[@name='geometry']/rect")
            if rect is None:
                walk(child, left, top)
                continue
            x, y, w, h = (int(rect.find(edge).text) for edge in ("x", "y", "width", "height"))
            box = (left + x, top + y, left + x + w, top + y + h)
            text = child.find("./property[@name='text']/string")
            wraps = child.find("./property[@name='wordWrap']/bool")
            controls.append((child.get("class"), child.get("name"), box,
                             text.text if text is not None else None,
                             wraps is not None and wraps.text == "true"))
            walk(child, box[0], box[1])

    walk(ElementTree.parse(path).getroot().find("widget"), 0, 0)
    return controls


def ink_box(image, box):
    """The bounding box of the ink inside `box`, or None."""
    left, top, right, bottom = box
    part = image.crop(box).convert("L").point(lambda value: 255 if value < INK else 0)
    found = part.getbbox()
    return found and (left + found[0], top + found[1], left + found[2], top + found[3])


def font_width(text, family, pixels):
    """The width of the ink of the text (without its mnemonic's &) set black
    on white in the family's regular and bold faces (the files fontconfig
    gives), as ink_box measures it.  A size between whole pixels (a display
    scale's 13.75) is set four times as large and its width divided by four:
    Pillow takes whole sizes only."""
    widths = []
    text = text.replace("&", "")
    magnified = 1 if pixels == int(pixels) else 4
    size = round(pixels * magnified)
    for style in ("", ":bold"):
        path = subprocess.run(["fc-match", "-f", "%{file}", family + style], capture_output=True,
                              text=True, check=True).stdout
        font = ImageFont.truetype(path, size)
        canvas = Image.new("RGB", (int(font.getlength(text)) + 2 * size, 3 * size), "white")
        ImageDraw.Draw(canvas).text((size, size), text, font=font, fill="black")
        ink = ink_box(canvas, (0, 0, canvas.width, canvas.height))
        widths.append(round((ink[2] - ink[0]) / magnified) if ink else 0)
    return widths


def scaled_box(box, scale):
    """A box of the design placed on a screen of this display scale, in
    whole pixels."""
    return tuple(int(edge * scale + 0.5) for edge in box)


def cut_captions(image, controls, family, pixels, focused=None, scale=1):
    """The captions that the window does not show whole, each with the
    reason.  A one-line caption's ink must be as wide as its text set in the
    family at that size, bold or not, with the focus frame around it on the
    `focused` control: one cut off at its control's edge is narrower, one in
    a wider face is wider.  Windows' hinting draws small text up to 3 pixels
    narrower than FreeType.  A wrapping text's last line must end above its
    control's bottom edge.  At a display `scale`, the controls, the font and
    these allowances are that many times as large."""
    cut = []
    for kind, name, box, text, wraps in controls:
        if kind not in CAPTIONED or not text:
            continue
        left, top, right, bottom = scaled_box(box, scale)
        if kind != "QLabel":
            left += round(INDICATOR * scale)  # the option's circle or the box's square
        ink = ink_box(image, (left, top, right, bottom))
        if not ink:
            cut.append(f"{name}: nothing shown of {text!r}")
        elif wraps:
            if ink[3] >= bottom - 1:
                cut.append(f"{name}: its text runs to the bottom edge")
        else:
            regular, bold = font_width(text, family, pixels * scale)
            shown = ink[2] - ink[0]
            frame = FOCUS_FRAME if name == focused else 0
            if not regular - 4 * scale <= shown <= bold + (2 + frame) * scale:
                cut.append(f"{name}: {shown} pixels of ink for {text!r}, "
                           f"{regular} ({bold} in bold) in {family}")
    return cut


def read_text(image, box, language="ces", lines=False):
    """The text in this part of the image, one line (or a block of `lines`),
    as tesseract reads it from the part scaled up three times."""
    part = image.crop(box)
    part = part.resize((part.width * 3, part.height * 3), Image.LANCZOS)
    buffer = io.BytesIO()
    part.save(buffer, "PNG")
    return subprocess.run(["tesseract", "-", "-", "-l", language, "--psm", "6" if lines else "7"],
                          input=buffer.getvalue(), capture_output=True, check=True
                          ).stdout.decode().strip()


def plain(text):
    """A text compared as OCR reads it: no accents, no spaces."""
    text = unicodedata.normalize("NFKD", text)
    return "".join(c for c in text if not unicodedata.combining(c) and not c.isspace())
