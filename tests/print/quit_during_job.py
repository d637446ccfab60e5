#!/usr/bin/python3
"""Quitting Ledovar while a print job waits for the print server: the windows
close at once, the program stays only until the job has reached the server,
and the job prints; or, when the server drops it, the program says so on its
standard error stream.  The real program on a private Xvfb, its print server
behind a gate that holds every connection until the test opens or drops it."""
import os
import select
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import Checks, PrivateSession, exit_status, wait_for, window_titles  # noqa: E402

PROGRAM = sys.argv[1]
PINOUT_TITLE = "Vývody LED diody"
SERVER = os.environ["CUPS_SERVER"]
PRINT_OUTPUT = os.environ["LEDOVAR_TEST_PRINT_OUTPUT"]
check = Checks()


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


def completed_jobs(env):
    out = subprocess.run(["lpstat", "-W", "completed", "-o"], env=env, capture_output=True,
                         text=True).stdout
    return len(out.splitlines())


def quit_during_job(session, gate_action):
    """Quits while the job waits at the gate, then lets the gate act; returns
    the program's exit status and what it wrote on its standard error."""
    gate = Gate(os.path.join(session.folder, f"gate-{gate_action}.sock"))
    print_env = dict(session.env, CUPS_SERVER=SERVER,
                     CUPS_SERVERROOT=os.environ["CUPS_SERVERROOT"])
    before = completed_jobs(print_env)
    errors = open(os.path.join(session.folder, f"stderr-{gate_action}"), "w+")
    program = session.start([PROGRAM], env=dict(print_env, CUPS_SERVER=gate.path),
                            stderr=errors)

    def key(*keys):
        session.run("xdotool", "key", "--clearmodifiers", *keys)

    def focus(title):  # Xvfb runs no window manager to do it
        session.run("xdotool", "search", "--onlyvisible", "--name", title,
                    "windowfocus", "--sync")

    check(wait_for(lambda: window_titles(session) == ["Ledovar"]), "the program starts")
    focus("^Ledovar$")
    key("alt+v")
    check(wait_for(lambda: PINOUT_TITLE in window_titles(session)), "the pinout window opens")
    focus(PINOUT_TITLE)
    key("alt+t")
    check(wait_for(gate.waiting), "Alt+T starts a job, which waits for the print server")

    focus("^Ledovar$")
    key("alt+k")
    check(wait_for(lambda: "Warning" in window_titles(session)), "Alt+K asks first")
    key("Return")
    check(wait_for(lambda: window_titles(session) == [], 2), "Yes closes every window at once")
    time.sleep(0.5)
    check(program.poll() is None and completed_jobs(print_env) == before,
          "the program waits for its job")

    getattr(gate, gate_action)()
    status = exit_status(program)
    errors.seek(0)
    written = errors.read()
    errors.close()
    return status, written, lambda: completed_jobs(print_env) - before


def quit_while_the_server_is_silent(session):
    """Quits while the job waits for a print server that never answers: the
    program, with its own 15 s deadline, says so on its standard error stream
    and ends 15 s after Alt+T (a job that was never created has nothing to
    cancel).  Returns (exit status or None, seconds from Alt+T to the end,
    standard error)."""
    silent = Gate(os.path.join(session.folder, "silent.sock"))  # never opened
    errors = open(os.path.join(session.folder, "stderr-silent"), "w+")
    program = session.start([PROGRAM], env=dict(session.env, CUPS_SERVER=silent.path),
                            stderr=errors)

    def key(*keys):
        session.run("xdotool", "key", "--clearmodifiers", *keys)

    def focus(title):
        session.run("xdotool", "search", "--onlyvisible", "--name", title,
                    "windowfocus", "--sync")

    check(wait_for(lambda: window_titles(session) == ["Ledovar"]), "the program starts")
    focus("^Ledovar$")
    key("alt+v")
    check(wait_for(lambda: PINOUT_TITLE in window_titles(session)), "the pinout window opens")
    focus(PINOUT_TITLE)
    key("alt+t")
    pressed = time.monotonic()
    check(wait_for(silent.waiting), "Alt+T starts a job, which waits for the print server")
    focus("^Ledovar$")
    key("alt+k")
    check(wait_for(lambda: "Warning" in window_titles(session)), "Alt+K asks first")
    key("Return")
    check(wait_for(lambda: window_titles(session) == [], 2), "Yes closes every window at once")
    status = exit_status(program, 30)
    seconds = time.monotonic() - pressed
    if status is None:
        session.end(program)
    errors.seek(0)
    written = errors.read()
    errors.close()
    return status, seconds, written


def main():
    with PrivateSession(prefix="ledovar-quit-") as session:
        if os.path.exists(PRINT_OUTPUT):
            os.remove(PRINT_OUTPUT)
        status, _, printed = quit_during_job(session, "open")
        check(status == 0, f"it ends once the job has reached the server (status {status})")
        check(wait_for(lambda: printed() == 1, 30), "and the job prints")
        info = subprocess.run(["pdfinfo", PRINT_OUTPUT], capture_output=True, text=True).stdout
        check("Pages:           1" in info, "one page")

        status, errors, printed = quit_during_job(session, "drop")
        check(status == 0, f"a job the server drops ends it too (status {status})")
        check("ledovar: There is no default printer currently selected.\n" in errors,
              "and the failure is written on its standard error")
        check(printed() == 0, "nothing prints")

        status, seconds, errors = quit_while_the_server_is_silent(session)
        check(status == 0 and 15 <= seconds <= 17.5,
              f"with a silent server it ends 15 to 17.5 s after Alt+T "
              f"(status {status} after {seconds:.1f} s)")
        check("ledovar: The print server does not answer.\n" in errors,
              "and says on its standard error that the server does not answer")
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
