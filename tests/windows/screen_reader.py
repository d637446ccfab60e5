#!/usr/bin/python3
"""What the Windows program hands to a screen reader through UI Automation,
under Wine on a private Xvfb, driven with real keys.

Wine 8's own UI Automation core has no notification event, and its client
reads a window's element from another process but not the elements in it
(UiaNavigate never returns, UiaNodeFromFocus is missing).  So one run gives
the program's prefix a stand-in core (UiaRecorder.cpp) that exports what
Windows 10 has and records every event the program raises, with the element
it is raised for; a client (UiaClient.cpp) asks the windows for their
elements as a screen reader does when it starts, and the stand-in records
each window's tree, which the checks compare with the window's form.  The
other run reads the windows' own elements through Wine's core.

Settings (CTest gives them): LEDOVAR_WINDOWS_PROGRAM, LEDOVAR_FORMS, and
LEDOVAR_UIA_CORE and LEDOVAR_UIA_CLIENT, the stand-in and the client."""
import os
import shutil
import unittest
from xml.etree import ElementTree

from support.scenario import DEFAULTS, PINOUT_TITLE, QUIT_QUESTION, ProgramWalk, QuitWalk, setting
from support.wine import DLL_OVERRIDES, Wine, require_windows_build
from support.xsession import focus_main_window, focus_window, wait_for, window_titles

# UI Automation's identifiers (UIAutomationClient.h).
WINDOW_OPENED = "20016"
CONTROL_TYPES = {"QPushButton": "50000", "OptionButton": "50013", "QLineEdit": "50004",
                 "QGroupBox": "50026", "QLabel": "50020", "picture": "50006"}
WINDOW, TEXT, BUTTON = "50032", "50020", "50000"
NOTIFICATION_KIND_OTHER, IMPORTANT_MOST_RECENT = "4", "1"


def form_elements(name):
    """(object name, control type, name) of every control of a Designer
    form that a screen reader reads: what its element must say."""
    elements = []
    root = ElementTree.parse(os.path.join(setting("LEDOVAR_FORMS"), name + ".ui")).getroot()
    for widget in root.find("widget").iter("widget"):
        kind = widget.get("class")
        properties = {prop.get("name"): prop.find("string")
                      for prop in widget.findall("property")}
        text = next((properties[key].text for key in ("accessibleName", "text", "title")
                     if properties.get(key) is not None), None)
        if widget.find("./property[@name='pixmap']") is not None:
            kind = "picture"
        if kind in CONTROL_TYPES:
            # Designer's & marks the access key; && is an ampersand.
            shown = (text or "").replace("&&", "\0").replace("&", "").replace("\0", "&")
            elements.append((widget.get("name"), CONTROL_TYPES[kind], shown))
    return elements


class Record:
    """The stand-in core's records, read as they are written: one entry per
    record, its fields, and for events and trees the elements after it."""

    def __init__(self, path):
        self.path = path

    def entries(self):
        if not os.path.exists(self.path):
            return []
        entries, current = [], None
        with open(self.path, encoding="utf-8") as lines:
            for line in lines:
                fields = line.rstrip("\n").split("\t")
                if fields[0] == "element" and current:
                    current["elements"].append(fields[1:])
                elif fields[0] == "end":
                    current = None
                else:
                    current = {"kind": fields[0], "fields": fields[1:], "elements": []}
                    entries.append(current)
        return entries

    def of_kind(self, kind):
        return [entry for entry in self.entries() if entry["kind"] == kind]

    def tree(self, title):
        """The elements of the window of this title, as it last answered a
        client."""
        trees = [entry for entry in self.of_kind("tree") if entry["fields"] == [title]]
        return trees[-1]["elements"] if trees else None


class ScreenReaderWalk(QuitWalk, ProgramWalk):
    session_options = {"prefix": "ledovar-wine-uia-"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine = Wine(cls.session)
        cls.addClassCleanup(cls.wine.stop)
        shutil.copy(setting("LEDOVAR_UIA_CORE"),
                    cls.wine.drive_c("windows", "system32", "uiautomationcore.dll"))
        path = os.path.join(cls.session.folder, "uia-record.txt")
        cls.record = Record(path)
        cls.announced = {}  # the message boxes announced so far, by title
        cls.program = cls.wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")], env={
            "WINEDLLOVERRIDES": DLL_OVERRIDES + ";uiautomationcore=n",
            "LEDOVAR_UIA_RECORD": "Z:" + path.replace("/", "\\")})

    def ask(self, title):
        """Has a client ask the window for its element; its tree."""
        self.assertEqual(self.wine.run([setting("LEDOVAR_UIA_CLIENT"), "ask", title]).returncode, 0,
                         f"a client asks the window titled {title} for its element")
        return self.assert_soon(lambda: self.record.tree(title),
                                f"the window titled {title} answers with its element")

    def assert_elements(self, title, form):
        """Every control of the window is an element of its role, with its
        name, where the form puts it."""
        tree = self.ask(title)
        by_object = {element[2].rsplit(".", 1)[-1]: (element[1], element[3])
                     for element in tree[1:]}
        self.assertEqual(tree[0][1], WINDOW, f"{title} is a window")
        self.assertEqual(tree[0][3], title, f"{title} is named by its title")
        for object_name, control_type, name in form_elements(form):
            with self.subTest(window=title, control=object_name):
                self.assertEqual(by_object.get(object_name), (control_type, name))

    def notifications(self):
        return [entry["fields"] for entry in self.record.of_kind("notification")]

    def assert_spoken(self, keys, sentence, how):
        before = len(self.notifications())
        self.press(*keys)
        spoken = self.assert_soon(lambda: self.notifications()[before:],
                                  f"{how} raises a notification")
        self.assertEqual(spoken, [[NOTIFICATION_KIND_OTHER, IMPORTANT_MOST_RECENT, TEXT, sentence,
                                   sentence]],
                         f"{how}: one notification of the sentence, from the result line")

    def announcements(self, title):
        """The window-opened events raised for dialogs of this title."""
        return [entry for entry in self.record.of_kind("event")
                if entry["fields"][0] == WINDOW_OPENED and entry["fields"][2:] == [title, "true"]]

    def assert_announced(self, title, texts, buttons):
        """One more window-opened event was raised for the message box, the
        dialog of this title, than before, with what a screen reader reads
        of it."""
        expected = self.announced.get(title, 0) + 1
        self.announced[title] = expected
        announced = self.assert_soon(lambda: self.announcements(title)[expected - 1:],
                                     f"the box titled {title} raises a window-opened event")
        self.assertEqual(len(announced), 1, f"the box titled {title} is announced once")
        self.assertEqual(announced[0]["fields"][1], WINDOW, "as a window")
        read = [(element[1], element[3]) for element in announced[0]["elements"][1:]]
        for text in texts:
            self.assertIn((TEXT, text), read, "its text is an element of it")
        for button in buttons:
            self.assertIn((BUTTON, button), read, "its buttons are elements of it")

    def test_01_calculator(self):
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the calculator window, titled Ledovar, is the only one", 60)
        self.assert_elements("Ledovar", "CalculatorWindow")

    def test_02_results_are_notifications(self):
        """Each OK hands the sentence to the screen reader, the same one
        again too; the sentence is also the result line's name."""
        focus_main_window(self.session)
        self.assert_spoken(["Return"], DEFAULTS, "Enter after start")
        self.assert_spoken(["Return"], DEFAULTS, "Enter again")
        self.assert_spoken(["Down", "Return"], "Odpor rezistoru je 135.00 Ohmů.",
                           "the 3000 mV preset")
        result = [element for element in self.ask("Ledovar") if element[2].endswith(".resultLine")]
        self.assertEqual([(element[1], element[3]) for element in result],
                         [(TEXT, "Odpor rezistoru je 135.00 Ohmů.")], "the result line reads it")
        self.assertEqual(self.record.of_kind("property"), [],
                         "no value change stands in for the notification")

    def test_03_error_box(self):
        self.press("Down", "Down", "Tab", "3", "x", "Return")
        self.assert_announced("Ledovar", ["'3x' is not a valid integer value."], ["OK"])
        self.press("Return")
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"], "Enter closes it")
        focus_main_window(self.session)

    def open_and_close(self, access_key, title, form_name):
        self.press(access_key)
        self.assert_soon(lambda: title in window_titles(self.session),
                         f"{access_key} opens a window titled {title}")
        focus_window(self.session, title)
        self.assert_elements(title, form_name)
        self.press("Return")
        self.assert_soon(lambda: title not in window_titles(self.session),
                         f"Enter closes {title}")
        focus_main_window(self.session)

    def test_04_help(self):
        self.open_and_close("alt+n", "Nápověda", "HelpWindow")

    def test_05_about(self):
        self.open_and_close("alt+o", "O autorovi", "AboutWindow")

    def test_06_pinout_window(self):
        self.open_and_close("alt+v", PINOUT_TITLE, "PinoutWindow")

    def quit_asked(self, how):
        asked = super().quit_asked(how)
        if asked:
            self.assert_announced(QUIT_QUESTION, ["Opravdu chcete ukončit program ?"],
                                  ["Yes", "No"])
        return asked


class WineCoreWalk(QuitWalk, ProgramWalk):
    """The windows' elements read through Wine's own core, from another
    process, as a screen reader reads them."""
    session_options = {"prefix": "ledovar-wine-uia-"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine = Wine(cls.session)
        cls.addClassCleanup(cls.wine.stop)
        cls.program = cls.wine.start([setting("LEDOVAR_WINDOWS_PROGRAM")])

    def assert_window_element(self, title, form):
        read = self.wine.run([setting("LEDOVAR_UIA_CLIENT"), "read", title], timeout=30)
        self.assertEqual(read.returncode, 0, f"Wine's core reads the element of {title}")
        control_type, automation_id, name = read.stdout.decode("utf-8").rstrip("\r\n").split("\t")
        self.assertEqual((control_type, automation_id.rsplit(".", 1)[-1], name),
                         (WINDOW, form, title), f"{title} is a window named by its title")

    def test_01_calculator(self):
        self.assert_soon(lambda: window_titles(self.session) == ["Ledovar"],
                         "the calculator window, titled Ledovar, is the only one", 60)
        self.assert_window_element("Ledovar", "CalculatorWindow")

    def test_02_pinout_window(self):
        focus_main_window(self.session)
        self.press("alt+v")
        self.assert_soon(lambda: PINOUT_TITLE in window_titles(self.session),
                         "Alt+V opens the pinout window")
        self.assert_window_element(PINOUT_TITLE, "PinoutWindow")
        focus_window(self.session, PINOUT_TITLE)
        self.press("Return")
        self.assert_soon(lambda: PINOUT_TITLE not in window_titles(self.session),
                         "Enter on the focused OK hides it")
        focus_main_window(self.session)


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_PROGRAM"), setting("LEDOVAR_UIA_CORE"),
                          setting("LEDOVAR_UIA_CLIENT"))
    unittest.main(verbosity=2)
