#!/usr/bin/python3
"""Ledovar under one desktop's platform theme, on a private X server: the
keys driven for real and read back through the accessibility bus, the window
icons as the X server holds them, then the windows' rendering checked by the
theme test program in the same session.

Settings (CTest gives them): LEDOVAR_PROGRAM, LEDOVAR_THEME (a name of
THEMES) and LEDOVAR_THEME_TEST (the theme test program)."""
import os
import subprocess
import unittest

from Xlib import X, display

from support import atspi
from support.scenario import ProgramWalk, QuitWalk, accessible_env, program, setting
from support.xsession import focus_main_window, window_id, window_titles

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

ENVIRONMENT, SET_UP, LIGHT = THEMES[setting("LEDOVAR_THEME")]

# In a sanitized build, under Qt's GTK theme (GNOME, Xfce, Adwaita): what GTK
# leaves allocated in fontconfig and Mesa at exit (Debian 13) is not Ledovar's.
GTK_THEMED = ENVIRONMENT.get("QT_QPA_PLATFORMTHEME") == "gtk3" or \
    ENVIRONMENT.get("XDG_CURRENT_DESKTOP") in ("GNOME", "XFCE")
SANITIZER_OPTIONS = {
    "LSAN_OPTIONS": ":".join(filter(None, (
        os.environ.get("LSAN_OPTIONS"),
        "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "gtk-theme-leaks.supp"))))
} if "ASAN_OPTIONS" in os.environ and GTK_THEMED else {}


def icon_sizes(session, title):
    """Sizes of the images in a window's _NET_WM_ICON, and whether any of
    their pixels is transparent."""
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


class DesktopTheme(QuitWalk, ProgramWalk):
    session_options = {"accessibility": True, "prefix": "ledovar-theme-"}
    ask_again = "Escape"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if SET_UP:
            SET_UP(cls.session.folder)
        cls.env = accessible_env(cls.session.env,
                                 XDG_CONFIG_HOME=os.path.join(cls.session.folder, ".config"),
                                 **SANITIZER_OPTIONS, **ENVIRONMENT)
        cls.program = cls.session.start([program()], env=cls.env)

    def test_01_calculator_shown(self):
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the calculator is shown")
        focus_main_window(self.session)

    def test_02_enter_after_start_calculates(self):
        self.press("Return")
        self.assert_soon(lambda: atspi.result_line(self.session) == "Odpor rezistoru je -15.00 Ohmů.",
                         "Enter right after start calculates the defaults")

    def test_03_enter_in_custom_voltage_field(self):
        self.press("Down", "Down", "Down", "Tab")  # "Jiné:", then its field
        self.session.run("xdotool", "type", "3000")
        self.press("shift+Tab", "KP_Enter", "Tab")  # on "Jiné:", then back in its field
        self.assert_soon(lambda: atspi.result_line(self.session) == "Odpor rezistoru je 135.00 Ohmů.",
                         "the keypad's Enter on the custom voltage option calculates with its field")

    def test_04_enter_on_help_button(self):
        self.press(*["Tab"] * 6)  # through the groups and OK to "Nápověda"
        self.press("Return")
        self.assert_soon(lambda: "Nápověda" in window_titles(self.session),
                         "Enter on the focused help button opens help, not the calculation")
        self.press("Return")
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"], "Enter closes help")
        focus_main_window(self.session)

    def test_05_window_icons(self):
        sizes, transparent = icon_sizes(self.session, "Ledovar")
        self.assertEqual((sizes, transparent), ([32], False),
                         "the calculator's own icon: 32 pixels on an opaque ground")
        self.press("alt+v")
        self.assert_soon(lambda: "Vývody LED diody" in window_titles(self.session),
                         "Alt+V opens the pinout window")
        sizes, transparent = icon_sizes(self.session, "Vývody LED diody")
        self.assertEqual(sizes, [16, 22, 24, 32, 48, 64],
                         "the pinout window has the program icon in every size from 16 to 64")
        self.assertTrue(transparent, "with transparency")
        self.press("Return")  # its focused OK button
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the pinout window closes")
        focus_main_window(self.session)

    def test_92_rendering(self):
        """After the program has quit: the theme test program in the same
        session and theme."""
        test_env = dict(self.env, LEDOVAR_EXPECT_DESIGNED_COLOURS="1" if LIGHT else "0")
        test = self.session.start([setting("LEDOVAR_THEME_TEST")], env=test_env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        output, _ = test.communicate(timeout=120)
        print(output, end="")
        self.assertEqual(test.returncode, 0,
                         "the windows' texts are readable and none is clipped:\n" + output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
