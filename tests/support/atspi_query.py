"""The accessibility-bus side of support.atspi, run in a child process with a
private session's environment (pyatspi finds its bus from the environment it
starts in):

    python3 -m support.atspi_query REQUEST

REQUEST is a JSON object; the answer is printed as JSON."""
import json
import sys

import pyatspi

DEPTH = 12


def walk(node, depth=0):
    """The node and everything under it."""
    if depth > DEPTH:
        return
    yield node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Ledovar":
            return app
    return None


def windows(app):
    """Top-level windows shown, with their states and the names of
    everything in them."""
    shown = []
    for window in app or []:
        if window is None:
            continue
        states = window.getState()
        if states.contains(pyatspi.STATE_SHOWING):
            shown.append({"title": window.name,
                          "active": states.contains(pyatspi.STATE_ACTIVE),
                          "names": [node.name for node in walk(window) if node.name]})
    return shown


def all_names(app):
    """Names of every object of the application, shown or not, itself
    included."""
    return [name for name in map(name_of, walk(app) if app else []) if name]


def name_of(node):
    try:
        return node.name
    except Exception:  # an object that went away while it was walked
        return ""


def result_line(app):
    """The calculator's result line: the notification that says the result."""
    for node in walk(app) if app else []:
        if node.getRoleName() == "notification" and node.name.startswith("Odpor"):
            return node.name
    return ""


def control(app, title, name, having):
    """The object named `name` in the shown window titled `title` (the one
    with something named `having` in it, where two share the title).  A
    closed window may stay in the tree a while (a message box does)."""
    for window in app:
        if window is None or window.name != title:
            continue
        if not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        nodes = [node for node in walk(window) if node is not window]
        if having and not any(node.name == having for node in nodes):
            continue
        for node in nodes:
            if node.name == name:
                return node
    return None


def act(app, request):
    """Presses, types into or focuses a control; whether it was done."""
    node = control(app, request["window"], request["control"], request.get("having"))
    if node is None:
        return False
    if request["do"] == "press":
        action = node.queryAction()
        return any(action.getName(i) in ("Press", "Toggle") and action.doAction(i)
                   for i in range(action.nActions))
    if request["do"] == "type":
        return bool(node.queryEditableText().setTextContents(request["text"]))
    return bool(node.queryComponent().grabFocus())


def answer(request):
    app = application()
    if request["do"] == "windows":
        return windows(app)
    if request["do"] == "all_names":
        return all_names(app)
    if request["do"] == "result_line":
        return result_line(app)
    return bool(app and act(app, request))


if __name__ == "__main__":
    print(json.dumps(answer(json.loads(sys.argv[1]))))
