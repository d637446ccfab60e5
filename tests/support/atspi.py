"""Ledovar read and driven through the accessibility bus of a private session
(xsession.Session), also where no keys can be sent: each call asks
support.atspi_query in a child process with the session's environment."""
import json
import os
import subprocess

from support.xsession import wait_for

# The folder `support` is imported from, for the child process.
_IMPORT_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _ask(session, request):
    out = subprocess.run(["/usr/bin/python3", "-m", "support.atspi_query", json.dumps(request)],
                         env=dict(session.env, PYTHONPATH=_IMPORT_ROOT), capture_output=True,
                         text=True, timeout=60).stdout
    return json.loads(out) if out.strip() else None


def windows(session):
    """Ledovar's shown windows: dicts of title, active and the names of
    everything in them."""
    return _ask(session, {"do": "windows"}) or []


def titles(session):
    return [window["title"] for window in windows(session)]


def names(session):
    """Names of everything in Ledovar's shown windows."""
    return [name for window in windows(session) for name in window["names"]]


def all_names(session):
    """Names of every object of Ledovar's accessibility tree, shown or not."""
    return _ask(session, {"do": "all_names"}) or []


def result_line(session):
    """The calculator's result line."""
    return _ask(session, {"do": "result_line"}) or ""


def _act(session, request, seconds=10):
    """Asks for an action on a control until it is done, as a user waits for
    the control to be there; whether it was done within `seconds`.  A query
    also fails when an object goes away while the tree is walked (a closed
    message box is deleted a second later); it has then done nothing."""
    return bool(wait_for(lambda: _ask(session, request), seconds))


def press(session, window, control, having=None):
    """Presses the named button, or checks the named option, of the window
    with this title (and with something named `having` in it, where two
    share the title); whether it was done."""
    return _act(session, {"do": "press", "window": window, "control": control, "having": having})


def type_text(session, window, control, text):
    """Replaces the text of the named edit field; whether it was done."""
    return _act(session, {"do": "type", "window": window, "control": control, "text": text})


def focus(session, window, control):
    return _act(session, {"do": "focus", "window": window, "control": control})
