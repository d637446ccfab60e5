"""Ledovar read and driven through the accessibility bus of a private session
(xsession.Session), also where no keys can be sent: each call runs pyatspi
in a child process with the session's environment."""
import json
import subprocess

_DRIVER = r'''
import json, sys, pyatspi

def walk(node, depth=0):
    if depth > 12: return
    yield node
    for child in node:
        if child is not None: yield from walk(child, depth + 1)

def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Ledovar":
            return app

def windows(app):
    """Top-level windows shown, with their states."""
    shown = []
    for window in app or []:
        if window is None: continue
        states = window.getState()
        if states.contains(pyatspi.STATE_SHOWING):
            shown.append({"title": window.name,
                          "active": states.contains(pyatspi.STATE_ACTIVE),
                          "names": [n.name for n in walk(window) if n.name]})
    return shown

def control(app, title, name, having):
    for window in app:
        if window is None or window.name != title: continue
        nodes = [node for node in walk(window) if node is not window]
        if having and not any(node.name == having for node in nodes): continue
        for node in nodes:
            if node.name == name:
                return node

request = json.loads(sys.argv[1])
app = application()
if request["do"] == "windows":
    print(json.dumps(windows(app)))
else:
    node = control(app, request["window"], request["control"], request.get("having")) if app else None
    done = False
    if node is not None:
        if request["do"] == "press":
            action = node.queryAction()
            done = any(action.getName(i) in ("Press", "Toggle") and action.doAction(i)
                       for i in range(action.nActions))
        elif request["do"] == "type":
            done = node.queryEditableText().setTextContents(request["text"])
        elif request["do"] == "focus":
            done = node.queryComponent().grabFocus()
    print(json.dumps(bool(done)))
'''


def _ask(session, request):
    out = subprocess.run(["/usr/bin/python3", "-c", _DRIVER, json.dumps(request)], env=session.env,
                         capture_output=True, text=True, timeout=60).stdout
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


def press(session, window, control, having=None):
    """Presses the named button, or checks the named option, of the window
    with this title (and with something named `having` in it, where two
    share the title)."""
    return _ask(session, {"do": "press", "window": window, "control": control, "having": having})


def type_text(session, window, control, text):
    """Replaces the text of the named edit field."""
    return _ask(session, {"do": "type", "window": window, "control": control, "text": text})


def focus(session, window, control):
    return _ask(session, {"do": "focus", "window": window, "control": control})
