#!/usr/bin/python3
"""Ledovar with a real screen reader: Orca runs in a private session and the
program is driven with real keys through one whole job, from setting the
options up to quitting.  What Orca says comes from its debug log, where it
writes every utterance as a "SPEECH OUTPUT" line; no speech server is used.
Each utterance belongs to the step during which Orca logged it, by the time
at the start of its log line.

Settings (CTest gives them): LEDOVAR_PROGRAM."""
import calendar
import os
import pty
import re
import subprocess
import threading
import time
import unittest

from support.scenario import ProgramWalk, accessible_env, program
from support.xsession import focus_main_window, wait_for, window_titles

SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'\s*(?:[\[{].*)?$")
# 3000 mV, yellow (2000 mV), 10 mA: (3000 - 2000) / 10 ohms.
SENTENCE = "Odpor rezistoru je 100.00 Ohmů."
HELP_TEXT = ("Tento program složí k výpočtu odporu rezistoru zapojeného před LED diodou. "
             "V nabídce si nastavte napětí baterie ( pozor, je udáno v mV, což je 1/1000 V), "
             "proud, který má LED diodou téci a barvu LED diody. Poté stiskněte tlačítko OK a "
             "pod nápisem Výsledek: se objeví velikost odporu. Tlačítko Vývody diody slouží k "
             "zobrazení okna s obrázkem LED diody. Tento obrázek můžete také stiskem tlačítka "
             "Tisk vytisknout.")
# Message boxes are answered with Enter, as a blind user does.
CLOSE_BOX = "Return"
# A fast typist's pace: the keys of a step are sent this many milliseconds
# apart, whether or not Orca has taken the one before in hand.
PACE_MS = 20
# Generous: a loaded two-core machine runs the program, Orca and the bus.
# On two processors beside a full build (load 6-14) the slowest step was
# heard after 1.8 s (3.3 s in the sanitized build), the whole run took
# 26-46 s.
SPEECH_WAIT = 30


class Orca:
    """Orca with its debug log on a terminal, which it writes line by line
    (into a file it writes in blocks, readable only once it has ended)."""

    def __init__(self, session):
        self.session, self.text, self.lock = session, [], threading.Lock()
        home = session.folder
        # Orca will not start while any other Orca of this user runs on the
        # machine, and looks for one with pgrep.  Other test runs, or the
        # user's own screen reader, live in other sessions: this one sees none.
        tools = os.path.join(home, "orca-tools")
        os.mkdir(tools)
        with open(os.path.join(tools, "pgrep"), "w") as pgrep:
            pgrep.write("#!/bin/sh\nexit 1\n")
        os.chmod(os.path.join(tools, "pgrep"), 0o755)
        env = dict(session.env, TZ="UTC", PATH=tools + os.pathsep + session.env["PATH"],
                   # No speech server: the log holds what would be spoken.
                   SPEECHD_ADDRESS="unix_socket:" + os.path.join(home, "no-speech-server"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"),
                   # Orca's own windows stay out of the accessibility tree.
                   NO_AT_BRIDGE="1")
        main, terminal = pty.openpty()
        self.process = session.start(["orca", "--debug-file=/dev/stdout"], env=env,
                                     stdout=terminal, stderr=subprocess.DEVNULL)
        os.close(terminal)
        self.reader = threading.Thread(target=self._read, args=(main,), daemon=True)
        self.reader.start()

    def _read(self, main):
        while True:
            try:
                chunk = os.read(main, 65536)
            except OSError:  # the terminal is gone with Orca
                chunk = b""
            if not chunk:
                break
            with self.lock:
                self.text.append(chunk)
        os.close(main)

    def log(self):
        with self.lock:
            return b"".join(self.text).decode("utf-8", "replace").replace("\r", "")

    def utterances(self, since=0.0, until=float("inf")):
        """What Orca said between two moments (seconds since the epoch)."""
        log = self.log()
        today = calendar.timegm(time.gmtime()[:3] + (0, 0, 0))
        said = []
        for line in log.split("\n"):
            match = SPEECH.match(line)
            if not match:
                continue
            hours, minutes, seconds, words = match.groups()
            moment = today + int(hours) * 3600 + int(minutes) * 60 + float(seconds)
            if moment > time.time() + 3600:  # logged before midnight
                moment -= 86400
            if since <= moment < until:
                said.append(words)
        return said

    def end(self):
        if self.process not in self.session.processes:
            return
        self.session.end(self.process)
        self.reader.join(10)
        if "LEDOVAR_ORCA_LOG" in os.environ:  # kept for a look at what Orca did
            with open(os.environ["LEDOVAR_ORCA_LOG"], "w") as kept:
                kept.write(self.log())


def in_order(said, expected):
    """Whether the expected fragments were said, in this order; [""] asks
    for anything at all, [] for nothing."""
    # Orca 47 ends fewer of its phrases with a full stop than Orca 43, and
    # calls a push button a button.
    def unstopped(words):
        return re.sub(r"\.(?=\s|$)", "", words).replace("push button", "button")
    text, position = unstopped("\n".join(said)), 0
    for fragment in map(unstopped, expected):
        position = text.find(fragment, position)
        if position < 0:
            return False
        position += len(fragment)
    return bool(said) or not expected


class ScreenReader(ProgramWalk):
    """Steps of the job: keys pressed, then what Orca should say about them."""

    session_options = {"accessibility": True, "prefix": "ledovar-orca-"}
    steps = []
    # The step Orca was not heard in: every later one starts from where the
    # job went astray, and would only wait out its time.
    broken = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.orca = Orca(cls.session)
        cls.addClassCleanup(cls.print_transcript)
        cls.addClassCleanup(cls.orca.end)

    @classmethod
    def print_transcript(cls):
        print("What Orca said:")
        for name, said in cls.transcript():
            print(f"  {name}:")
            for words in said:
                print(f"    {words}")

    def setUp(self):
        if self.broken:
            self.skipTest(f"the job went astray at: {self.broken}")

    def press(self, *keys, pace=PACE_MS):
        """Presses the keys `pace` ms apart ("type:" types a text)."""
        runs = []  # xdotool runs: a typed text, or the keys between two
        for key in keys:
            if key.startswith("type:"):
                runs.append(["type", "--delay", str(pace), key[5:]])
            elif runs and runs[-1][0] == "key":
                runs[-1].append(key)
            else:
                runs.append(["key", "--clearmodifiers", "--delay", str(pace), key])
        for run in runs:
            self.session.run("xdotool", *run)

    def step(self, name, keys, expected, wait=None, start=None, pace=PACE_MS):
        """Presses the keys, waits for what shows that they took effect,
        then for the expected words."""
        start = start or time.time()
        self.press(*keys, pace=pace)
        if wait:
            wait()
        heard = wait_for(lambda: in_order(self.orca.utterances(start), expected), SPEECH_WAIT)
        self.steps.append((name, start))
        print(f"{name}: {time.time() - start:.1f} s", flush=True)
        if not heard:
            type(self).broken = name
        self.assertTrue(heard, f"{name}: Orca says {' / '.join(expected)}; "
                               f"it said: {self.orca.utterances(start)}")

    def closed(self, windows):
        """Waits until the program's windows are these."""
        return lambda: wait_for(lambda: window_titles(self.session) == windows)

    def back_to_main_window(self):
        """Focuses the main window after a window closed, and waits for Orca
        to present it before the next key: Orca does not present a window
        that is already the active one when its events come in."""
        since = self.steps[-1][1]
        focus_main_window(self.session)
        # Orca 43 names the window ("Ledovar frame."); Orca 47 names the
        # window ("Ledovar") or, when the focus comes back, the focused
        # option's group ("Proud tekoucí LED diodou panel"); when it is
        # still catching up with keys typed fast, the last of them leaves it
        # on the main window's focused option, which it presents instead
        # ("Jiný: selected radio button.").
        self.assertTrue(wait_for(lambda: any(words == "Ledovar" or words.startswith("Ledovar ")
                                             or words.endswith(" panel")
                                             or (words.endswith(" selected radio button.")
                                                 and not words.endswith(" not selected radio button."))
                                             for words in self.orca.utterances(since)), SPEECH_WAIT),
                        "back in the main window, Orca presents it")

    @classmethod
    def transcript(cls):
        """Every step with what Orca said during it."""
        bounds = [start for _, start in cls.steps[1:]] + [float("inf")]
        return [(name, cls.orca.utterances(start, end))
                for (name, start), end in zip(cls.steps, bounds)]

    def test_01_start(self):
        self.assertTrue(wait_for(lambda: "Screen reader on." in self.orca.utterances(), SPEECH_WAIT),
                        "Orca starts")
        app_env = accessible_env(self.session.env,
                                 # No print server: printing fails as it does with none installed.
                                 CUPS_SERVER=os.path.join(self.session.folder, "no-print-server"),
                                 CUPS_SERVERROOT=self.session.folder)
        start = time.time()
        type(self).program = self.session.start([program()], env=app_env)
        self.assertTrue(wait_for(lambda: window_titles(self.session) == ["Ledovar"]),
                        "Ledovar starts")
        self.step("start", [], ["Ledovar frame.", "Napětí baterie.", "1500 mV - tužková baterie.",
                                "selected radio button"],
                  wait=lambda: focus_main_window(self.session), start=start)

    def test_02_options(self):
        self.step("an option", ["Down"], ["Napětí baterie.", "3000 mV - 2 tužkové baterie.",
                                          "selected radio button"])
        self.step("the custom voltage", ["Tab"], ["Jiné napětí baterie text.", "(mV)"])
        self.step("the colour", ["Tab", "Down"], ["Barva LED diody.", "Žlutá.",
                                                  "selected radio button"])
        self.step("the current", ["Tab"], ["Proud tekoucí LED diodou.", "10 mA."])
        self.step("the custom current", ["Tab", "type:abc"],
                  ["Jiný proud LED diodou text.", "(mA)"])

    def test_03_ok(self):
        self.step("the OK button", ["Tab"], ["OK push button."])
        self.step("OK", ["Return"], [SENTENCE])
        self.step("OK again", ["Return"], [SENTENCE])
        self.step("the focus stayed on OK", ["Tab"], ["Vývody diody push button."])

    def test_04_error_box(self):
        # A new custom current, "3x", which is no number, typed over the old
        # one (Tab selects a field's text), its option and Enter, all at once
        # as a braille keyboard sends them: Enter then comes while the keys
        # before it are still held for Orca, and must act after them.  (At
        # 20 ms apart they are seldom still held: each press and release
        # that Orca leaves unanswered for 100 ms lets all the held ones go.)
        self.step("OK with a bad custom current",
                  ["shift+Tab", "shift+Tab", "3", "x", "shift+Tab"] + ["Down"] * 3 + ["Return"],
                  ["Ledovar.", "'3x' is not a valid integer value.", "OK push button."], pace=0)
        self.step("the error box closes", [CLOSE_BOX], [], wait=self.closed(["Ledovar"]))
        self.back_to_main_window()

    def test_05_help(self):
        self.step("help", ["alt+n"], ["Nápověda dialog", "OK push button."])
        reading = time.time()
        self.step("its first line", ["KP_Insert+KP_Home"], ["Tento program"])
        for _ in range(20):  # the next line, up to the last one
            if any("vytisknout." in line for line in self.orca.utterances(reading)):
                break
            self.step("its next line", ["KP_Page_Up"], [""])
        # Orca 47 names the Orca key (Insert) as it is pressed.
        lines = [line for line in self.orca.utterances(reading) if line != "insert"]
        self.assertTrue(" ".join(" ".join(lines).split()) == HELP_TEXT and len(lines) >= 6
                        and max(map(len, lines)) < 70,
                        f"the help text is read whole, line by line: {lines}")
        self.step("help closes", ["Return"], [], wait=self.closed(["Ledovar"]))
        self.back_to_main_window()

    def test_06_about(self):
        self.step("about", ["alt+o"], ["O autorovi dialog Tento program je zdarma.",
                                       "OK push button."])
        self.step("about closes", ["Return"], [], wait=self.closed(["Ledovar"]))
        self.back_to_main_window()

    def test_07_pinout_window(self):
        self.step("the pinout window", ["alt+v"], ["Vývody LED diody dialog",
                                                   "kratší vývod je katoda", "OK push button."])
        self.step("printing with no printer", ["alt+t"],
                  ["Ledovar.", "There is no default printer currently selected.",
                   "OK push button."])
        # The pinout window stays open beside the main window.
        self.step("the error box closes", [CLOSE_BOX], [],
                  wait=lambda: wait_for(lambda: window_titles(self.session).count("Ledovar") == 1))
        self.back_to_main_window()

    def test_08_quit_answered_no(self):
        self.step("the quit question", ["Escape"], ["Warning", "Opravdu chcete ukončit program ?",
                                                    "Yes push button."])
        self.step("its other button", ["Tab"], ["No push button."])
        self.step("No", [CLOSE_BOX], [],
                  wait=lambda: wait_for(lambda: "Warning" not in window_titles(self.session)))
        self.assertIsNone(self.program.poll(), "No keeps Ledovar running")
        self.back_to_main_window()

    def test_09_quit_answered_yes(self):
        self.step("quitting", ["alt+k"], ["Warning", "Yes push button."])
        # Orca ends first: it would still be asking the program about its
        # closing windows as the program exits.
        self.orca.end()
        self.session.run("xdotool", "key", CLOSE_BOX)
        self.assertTrue(wait_for(lambda: self.program.poll() is not None)
                        and self.program.poll() == 0, "Yes ends Ledovar")

    def test_10_each_sentence_once(self):
        self.assertEqual([sum(words.count(SENTENCE) for words in said)
                          for name, said in self.transcript() if name.startswith("OK")], [1, 1, 0],
                         "each OK speaks the sentence once, the bad input none")
        self.assertEqual(sum(words.count("Odpor rezistoru je") for words in self.orca.utterances()),
                         2, "no result sentence is spoken at another time")


if __name__ == "__main__":
    unittest.main(verbosity=2)
