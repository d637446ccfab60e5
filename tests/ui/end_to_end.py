#!/usr/bin/python3
"""Ledovar on a real X server, driven with real keys and read back through the
accessibility bus.  Starts its own Xvfb and session bus, gives every process a
private environment and temporary folders, and ends each by its PID."""
import os
import re
import signal
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import Checks, PrivateSession, wait_for, window_id, window_titles  # noqa: E402

PROGRAM = sys.argv[1]
LED_PICTURE = sys.argv[2]
# NAME=VALUE settings for the program's environment: the locale it runs in.
PROGRAM_LOCALE = dict(setting.split("=", 1) for setting in sys.argv[3:])
PINOUT_TITLE = "Vývody LED diody"
# The private print server (cups_server.py run passes it on).
PRINT_ENV = {name: os.environ[name] for name in ("CUPS_SERVER", "CUPS_SERVERROOT")}
PRINT_OUTPUT = os.environ["LEDOVAR_TEST_PRINT_OUTPUT"]
DEFAULTS = "Odpor rezistoru je -15.00 Ohmů."
check = Checks()


def focus_main_window(session):
    """What a window manager does when a window closes: focus goes back to the
    main window.  Xvfb runs none here, so the test does it."""
    session.run("xdotool", "search", "--onlyvisible", "--name", "^Ledovar$", "windowfocus", "--sync")


def key(session, *keys):
    session.run("xdotool", "key", "--clearmodifiers", *keys)


def window_geometry(session, title):
    """Position and size of the visible window with this exact title."""
    window = window_id(session, title)
    out = session.run("xdotool", "getwindowgeometry", window) if window else ""
    match = re.search(r"Position: (\d+),(\d+).*Geometry: (\d+)x(\d+)", out, re.S)
    return tuple(map(int, match.groups())) if match else None


def focus(session, title):
    window = window_id(session, title)
    if window:  # otherwise the checks that follow fail
        session.run("xdotool", "windowfocus", "--sync", window)


def read_ppm(path):
    """Width, height and RGB rows of a binary PPM."""
    with open(path, "rb") as ppm:
        data = ppm.read()
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[fields.end():]
    return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def read_png_rgb(path):
    """RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as png:
        data = png.read()[8:]
    chunks, position = {}, 0
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], "big")
        kind = data[position + 4:position + 8]
        chunks[kind] = chunks.get(kind, b"") + data[position + 8:position + 8 + length]
        position += 12 + length
    width, height = (int.from_bytes(chunks[b"IHDR"][i:i + 4], "big") for i in (0, 4))
    depth, colour, interlace = chunks[b"IHDR"][8], chunks[b"IHDR"][9], chunks[b"IHDR"][12]
    assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG layout"
    channels = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(chunks[b"IDAT"]), width * channels, [], None
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        up = previous or bytearray(stride)
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            upper_left = up[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up[x]) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up[x]) // 2) & 255
            elif kind == 4:
                estimate = left + up[x] - upper_left
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up[x]), 1, up[x]),
                              (abs(estimate - upper_left), 2, upper_left))[2]
                line[x] = (line[x] + nearest) & 255
        previous = line
        rows.append(bytes(b for i, b in enumerate(line) if i % channels < 3))
    return rows


def print_tool(*argv):
    return subprocess.run(argv, env=dict(os.environ, **PRINT_ENV), capture_output=True,
                          text=True).stdout


def completed_jobs():
    return len(print_tool("lpstat", "-W", "completed", "-o", "ledovar-pdf").splitlines())


def check_printed_page(folder):
    """One page on the queue's default paper (letter, printable area from
    18 pt left and 36 pt top) with the pinout window at its on-screen size."""
    info = print_tool("pdfinfo", PRINT_OUTPUT)
    check(re.search(r"Pages: +1\n", info) is not None, "the job printed exactly one page")
    check("612 x 792 pts (letter)" in info, "on the queue's default paper")
    images = print_tool("pdfimages", "-list", PRINT_OUTPUT).splitlines()[2:]
    check(len(images) == 1 and images[0].split()[3:5] == ["150", "185"]
          and images[0].split()[12:14] == ["96", "96"],
          "one image of the window's 150 x 185 pixels, at 96 pixels per inch")

    dpi = 300
    print_tool("pdftoppm", "-r", str(dpi), PRINT_OUTPUT, os.path.join(folder, "page"))
    width, height, rows = read_ppm(os.path.join(folder, "page-1.ppm"))
    inked = [y for y in range(height) if rows[y].strip(b"\xff")]
    columns = [x for x in range(width) if any(rows[y][x * 3:x * 3 + 3] != b"\xff\xff\xff"
                                              for y in inked[::4])]
    mm = 25.4 / dpi
    left, top = columns[0] * mm, inked[0] * mm
    right, bottom = (columns[-1] + 1) * mm, (inked[-1] + 1) * mm
    print(f"     printed at {left:.2f}, {top:.2f} mm, {right - left:.2f} x {bottom - top:.2f} mm")
    check(abs(left - 6.35) <= 0.3 and abs(top - 12.7) <= 0.3,
          "placed at the printable area's top-left corner")
    check(abs(right - left - 39.69) <= 0.3 and abs(bottom - top - 48.95) <= 0.3,
          "at its on-screen physical size, 39.7 x 48.9 mm")

    print_tool("pdfimages", PRINT_OUTPUT, os.path.join(folder, "image"))
    _, _, printed = read_ppm(os.path.join(folder, "image-000.ppm"))
    check(printed[:150] == read_png_rgb(LED_PICTURE),
          "the window's own LED picture, not what covered it on the screen")
    check(any(row.strip(b"\xff") for row in printed[150:]), "with the buttons beneath it")


def accessible_texts(session):
    """Names of every object of Ledovar's accessibility tree."""
    script = r'''
import pyatspi, sys
def walk(node, out, depth=0):
    if depth > 12: return
    try: out.append(node.name)
    except Exception: return
    for child in node:
        if child is not None: walk(child, out, depth + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "Ledovar":
        names = []
        walk(app, names)
        print("\n".join(n for n in names if n))
'''
    return session.run("/usr/bin/python3", "-c", script).splitlines()


def main():
    with PrivateSession(accessibility=True, prefix="ledovar-e2e-") as session:
        folder = session.folder
        app_env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_ACCESSIBILITY="1", **PRINT_ENV, **PROGRAM_LOCALE)
        program = session.start([PROGRAM], env=app_env)

        check(wait_for(lambda: window_titles(session) == ["Ledovar"]),
              "the main window's X title is Ledovar")
        focus_main_window(session)
        key(session, "Return")
        check(wait_for(lambda: DEFAULTS in accessible_texts(session)),
              "Enter after start shows the defaults' sentence, read through AT-SPI")
        names = accessible_texts(session)
        check("Jiné napětí baterie" in names and "Jiný proud LED diodou" in names,
              "the custom fields have accessible names")

        for access_key, title in (("alt+n", "Nápověda"), ("alt+o", "O autorovi")):
            key(session, access_key)
            check(wait_for(lambda: title in window_titles(session)),
                  f"{access_key} opens a window titled {title}")
            key(session, "Return")
            check(wait_for(lambda: window_titles(session) == ["Ledovar"]),
                  f"Enter closes {title}")
            focus_main_window(session)

        key(session, "alt+v")
        check(wait_for(lambda: window_geometry(session, PINOUT_TITLE)) == (4, 179, 150, 185),
              "Alt+V shows the pinout window, 150 x 185 at 4, 179")
        # Another program's window over part of it.
        cover = session.start(["xmessage", "-geometry", "+30+220", "ZAKRYTO " * 3],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(wait_for(lambda: session.run("xdotool", "search", "--onlyvisible", "--name",
                                           "^xmessage$")), "a window covers it")
        focus(session, PINOUT_TITLE)
        if os.path.exists(PRINT_OUTPUT):
            os.remove(PRINT_OUTPUT)
        completed_before = completed_jobs()
        key(session, "alt+t")
        check(wait_for(lambda: completed_jobs() == completed_before + 1, 30),
              "Alt+T prints one job, and it completes")
        check(print_tool("lpstat", "-o") == "", "no job is left waiting")
        check_printed_page(folder)
        os.killpg(cover.pid, signal.SIGTERM)
        cover.wait()
        key(session, "alt+o")
        check(wait_for(lambda: PINOUT_TITLE not in window_titles(session)),
              "Alt+O hides the pinout window")
        focus_main_window(session)
        key(session, "alt+v")
        check(wait_for(lambda: window_geometry(session, PINOUT_TITLE)) == (4, 179, 150, 185),
              "it comes back in its place")
        focus(session, PINOUT_TITLE)
        key(session, "Return")  # presses the focused OK
        check(wait_for(lambda: PINOUT_TITLE not in window_titles(session)),
              "Enter on the focused OK hides it")
        focus_main_window(session)

        # Custom voltage checked and empty: the error box.
        for _ in range(3):
            key(session, "Down")
        key(session, "Return")
        check(wait_for(lambda: "'' is not a valid integer value." in accessible_texts(session)),
              "the error box shows the message with a full stop")
        check(sorted(window_titles(session)) == ["Ledovar", "Ledovar"],
              "the error box is titled Ledovar")
        key(session, "Return")
        check(wait_for(lambda: window_titles(session) == ["Ledovar"]), "Enter closes the box")
        focus_main_window(session)
        check(DEFAULTS in accessible_texts(session), "the result line kept its sentence")

        key(session, "Escape")
        check(wait_for(lambda: "Warning" in window_titles(session)),
              "Esc asks the quit question, titled Warning")
        key(session, "Escape")
        check(wait_for(lambda: window_titles(session) == ["Ledovar"]) and program.poll() is None,
              "Esc answers No and Ledovar keeps running")
        focus_main_window(session)
        key(session, "alt+k")
        check(wait_for(lambda: "Warning" in window_titles(session)), "Alt+K asks too")
        key(session, "Return")
        try:
            status = program.wait(10)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "Enter answers Yes and Ledovar exits")
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
