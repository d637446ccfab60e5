"""Windows programs under Wine, in a private X session (xsession): a private
WINEPREFIX copied from a template prefix kept outside the clone (a new
prefix takes Wine some ten seconds to make), its own wineserver, and every
Wine process ended with it.

    with PrivateSession() as session:
        wine = Wine(session)
        program = wine.start(["C:\\\\...\\\\ledovar.exe"])   # or a Unix path

Wine's helper processes (services, explorer) inherit the file descriptors
of whatever starts them: the wineserver and the first process are started
with nothing but /dev/null, or a test runner waiting for its pipes to close
would wait for ever."""
import os
import shutil
import subprocess
import tempfile

# The face the program's windows are set in under Wine, and its size.
WINDOW_FONT = ("Carlito", 11)

# No Mono or Gecko installer dialogs, no menu entries written into the
# desktop folders of whoever runs the tests.
DLL_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"


def require_windows_build(*paths):
    """Ends a scenario as skipped (CTest's SKIP_RETURN_CODE) when the
    Windows build it tests has not been made."""
    missing = [path for path in paths if not os.path.exists(path)]
    if missing:
        print(f"skipped: no Windows build ({', '.join(missing)} missing); "
              "build one with: tools/windows-qt && cmake --workflow --preset windows")
        raise SystemExit(77)


def cache_folder():
    return os.environ.get("LEDOVAR_CACHE") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "ledovar")


def wine_version():
    return subprocess.run(["wine", "--version"], capture_output=True, text=True,
                          check=True).stdout.strip()


def quiet(argv, env):
    """Runs a Wine command with all its descriptors on /dev/null."""
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, start_new_session=True)


def template_prefix(env):
    """The template prefix of this Wine version, made once and renamed into
    place when complete."""
    template = os.path.join(cache_folder(), "wine-prefix-" + wine_version().replace(" ", "_"))
    if os.path.isdir(template):
        return template
    os.makedirs(cache_folder(), exist_ok=True)
    building = tempfile.mkdtemp(prefix=".wine-prefix.", dir=cache_folder())
    try:
        boot = dict(env, WINEPREFIX=building)
        quiet(["wineboot", "--init"], boot)
        quiet(["wineserver", "--wait"], boot)
        os.rename(building, template)
    except OSError:
        if not os.path.isdir(template):  # another run's rename came first
            raise
    finally:
        shutil.rmtree(building, ignore_errors=True)
    return template


def own_user_folders(prefix):
    """Wine links a new prefix's Desktop, Documents and the like to the home
    folder of whoever made it, here a session folder long gone: Wine's file
    dialogs fail on such a link.  Each becomes a folder of the prefix's own."""
    users = os.path.join(prefix, "drive_c", "users")
    for user in os.listdir(users):
        for name in os.listdir(os.path.join(users, user)):
            path = os.path.join(users, user, name)
            if os.path.islink(path):
                os.remove(path)
                os.mkdir(path)


class Wine:
    """log_pixels: the display's resolution, 96 pixels per inch at 100 %
    (120 at 125 %, 144 at 150 %), as Windows' display settings set it."""

    def __init__(self, session, log_pixels=None):
        self.session = session
        self.env = dict(session.env, WINEDEBUG="-all", WINEDLLOVERRIDES=DLL_OVERRIDES)
        self.env["WINEPREFIX"] = os.path.join(tempfile.mkdtemp(prefix="wine.", dir=session.folder),
                                              "prefix")
        shutil.copytree(template_prefix(self.env), self.env["WINEPREFIX"], symlinks=True)
        own_user_folders(self.env["WINEPREFIX"])
        self.server = session.start(["wineserver", "--persistent", "--foreground"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        session.processes.remove(self.server)  # ended by stop(), before the display
        session.processes.insert(0, self.server)
        # Starts Wine's services with nothing of ours inherited.
        quiet(["wine", "cmd", "/c", "exit"], self.env)
        if log_pixels:
            self.set_registry("HKCU\\Control Panel\\Desktop", "LogPixels", log_pixels)

    def set_registry(self, key, name, value):
        """Sets a registry value, a number (REG_DWORD) or a text (REG_SZ)."""
        kind, data = ("REG_DWORD", str(value)) if isinstance(value, int) else ("REG_SZ", value)
        quiet(["wine", "reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f"],
              self.env).check_returncode()

    def add_font(self, path, face):
        """Installs a TrueType font file in the prefix as Windows' font
        settings would: into the Fonts folder, registered as `face`."""
        name = os.path.basename(path)
        shutil.copy(path, self.drive_c("windows", "Fonts", name))
        self.set_registry("HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                          f"{face} (TrueType)", name)

    def stop(self):
        """Ends every Wine process of the prefix, then its server."""
        quiet(["wineserver", "--kill"], self.env)
        if self.server in self.session.processes:
            self.session.end(self.server)

    def start(self, argv, env=None, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        return self.session.start(["wine", *argv], env=dict(self.env, **(env or {})), **options)

    def run(self, argv, env=None, timeout=60):
        """A Windows program run to its end: its exit status and output."""
        return subprocess.run(["wine", *argv], env=dict(self.env, **(env or {})),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)

    def window_frame(self, helper, title_part):
        """Where Windows has the visible window whose title holds
        `title_part`, as window_frame.exe (`helper`) tells: its frame and
        its client area, (left, top, right, bottom) each, in screen pixels;
        None without one.  Under Wine the X window is the client area only."""
        run = self.run([helper, title_part])
        if run.returncode != 0:
            return None
        values = [int(value) for value in run.stdout.split()]
        return tuple(values[:4]), tuple(values[4:])

    def drive_c(self, *parts):
        return os.path.join(self.env["WINEPREFIX"], "drive_c", *parts)
