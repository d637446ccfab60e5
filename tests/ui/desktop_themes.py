#!/usr/bin/python3
"""Ledovar under one desktop's platform theme, on a private X server: the
keys driven for real and read back through the accessibility bus, the window
icon as the X server holds it, then the windows' rendering checked by the
theme test program in the same session.

    desktop_themes.py THEME PROGRAM THEME-TEST-PROGRAM"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import (Checks, PrivateSession, exit_status, focus_main_window,  # noqa: E402
                      key, wait_for, window_id, window_titles)

# Large enough to overflow every caption laid out for the windows' 11-pixel font.
LARGE_FONT = '"DejaVu Sans,16,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"'
# Qt's colour roles in qt6ct's order: white text on black, yellow highlight.
HIGH_CONTRAST = ", ".join(["#ffffffff", "#ff000000", "#ffffffff", "#ffc0c0c0", "#ff000000",
                           "#ff808080", "#ffffffff", "#ffffffff", "#ffffffff", "#ff000000",
                           "#ff000000", "#ff000000", "#ffffff00", "#ff000000", "#ff00ffff",
                           "#ffff00ff", "#ff000000", "#ffffffff", "#ff000000", "#ffffffff",
                           "#ffffffff"])


def qt6ct(folder, palette=None, font=None):
    """qt6ct's settings in the session's private configuration folder."""
    config = os.path.join(folder, ".config", "qt6ct")
    os.makedirs(config)
    appearance = ["[Appearance]", "style=Fusion", f"custom_palette={str(bool(palette)).lower()}"]
    if palette:
        scheme = os.path.join(config, "high-contrast.conf")
        with open(scheme, "w") as colours:
            colours.write("[ColorScheme]\n" + "".join(
                f"{group}_colors={palette}\n" for group in ("active", "inactive", "disabled")))
        appearance.append(f"color_scheme_path={scheme}")
    fonts = ["[Fonts]", f"general={font}", f"fixed={font}"] if font else []
    with open(os.path.join(config, "qt6ct.conf"), "w") as conf:
        conf.write("\n".join(appearance + fonts) + "\n")


# name: (environment, set-up of the private home, light palette)
THEMES = {
    "none": ({}, None, True),
    "gnome": ({"XDG_CURRENT_DESKTOP": "GNOME"}, None, True),
    "xfce": ({"XDG_CURRENT_DESKTOP": "XFCE"}, None, True),
    "kde": ({"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true",
             "KDE_SESSION_VERSION": "5"}, None, True),
    "qt6ct": ({"QT_QPA_PLATFORMTHEME": "qt6ct"}, lambda home: qt6ct(home, font=LARGE_FONT), True),
    "adwaita-dark": ({"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}, None, False),
    "high-contrast": ({"QT_QPA_PLATFORMTHEME": "qt6ct"},
                      lambda home: qt6ct(home, palette=HIGH_CONTRAST), False),
}

THEME, PROGRAM, THEME_TEST = sys.argv[1:4]
check = Checks()


def result_line(session):
    """The calculator's result line, read through AT-SPI."""
    script = r'''
import pyatspi
def find(node, depth=0):
    if depth > 8: return None
    if node.getRoleName() == "notification" and node.name.startswith("Odpor"): return node.name
    for child in node:
        found = child is not None and find(child, depth + 1)
        if found: return found
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "Ledovar":
        print(find(app) or "")
'''
    return session.run("/usr/bin/python3", "-c", script).strip()


def icon_sizes(session, title):
    """Sizes of the images in a window's _NET_WM_ICON, and whether any of
    their pixels is transparent."""
    from Xlib import X, display
    screen = display.Display(session.env["DISPLAY"])
    try:
        window = screen.create_resource_object("window", int(window_id(session, title)))
        prop = window.get_full_property(screen.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        values, sizes, transparent = list(prop.value) if prop else [], [], False
        while len(values) >= 2:
            width, height = values[0], values[1]
            transparent |= any(pixel >> 24 == 0 for pixel in values[2:2 + width * height])
            sizes.append(width)
            values = values[2 + width * height:]
        return sorted(sizes), transparent
    finally:
        screen.close()


def walk_the_keys(session, env):
    program = session.start([PROGRAM], env=env)
    check(wait_for(lambda: window_titles(session) == ["Ledovar"]), "the calculator is shown")
    focus_main_window(session)
    key(session, "Return")
    check(wait_for(lambda: result_line(session) == "Odpor rezistoru je -15.00 Ohmů."),
          "Enter right after start calculates the defaults")
    key(session, "Down", "Down", "Down", "Tab")  # "Jiné:", then its field
    session.run("xdotool", "type", "3000")
    key(session, "Return")
    check(wait_for(lambda: result_line(session) == "Odpor rezistoru je 135.00 Ohmů."),
          "Enter in the custom voltage field calculates with it")
    key(session, *["Tab"] * 6)  # through the groups and OK to "Nápověda"
    key(session, "Return")
    check(wait_for(lambda: "Nápověda" in window_titles(session)),
          "Enter on the focused help button opens help, not the calculation")
    key(session, "Return")
    check(wait_for(lambda: window_titles(session) == ["Ledovar"]), "Enter closes help")
    focus_main_window(session)

    sizes, transparent = icon_sizes(session, "Ledovar")
    check(sizes == [16, 22, 24, 32, 48, 64] and transparent,
          f"the window icon comes in every size from 16 to 64, with transparency: {sizes}")

    key(session, "Escape")
    check(wait_for(lambda: "Warning" in window_titles(session)), "Esc asks the quit question")
    key(session, "Escape")
    check(wait_for(lambda: window_titles(session) == ["Ledovar"]) and program.poll() is None,
          "Esc answers No")
    focus_main_window(session)
    key(session, "Escape")
    check(wait_for(lambda: "Warning" in window_titles(session)), "Esc asks again")
    key(session, "Return")
    status = exit_status(program)
    check(status == 0, "Enter answers Yes and Ledovar exits")


def main():
    environment, set_up, light = THEMES[THEME]
    with PrivateSession(accessibility=True, prefix="ledovar-theme-") as session:
        if set_up:
            set_up(session.folder)
        env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   XDG_CONFIG_HOME=os.path.join(session.folder, ".config"), **environment)
        walk_the_keys(session, env)

        test_env = dict(env, LEDOVAR_EXPECT_DESIGNED_COLOURS="1" if light else "0")
        test = session.start([THEME_TEST], env=test_env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
        output, _ = test.communicate(timeout=120)
        print("     " + output.replace("\n", "\n     ").rstrip())
        check(test.returncode == 0, "the windows' texts are readable and none is clipped")
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
