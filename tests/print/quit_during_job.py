#!/usr/bin/python3
"""Quitting Ledovar while a print job waits for the print server: the windows
close at once, the program stays only until the job has reached the server,
and the job prints; or, when the server drops it, the program says so on its
standard error stream.  The real program on a private Xvfb, its print server
behind a gate that holds every connection until the test opens or drops it.

Settings (CTest gives them): LEDOVAR_PROGRAM, LEDOVAR_PRINT_DEADLINE_MS,
LEDOVAR_PRINT_CANCEL_ALLOWANCE_MS and the private print server's, from
cups_server.py run."""
import os
import select
import socket
import threading
import time
import unittest

from support import printing
from support.scenario import PINOUT_TITLE, program, setting
from support.xsession import (PrivateSession, exit_status, focus_main_window, focus_window, key,
                              wait_for, window_titles)

SERVER = os.environ["CUPS_SERVER"]
# How long the program gives the print server to take a job, and cancelling a
# failed one after that (s).
DEADLINE = int(setting("LEDOVAR_PRINT_DEADLINE_MS")) / 1000
CANCEL_ALLOWANCE = int(setting("LEDOVAR_PRINT_CANCEL_ALLOWANCE_MS")) / 1000


class Gate:
    """A unix socket that leaves connections waiting in its backlog until
    opened, then passes each on to the print server."""

    def __init__(self, path):
        self.listener = socket.socket(socket.AF_UNIX)
        self.listener.bind(path)
        self.listener.listen(16)
        self.path = path

    def waiting(self):
        return bool(select.select([self.listener], [], [], 0)[0])

    def hold(self):
        """Leaves every connection waiting: a server that never answers."""

    def open(self):
        threading.Thread(target=self.serve, daemon=True).start()

    def drop(self):
        threading.Thread(target=self.serve, args=(False,), daemon=True).start()

    def serve(self, forward=True):
        while True:
            client, _ = self.listener.accept()
            if not forward:
                client.close()
                continue
            server = socket.socket(socket.AF_UNIX)
            server.connect(SERVER)
            for source, sink in ((client, server), (server, client)):
                threading.Thread(target=self.pipe, args=(source, sink), daemon=True).start()

    @staticmethod
    def pipe(source, sink):
        try:
            while data := source.recv(65536):
                sink.sendall(data)
            sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass


class QuitDuringJob(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = cls.enterClassContext(PrivateSession(prefix="ledovar-quit-"))

    def quit_during_job(self, gate_action):
        """Quits while the job waits at the gate, then lets the gate act;
        returns the program's exit status (None while it runs on), the
        seconds from Alt+T to its end, what it wrote on its standard error
        and how many jobs have completed since it started."""
        session = self.session
        gate = Gate(os.path.join(session.folder, f"gate-{gate_action}.sock"))
        print_env = dict(session.env, **printing.client_env())
        before = printing.completed_jobs(None, print_env)
        errors = open(os.path.join(session.folder, f"stderr-{gate_action}"), "w+")
        self.addCleanup(errors.close)
        started = session.start([program()], env=dict(print_env, CUPS_SERVER=gate.path),
                                stderr=errors)

        self.assertTrue(wait_for(lambda: window_titles(session) == ["Ledovar"]),
                        "the program starts")
        focus_main_window(session)
        key(session, "alt+v")
        self.assertTrue(wait_for(lambda: PINOUT_TITLE in window_titles(session)),
                        "the pinout window opens")
        focus_window(session, PINOUT_TITLE)
        key(session, "alt+t")
        pressed = time.monotonic()
        self.assertTrue(wait_for(gate.waiting),
                        "Alt+T starts a job, which waits for the print server")

        focus_main_window(session)
        key(session, "alt+k")
        self.assertTrue(wait_for(lambda: "Warning" in window_titles(session)), "Alt+K asks first")
        key(session, "Return")
        self.assertTrue(wait_for(lambda: window_titles(session) == [], 2),
                        "Yes closes every window at once")
        time.sleep(0.5)
        self.assertTrue(started.poll() is None and printing.completed_jobs(None, print_env) == before,
                        "the program waits for its job")

        getattr(gate, gate_action)()
        # The print server's deadline from Alt+T bounds the wait.
        status = exit_status(started, 2 * DEADLINE)
        seconds = time.monotonic() - pressed
        if status is None:
            session.end(started)
        errors.seek(0)
        return (status, seconds, errors.read(),
                lambda: printing.completed_jobs(None, print_env) - before)

    def test_job_the_server_takes(self):
        printing.remove_output()
        status, _, _, printed = self.quit_during_job("open")
        self.assertEqual(status, 0, "it ends once the job has reached the server")
        self.assertTrue(wait_for(lambda: printed() == 1, 30), "and the job prints")
        self.assertEqual(printing.pages(printing.output()), 1, "one page")

    def test_job_the_server_drops(self):
        status, _, errors, printed = self.quit_during_job("drop")
        self.assertEqual(status, 0, "a job the server drops ends it too")
        self.assertIn("ledovar: There is no default printer currently selected.\n", errors,
                      "and the failure is written on its standard error")
        self.assertEqual(printed(), 0, "nothing prints")

    def test_server_that_never_answers(self):
        # No job was created, so there is nothing to cancel: the program ends
        # at its deadline.
        status, seconds, errors, _ = self.quit_during_job("hold")
        self.assertEqual(status, 0, "with a silent server it ends")
        latest = DEADLINE + CANCEL_ALLOWANCE + 0.5
        self.assertTrue(DEADLINE <= seconds <= latest,
                        f"{DEADLINE} to {latest} s after Alt+T ({seconds:.1f} s)")
        self.assertIn("ledovar: The print server does not answer.\n", errors,
                      "and says on its standard error that the server does not answer")


if __name__ == "__main__":
    unittest.main(verbosity=2)
