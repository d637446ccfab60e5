#!/usr/bin/python3
"""Ledovar with a real screen reader: Orca runs in a private session and the
program is driven with real keys through one whole job, from setting the
options up to quitting.  What Orca says comes from its debug log, where it
writes every utterance as a "SPEECH OUTPUT" line; no speech server is used.
Each utterance belongs to the step during which Orca logged it, by the time
at the start of its log line."""
import calendar
import os
import pty
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import Checks, PrivateSession, wait_for, window_titles  # noqa: E402

PROGRAM = sys.argv[1]
SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'\s*(?:[\[{].*)?$")
# 3000 mV, yellow (2000 mV), 10 mA: (3000 - 2000) / 10 ohms.
SENTENCE = "Odpor rezistoru je 100.00 Ohmů."
HELP_TEXT = ("Tento program složí k výpočtu odporu rezistoru zapojeného před LED diodou. "
             "V nabídce si nastavte napětí baterie ( pozor, je udáno v mV, což je 1/1000 V), "
             "proud, který má LED diodou téci a barvu LED diody. Poté stiskněte tlačítko OK a "
             "pod nápisem Výsledek: se objeví velikost odporu. Tlačítko Vývody diody slouží k "
             "zobrazení okna s obrázkem LED diody. Tento obrázek můžete také stiskem tlačítka "
             "Tisk vytisknout.")
# Message boxes are answered with Space, which presses the focused button as
# it is released.  With a screen reader listening, the toolkit hands each key
# to it first and delivers the key when it answers; Enter would press the
# button at once, and the release that follows, meant for the box deleted
# meanwhile, is never freed (the sanitizers report it): a fault of the
# toolkit, not of the program.
CLOSE_BOX = "space"
# Generous: a loaded two-core machine runs the program, Orca and the bus.
SPEECH_WAIT = 30
check = Checks()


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

    def utterances(self, since=0.0, until=float("inf")):
        """What Orca said between two moments (seconds since the epoch)."""
        with self.lock:
            log = b"".join(self.text).decode("utf-8", "replace").replace("\r", "")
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
        self.session.end(self.process)
        self.reader.join(10)


def in_order(said, expected):
    """Whether the expected fragments were said, in this order; [""] asks
    for anything at all, [] for nothing."""
    text, position = "\n".join(said), 0
    for fragment in expected:
        position = text.find(fragment, position)
        if position < 0:
            return False
        position += len(fragment)
    return bool(said) or not expected


class Walk:
    """Steps of the job: keys pressed, then what Orca should say about them."""

    def __init__(self, session, orca):
        self.session, self.orca, self.steps = session, orca, []

    def step(self, name, keys, expected, wait=None, start=None):
        """Presses the keys ("type:" types a text), waits for what shows
        that they took effect, then for the expected words."""
        start = start or time.time()
        for key in keys:
            if key.startswith("type:"):
                self.session.run("xdotool", "type", "--delay", "100", key[5:])
            else:
                self.session.run("xdotool", "key", "--clearmodifiers", key)
        if wait:
            wait()
        heard = wait_for(lambda: in_order(self.orca.utterances(start), expected), SPEECH_WAIT)
        self.steps.append((name, start))
        said = self.orca.utterances(start)
        check(heard, f"{name}: Orca says {' / '.join(expected)}")
        if not heard:
            print(f"     it said: {said}")
        return said

    def focus_main_window(self):
        """What a window manager does when a window closes: focus goes back
        to the main window.  Xvfb runs none here, so the test does it."""
        self.session.run("xdotool", "search", "--onlyvisible", "--name", "^Ledovar$",
                         "windowfocus", "--sync")

    def back_to_main_window(self):
        """Focuses the main window after a window closed, and waits for Orca
        to present it before the next key: Orca does not present a window
        that is already the active one when its events come in."""
        since = self.steps[-1][1]
        self.focus_main_window()
        check(wait_for(lambda: any(words.startswith("Ledovar ")
                                   for words in self.orca.utterances(since)), SPEECH_WAIT),
              "back in the main window, Orca presents it")

    def transcript(self):
        """Every step with what Orca said during it."""
        bounds = [start for _, start in self.steps[1:]] + [float("inf")]
        return [(name, self.orca.utterances(start, end))
                for (name, start), end in zip(self.steps, bounds)]


def main():
    with PrivateSession(accessibility=True, prefix="ledovar-orca-") as session:
        orca = Orca(session)
        check(wait_for(lambda: "Screen reader on." in orca.utterances(), SPEECH_WAIT),
              "Orca starts")
        app_env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                       # No print server: printing fails as it does with none installed.
                       CUPS_SERVER=os.path.join(session.folder, "no-print-server"),
                       CUPS_SERVERROOT=session.folder)
        walk, start = Walk(session, orca), time.time()
        program = session.start([PROGRAM], env=app_env)
        check(wait_for(lambda: window_titles(session) == ["Ledovar"]), "Ledovar starts")
        walk.step("start", [], ["Ledovar frame.", "Napětí baterie.", "1500 mV - tužková baterie.",
                                "selected radio button"], wait=walk.focus_main_window, start=start)

        walk.step("an option", ["Down"], ["Napětí baterie.", "3000 mV - 2 tužkové baterie.",
                                          "selected radio button"])
        walk.step("the custom voltage", ["Tab"], ["Jiné napětí baterie text.", "(mV)"])
        walk.step("the colour", ["Tab", "Down"], ["Barva LED diody.", "Žlutá.",
                                                  "selected radio button"])
        walk.step("the current", ["Tab"], ["Proud tekoucí LED diodou.", "10 mA."])
        walk.step("the custom current", ["Tab", "type:abc"],
                  ["Jiný proud LED diodou text.", "(mA)"])
        walk.step("the OK button", ["Tab"], ["OK push button."])
        walk.step("OK", ["Return"], [SENTENCE])
        walk.step("OK again", ["Return"], [SENTENCE])
        walk.step("the focus stayed on OK", ["Tab"], ["Vývody diody push button."])

        # The custom current, "abc", is no number.
        walk.step("a bad custom current", ["shift+Tab", "shift+Tab", "shift+Tab"] + ["Down"] * 3,
                  ["Jiný:", "selected radio button"])
        walk.step("OK with it", ["Return"], ["Ledovar.", "'abc' is not a valid integer value.",
                                             "OK push button."])
        walk.step("the error box closes", [CLOSE_BOX], [],
                  wait=lambda: wait_for(lambda: window_titles(session) == ["Ledovar"]))
        walk.back_to_main_window()

        walk.step("help", ["alt+n"], ["Nápověda dialog", "OK push button."])
        reading = time.time()
        walk.step("its first line", ["KP_Insert+KP_Home"], ["Tento program"])
        for _ in range(20):  # the next line, up to the last one
            if any("vytisknout." in line for line in orca.utterances(reading)):
                break
            walk.step("its next line", ["KP_Page_Up"], [""])
        lines = orca.utterances(reading)
        check(" ".join(" ".join(lines).split()) == HELP_TEXT and len(lines) >= 6
              and max(map(len, lines)) < 70,
              f"the help text is read whole, line by line ({len(lines)} lines)")
        walk.step("help closes", ["Return"], [],
                  wait=lambda: wait_for(lambda: window_titles(session) == ["Ledovar"]))
        walk.back_to_main_window()

        walk.step("about", ["alt+o"], ["O autorovi dialog Tento program je zdarma.",
                                       "OK push button."])
        walk.step("about closes", ["Return"], [],
                  wait=lambda: wait_for(lambda: window_titles(session) == ["Ledovar"]))
        walk.back_to_main_window()

        walk.step("the pinout window", ["alt+v"], ["Vývody LED diody dialog",
                                                   "kratší vývod je katoda", "OK push button."])
        walk.step("printing with no printer", ["alt+t"],
                  ["Ledovar.", "There is no default printer currently selected.",
                   "OK push button."])
        # The pinout window stays open beside the main window.
        walk.step("the error box closes", [CLOSE_BOX], [],
                  wait=lambda: wait_for(lambda: window_titles(session).count("Ledovar") == 1))
        walk.back_to_main_window()

        walk.step("the quit question", ["Escape"], ["Warning", "Opravdu chcete ukončit program ?",
                                                    "Yes push button."])
        walk.step("its other button", ["Tab"], ["No push button."])
        walk.step("No", [CLOSE_BOX], [],
                  wait=lambda: wait_for(lambda: "Warning" not in window_titles(session)))
        check(program.poll() is None, "No keeps Ledovar running")
        walk.back_to_main_window()
        walk.step("quitting", ["alt+k"], ["Warning", "Yes push button."])
        # Orca ends first: it would still be asking the program about its
        # closing windows as the program exits.
        orca.end()
        session.run("xdotool", "key", CLOSE_BOX)
        check(wait_for(lambda: program.poll() is not None) and program.poll() == 0,
              "Yes ends Ledovar")
        transcript = walk.transcript()
        check([sum(words.count(SENTENCE) for words in said)
               for name, said in transcript if name.startswith("OK")] == [1, 1, 0],
              "each OK speaks the sentence once, the bad input none")
        check(sum(words.count("Odpor rezistoru je") for words in orca.utterances()) == 2,
              "no result sentence is spoken at another time")
        print("What Orca said:")
        for name, said in transcript:
            print(f"  {name}:")
            for words in said:
                print(f"    {words}")
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
