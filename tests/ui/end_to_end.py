#!/usr/bin/python3
"""Ledovar on a real X server, driven with real keys and read back through the
accessibility bus.  Starts its own Xvfb and session bus, gives every process a
private environment and temporary folders, and ends each by its PID."""
import os
import re
import signal
import subprocess
import sys

from PIL import Image, ImageOps

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import (Checks, PrivateSession, exit_status, focus_main_window,  # noqa: E402
                      key, wait_for, window_id, window_titles)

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
    page = Image.open(os.path.join(folder, "page-1.ppm")).convert("RGB")
    inked = ImageOps.invert(page).getbbox() or (0, 0, 0, 0)  # what is not white
    mm = 25.4 / dpi
    left, top, right, bottom = (edge * mm for edge in inked)
    print(f"     printed at {left:.2f}, {top:.2f} mm, {right - left:.2f} x {bottom - top:.2f} mm")
    check(abs(left - 6.35) <= 0.3 and abs(top - 12.7) <= 0.3,
          "placed at the printable area's top-left corner")
    check(abs(right - left - 39.69) <= 0.3 and abs(bottom - top - 48.95) <= 0.3,
          "at its on-screen physical size, 39.7 x 48.9 mm")

    print_tool("pdfimages", PRINT_OUTPUT, os.path.join(folder, "image"))
    printed = Image.open(os.path.join(folder, "image-000.ppm")).convert("RGB")
    picture = Image.open(LED_PICTURE).convert("RGB")
    check(printed.crop((0, 0, *picture.size)).tobytes() == picture.tobytes(),
          "the window's own LED picture, not what covered it on the screen")
    beneath = printed.crop((0, picture.height, printed.width, printed.height))
    check(ImageOps.invert(beneath).getbbox() is not None, "with the buttons beneath it")


def check_locale_in_effect(program, app_env):
    """The locale the running program works in: its environment as /proc
    shows it, the categories the C library makes of that environment (it
    falls back to "C" without a word for a locale that is not installed),
    and the locale data the program itself has mapped."""
    with open(f"/proc/{program.pid}/environ", "rb") as environ:
        env = dict(item.decode().split("=", 1) for item in environ.read().split(b"\0") if item)
    check(all(env.get(name) == value for name, value in PROGRAM_LOCALE.items()),
          f"the program's environment holds {PROGRAM_LOCALE}")
    probe = subprocess.run(
        ["/usr/bin/python3", "-c", "import locale; locale.setlocale(locale.LC_ALL, '');"
         "print(locale.setlocale(locale.LC_CTYPE), locale.setlocale(locale.LC_NUMERIC))"],
        env=env, capture_output=True, text=True)
    expected = {"LC_CTYPE": app_env["LANG"], "LC_NUMERIC": app_env["LANG"]}
    expected.update({name: value for name, value in PROGRAM_LOCALE.items() if name in expected})
    if "LC_ALL" in PROGRAM_LOCALE:
        expected = dict.fromkeys(expected, PROGRAM_LOCALE["LC_ALL"])
    check(probe.stdout.split() == [expected["LC_CTYPE"], expected["LC_NUMERIC"]],
          f"the C library sets up LC_CTYPE {expected['LC_CTYPE']} and LC_NUMERIC "
          f"{expected['LC_NUMERIC']} from it: {probe.stdout.strip()}{probe.stderr.strip()}")
    with open(f"/proc/{program.pid}/maps") as maps:
        mapped = any(" /usr/lib/locale/" in line for line in maps)
    check(mapped == (set(expected.values()) != {"C"}),
          "the program has " + ("mapped locale data" if mapped else "no locale data mapped"))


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
        check_locale_in_effect(program, app_env)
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
        status = exit_status(program)
        check(status == 0, "Enter answers Yes and Ledovar exits")
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
