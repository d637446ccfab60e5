"""A private X session for tests and benchmarks: Xvfb, a session bus, and the
programs started in it, each with a private environment and temporary
folders, each in its own process group so that it can be ended by its PID.

    with PrivateSession(accessibility=True) as session:
        program = session.start([...])

The session's folder and every process started in it are gone when the
`with` block ends, whatever happened in it."""
import os
import random
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time


def wait_for(predicate, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return predicate()


# Where the program's own title bar on Wayland has its buttons, centred 13
# pixels below the window's top (its border is one pixel): square, as high as
# the bar (24 pixels), close at the right end and minimise left of it; so
# many pixels left of the window's right edge.  Also where Qt 6.4's title bar
# had its buttons, which the program's bar must not have: there, the
# dialogs' bar has its title.
TITLE_BAR_MIDDLE = 13
TITLE_BAR_BUTTONS = {"close": 13, "minimise": 37, "Qt's maximise": 40, "Qt's minimise": 63}
# The calculator's icon, left on the bar, opens its system menu.
TITLE_BAR_ICON = 13


class Session:
    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.env = {"PATH": "/usr/bin:/bin", "HOME": folder, "LANG": "C.UTF-8",
                    "XDG_RUNTIME_DIR": os.path.join(folder, "runtime")}
        # A sanitized build's programs report with the test run's options.
        self.env.update({name: value for name, value in os.environ.items()
                         if name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")})
        os.mkdir(self.env["XDG_RUNTIME_DIR"], 0o700)

    def start(self, argv, env=None, **options):
        process = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                                   start_new_session=True, **options)
        self.processes.append(process)
        return process

    def start_display(self, size=(1024, 768)):
        """A private Xvfb, of this size, on a display number drawn from a high range.  The
        lowest free number, which Xvfb would take itself, is often one that
        another test's Xvfb is just giving up, and that one's clean-up can
        remove the socket the new server has already put in its place.  No
        reset when the last client leaves (the accessibility bus launcher
        connects only briefly): a program connecting during the reset is
        turned away."""
        for _ in range(50):
            number = random.randrange(100, 30000)
            read, write = os.pipe()
            xvfb = self.start(["Xvfb", f":{number}", "-displayfd", str(write), "-screen", "0",
                               f"{size[0]}x{size[1]}x24", "-nolisten", "tcp", "-noreset",
                               "-auth", os.path.join(self.folder, "xauth")],
                              pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
            os.close(write)
            # Xvfb writes the number and the newline separately, and dies if
            # the pipe is gone by the second write: read up to the newline.
            ready = b""
            while not ready.endswith(b"\n"):
                chunk = os.read(read, 16)
                if not chunk:
                    break  # it exited: the number is taken
                ready += chunk
            os.close(read)
            if ready.strip() == str(number).encode():
                self.env["DISPLAY"] = f":{number}"
                return xvfb
            self.end(xvfb)
        raise RuntimeError("no free display number for Xvfb")

    def start_bus(self):
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        bus.stdout.close()

    def end(self, process):
        """Ends a process started here, with its process group."""
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self.processes.remove(process)

    def stop(self):
        for process in reversed(self.processes[:]):
            self.end(process)

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True).stdout

    def start_accessibility_bus(self):
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start_window_manager(self):
        """Openbox with its default configuration, once it manages new
        windows.  It announces itself on the root window long before (it
        loads its theme and fonts in between, seconds where the font cache
        is cold), and a window mapped meanwhile is left unmanaged, without
        the focus, until some later event wakes openbox up.  Its startup
        command runs once it is ready."""
        ready = os.path.join(self.folder, "openbox-ready")
        openbox = self.start(["openbox", "--sm-disable", "--startup",
                              "touch " + shlex.quote(ready)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: os.path.exists(ready), 60):
            raise RuntimeError("openbox did not start")
        return openbox

    def start_wayland(self, nested=False, kiosk=False):
        """Weston with its desktop shell (or with kiosk, its kiosk shell,
        which shows every main window full screen), on a socket of this
        session's runtime folder, logging the Wayland requests its clients make to
        `wayland_log` and answering `toplevel_views`.  On its headless backend
        it has no seat: no key reaches its clients.  Nested, it shows its
        screen in a window of this session's X display (started first) and
        takes that display's keyboard and pointer as its seat: `press_keys`
        and `click` then reach it.  Programs started afterwards find only the
        compositor: no X display."""
        socket = "wayland-ledovar"
        self.wayland_log = os.path.join(self.folder, "weston.log")
        backend = (["--backend=x11-backend.so", "--use-pixman", "--width=1024", "--height=768"]
                   if nested else ["--backend=headless-backend.so"])
        # No panel: nothing of the shell's own over the windows, nothing a
        # click could launch.
        config = os.path.join(self.folder, "weston.ini")
        with open(config, "w") as ini:
            ini.write("[shell]\npanel-position=none\nlocking=false\n")
        shell = ["--shell=kiosk-shell.so"] if kiosk else []
        weston = self.start(["weston", *backend, *shell, f"--socket={socket}", f"--config={config}",
                             "--idle-time=0", f"--log={self.wayland_log}",
                             "--logger-scopes=log,proto", "--debug"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], socket)
        # The desktop shell is ready once it launches its helper client; the
        # kiosk shell has none.
        ready = "kiosk-shell.so'" if kiosk else "launching"
        if not wait_for(lambda: os.path.exists(path) and ready in self.read_wayland_log()):
            raise RuntimeError("weston did not start")
        self.keyboard_env = None
        if nested:
            screen = wait_for(lambda: self.run("xdotool", "search", "--class",
                                               "^Weston Compositor$").split())
            if not screen:
                raise RuntimeError("weston shows no screen")
            self.run("xdotool", "windowfocus", "--sync", screen[0])
            self.keyboard_env, self.compositor_screen = dict(self.env), screen[0]
            self.home_pointer(checked=not kiosk)
        self.env.pop("DISPLAY", None)
        self.env.update(WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland",
                        XDG_SESSION_TYPE="wayland")
        return weston

    def home_pointer(self, checked=True):
        """Brings the nested compositor's pointer to where the X pointer is.
        Weston's X11 backend starts its pointer at (0, 0) wherever the X
        pointer is, takes no movement from the first pointer event in its
        window, and from then on moves its pointer by the differences
        between the X pointer's positions: without this, every click lands
        off by the first move (seen: clicks on the shell's background at
        (0, 0) while the X pointer was on a close button).  Moves to the far
        corner and then to the origin end on the origin whatever the start,
        since weston keeps its pointer on its screen; a last move is then
        checked (unless not `checked`: the kiosk shell has no background) in
        what weston tells the desktop shell's background, which fills the
        screen."""
        pointer = r"ev wl_pointer@\d+\."
        if checked and not wait_for(lambda: re.search(pointer + r"enter\(",
                                                      self.read_wayland_log())):
            raise RuntimeError("weston's shell has no pointer")
        log = len(self.read_wayland_log())
        for x, y in ((5000, 5000), (0, 0), (7, 5)):
            subprocess.run(["xdotool", "mousemove", "--window", self.compositor_screen, str(x),
                            str(y)], env=self.keyboard_env, capture_output=True, check=True)
        if checked and not wait_for(lambda: re.search(pointer + r"motion\(\d+, 7\.0+, 5\.0+\)",
                                                      self.read_wayland_log()[log:])):
            raise RuntimeError("weston's pointer does not follow the X pointer")

    def press_keys(self, *keys):
        """Real key presses into a nested compositor's seat."""
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=self.keyboard_env,
                       capture_output=True, check=True)

    def hold_keys(self, keys, seconds=0.15):
        """A chord held down as long as a person holds it (xdotool's own key
        presses last a few milliseconds), into a nested compositor's seat."""
        for action in ("keydown", "keyup"):
            # Not --clearmodifiers: on keyup it would press the chord's own
            # modifier again.
            subprocess.run(["xdotool", action, keys], env=self.keyboard_env, capture_output=True,
                           check=True)
            if action == "keydown":
                time.sleep(seconds)

    def click(self, x, y, clicks=1):
        """Real clicks (a double click with clicks=2) at this point of a
        nested compositor's screen."""
        subprocess.run(["xdotool", "mousemove", "--window", self.compositor_screen, str(x), str(y),
                        "click", "--repeat", str(clicks), "--delay", "80", "1"],
                       env=self.keyboard_env, capture_output=True, check=True)

    def click_title_bar(self, title, part, clicks=1):
        """Real clicks on the title bar that the program draws on the newest
        window with this title: on one of its buttons (a key of
        TITLE_BAR_BUTTONS), on its icon ("icon") or on the middle of its
        title ("title").  Returns
        the window's place before the clicks, or None (and no click) if no
        such window is shown."""
        place = wait_for(lambda: self.toplevel_view(title))
        if place:
            left, top, right, _ = place
            x = ((left + right) // 2 if part == "title" else left + TITLE_BAR_ICON if part == "icon"
                 else right - TITLE_BAR_BUTTONS[part])
            self.click_window(title, x, top + TITLE_BAR_MIDDLE, clicks)
        return place

    def click_window(self, title, x, y, clicks=1):
        """Real clicks at this point, on a window with this title: they must
        reach the program that shows it (otherwise a check of what they must
        not change would pass without them)."""
        pressed = self.presses_on(title)
        self.click(x, y, clicks)
        if not wait_for(lambda: self.presses_on(title) >= pressed + clicks):
            raise RuntimeError(f"clicks at {(x, y)} did not reach the program showing {title}")

    def presses_on(self, title):
        """How many pointer button presses weston has sent to the clients
        that have shown a window with this title."""
        log = self.read_wayland_log()
        # Weston 14 writes each client's process id after its address.
        client = r"client (\S+)(?: \(PID \d+\))? "
        shown = set(re.findall(client + r"rq xdg_toplevel@\d+\.set_title\(\""
                               + re.escape(title) + r"\"\)", log))
        return sum(sender in shown for sender in re.findall(
            client + r"ev wl_pointer@\d+\.button\(\d+, \d+, \d+, 1\)", log))

    def toplevel_views(self):
        """The compositor's application windows from the top down, as
        (surface id, title, (left, top, right, bottom)) with decorations."""
        scene = subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True,
                               text=True, timeout=30).stdout
        return [(int(surface), title, tuple(map(int, box))) for surface, title, *box in re.findall(
            r"surface ID (\d+), top-level window '(.*)' of .*\n\s*position: \((-?\d+), (-?\d+)\)"
            r" -> \((-?\d+), (-?\d+)\)", scene)]

    def toplevel_view(self, title):
        """The place (left, top, right, bottom) of the compositor's newest
        application window with this title, with its title bar, or None."""
        return max(((surface, place) for surface, shown, place in self.toplevel_views()
                    if shown == title), default=(None, None))[1]

    def keep_wayland_log(self):
        """A copy of the compositor's log, if it has one, in the current
        folder (the test's own build folder under CTest): its path, or None."""
        log = getattr(self, "wayland_log", None)
        if not log or not os.path.exists(log):
            return None
        kept = os.path.abspath(os.path.basename(self.folder) + "-weston.log")
        shutil.copyfile(log, kept)
        return kept

    def read_wayland_log(self):
        try:
            with open(self.wayland_log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""


class PrivateSession:
    """A Session in a temporary folder with its display and session bus
    started, and the accessibility bus too when asked; all of it is ended and
    removed on leaving the `with` block.  With window_manager, openbox manages
    the display.  With wayland="headless", a headless Wayland compositor
    stands in for the X display; with wayland="nested", it runs in the X
    display and takes its keyboard and pointer; with kiosk, it runs its kiosk
    shell (Session.start_wayland).  The X screen is `screen` (width, height)
    pixels."""

    def __init__(self, accessibility=False, prefix="ledovar-session-", window_manager=False,
                 wayland=False, kiosk=False, screen=(1024, 768)):
        self.accessibility, self.prefix, self.screen = accessibility, prefix, screen
        self.window_manager, self.wayland, self.kiosk = window_manager, wayland, kiosk

    def __enter__(self):
        # A test ended from outside (a timeout) still ends its session.
        signal.signal(signal.SIGTERM, self._terminated)
        self.folder = tempfile.TemporaryDirectory(prefix=self.prefix)
        self.session = Session(self.folder.name)
        try:
            if self.wayland != "headless":
                self.session.start_display(self.screen)
            if self.wayland:
                self.session.start_wayland(nested=self.wayland == "nested", kiosk=self.kiosk)
            if self.window_manager:
                self.session.start_window_manager()
            self.session.start_bus()
            if self.accessibility:
                self.session.start_accessibility_bus()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self.session

    def __exit__(self, *error):
        try:
            self.session.stop()
        finally:
            self.folder.cleanup()

    def _terminated(self, *_):
        # Not by an exception: a test runner would report it and go on.
        self.__exit__(None, None, None)
        os._exit(128 + signal.SIGTERM)


def key(session, *keys):
    """Real key presses, as xdotool sends them to the focused window."""
    session.run("xdotool", "key", "--clearmodifiers", *keys)


def focus_main_window(session):
    """What a window manager does when a window closes: focus goes back to the
    main window.  A bare Xvfb runs none, so the tests do it."""
    session.run("xdotool", "search", "--onlyvisible", "--name", "^Ledovar$", "windowfocus", "--sync")


def focus_window(session, title):
    """Gives the focus to the visible window with this exact title, where a
    window manager would."""
    window = window_id(session, title)
    if window:  # otherwise the checks that follow fail
        session.run("xdotool", "windowfocus", "--sync", window)


def exit_status(process, seconds=10):
    """The process's exit status once it has ended, or None if it is still
    running after `seconds`."""
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        return None


def visible_windows(session):
    """(id, title) of every visible top-level window.  The title is the UTF-8
    _NET_WM_NAME: the legacy WM_NAME follows the program's locale and cannot
    hold Czech letters under LC_ALL=C."""
    windows = []
    for window in session.run("xdotool", "search", "--onlyvisible", "--name", ".").split():
        line = session.run("xprop", "-id", window, "_NET_WM_NAME")
        if "=" in line:
            windows.append((window, line.split("=", 1)[1].strip().strip('"')))
    return windows


def window_titles(session):
    return [title for _, title in visible_windows(session)]


def window_id(session, title):
    """The id of the visible window with this exact title, or None."""
    return next((window for window, shown in visible_windows(session) if shown == title), None)


