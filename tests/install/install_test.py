#!/usr/bin/python3
"""Ledovar installed: `cmake --install` into a temporary DESTDIR puts every
file in its standard place, the validators accept the desktop entry and the
AppStream metainfo, and the installed program starts and shows its window.
`deb` does the same for the package CPack builds, installed and removed with
dpkg in a private root.  Neither needs root, and neither touches the build
folder's install_manifest.txt, the list of what the user installed.

Settings (CTest gives them): LEDOVAR_INSTALL ("destdir" or "deb") and
LEDOVAR_BUILD, the build folder."""
import os
import re
import signal
import struct
import subprocess
import tempfile
import unittest

from debian.copyright import Copyright
from debian.deb822 import Deb822

from support.scenario import setting
from support.xsession import PrivateSession, wait_for, window_id, window_titles

APP_ID = "cz.ledovar.ledovar"
VERSION = os.environ["LEDOVAR_VERSION"]
EXPECTED = sorted(
    ["usr/bin/ledovar",
     f"usr/share/applications/{APP_ID}.desktop",
     f"usr/share/metainfo/{APP_ID}.metainfo.xml",
     "usr/share/man/man1/ledovar.1",
     f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
     "usr/share/doc/ledovar/copyright"]
    + [f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in (16, 22, 24, 32, 48, 64, 128, 256)])
# CMake's default component, which every install rule of the project is in:
# installing it by name writes install_manifest_Unspecified.txt instead of the
# user's install_manifest.txt (the package does the same).
COMPONENT = "Unspecified"
# The screenshots, in the metainfo's order, where a build publishes them.
SCREENSHOTS = ("calculator", "calculator-dark", "pinout", "printed-page", "help")
COPYRIGHT_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"


def files_under(root, skip=None):
    files = (os.path.relpath(os.path.join(folder, name), root)
             for folder, _, names in os.walk(root) for name in names)
    return sorted(path for path in files if not (skip and path.startswith(skip + "/")))


def run(*argv, **options):
    return subprocess.run(argv, capture_output=True, text=True, **options)


def running(pid):
    """Whether the process is there and has not ended (a zombie has)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
            return stat.read().rsplit(") ", 1)[-1][0] != "Z"
    except FileNotFoundError:
        return False


def manifest_state(build):
    path = os.path.join(build, "install_manifest.txt")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as manifest:
        return os.stat(path).st_mtime_ns, manifest.read()


class Install(unittest.TestCase):
    """test_destdir or test_deb, named on the command line."""

    def setUp(self):
        build = setting("LEDOVAR_BUILD")
        before = manifest_state(build)
        self.addCleanup(lambda: self.assertEqual(
            manifest_state(build), before, "the build folder's install_manifest.txt is untouched"))

    def check_installed_tree(self, root):
        # (dpkg's own database, in the package test's private root, aside)
        self.assertTrue(files_under(root, skip="var/lib/dpkg") == EXPECTED,
                        "every file in its standard place, nothing else")
        desktop = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
        metainfo = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        result = run("desktop-file-validate", desktop)
        self.assertTrue(result.returncode == 0 and not result.stdout.strip(),
                        "desktop-file-validate accepts the desktop entry " + result.stdout)
        # AppStream 1.0 (Debian 13) finds what 0.16 (Debian 12) cannot: that
        # <developer_name>, the tag 0.16 knows, has a successor, <developer>,
        # that 0.16 does not know; and that there is no home page, where none
        # is configured.
        homepage = os.environ["LEDOVAR_HOMEPAGE_URL"]
        known = {"developer-name-tag-deprecated", "developer-info-missing"} | (
            set() if homepage else {"url-homepage-missing"})
        result = run("appstreamcli", "validate", "--pedantic", "--no-net", metainfo)
        issues = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:")
                  and line.split(": ", 2)[-1].split()[0] not in known]
        self.assertTrue(result.stdout and not issues,
                        "appstreamcli validate --pedantic finds nothing in the metainfo " + result.stdout)
        text = open(metainfo, encoding="utf-8").read()
        self.assertTrue(f'<release version="{VERSION}"' in text and "<lang>cs</lang>" in text,
                        "the metainfo gives this version's release and the Czech language")
        # Addresses only where the build was told them: no made-up ones.
        urls = re.findall(r">(\w+://[^<]*)<", text)
        screenshots = os.environ["LEDOVAR_SCREENSHOTS_URL"]
        self.assertEqual(urls, ([homepage] if homepage else [])
                         + [f"{screenshots}/{name}.png" for name in SCREENSHOTS if screenshots],
                         "the metainfo's addresses are the configured home page and screenshots")
        self.assertEqual("<screenshots>" in text, bool(screenshots), "screenshots only where published")
        # The manual page has the sections a reader looks for, and says what
        # the program reads: the user's printing options, through CUPS.
        with open(os.path.join(root, "usr/share/man/man1/ledovar.1"), encoding="utf-8") as page:
            sections = dict(re.findall(r'^\.SH "?([^"\n]+)"?\n(.*?)(?=^\.SH |\Z)', page.read(), re.M | re.S))
        self.assertTrue({"FILES", "REPORTING BUGS", "AUTHOR", "SEE ALSO"} <= set(sections),
                        f"the manual page's sections: {list(sections)}")
        self.assertTrue("lpoptions" in sections["FILES"] and "lpoptions" in sections["SEE ALSO"],
                        "its FILES name the printing options it reads")
        entry = open(desktop, encoding="utf-8").read().splitlines()
        for line in ("Name=Ledovar", "Exec=ledovar", f"Icon={APP_ID}", "Categories=Utility;Electronics;"):
            self.assertTrue(line in entry, f"the desktop entry says {line}")
        self.assertTrue(any(line.startswith("Comment[cs]=") for line in entry), "with a Czech comment")
        self.assertTrue(f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>"
                        in open(metainfo, encoding="utf-8").read(), "the metainfo launches the desktop entry")
        for size in (16, 48, 256):
            with open(os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"),
                      "rb") as png:
                header = png.read(24)
            self.assertTrue(header[:8] == b"\x89PNG\r\n\x1a\n" and header[16:24] == struct.pack(">II", size, size),
                            f"the {size} x {size} icon is a PNG of that size")

    def check_copyright(self, path):
        """Debian's machine-readable format, a licence for every file."""
        try:
            with open(path, encoding="utf-8") as text:
                statement = Copyright(text, strict=True)
            licences = [paragraph.license.synopsis for paragraph in statement.all_files_paragraphs()]
            readable = (statement.header.format.rstrip("/") == COPYRIGHT_FORMAT
                        and statement.find_files_paragraph("app/main.cpp") is not None and all(licences))
        except Exception as error:  # what the parser finds wrong, or no file at all
            readable, licences = False, error
        self.assertTrue(readable, f"its copyright file is machine-readable, with a licence for every file: {licences}")

    def check_same_relations_as_the_source_package(self, fields):
        """The package CPack builds asks for what debian/control's does: the
        same recommendations and suggestions, and the same dependencies beside
        the shared libraries that each finds for itself."""
        def relations(text):
            return {" ".join(part.split()) for part in text.split(",")
                    if part.strip() and not part.strip().startswith("${")}
        built = next(Deb822.iter_paragraphs(fields.splitlines()))
        source = os.path.join(os.path.dirname(__file__), "..", "..", "debian", "control")
        with open(source, encoding="utf-8") as control:
            package = next(paragraph for paragraph in Deb822.iter_paragraphs(control)
                           if paragraph.get("Package") == "ledovar")
        for field in ("Recommends", "Suggests"):
            self.assertEqual(relations(built.get(field, "")), relations(package.get(field, "")),
                             f"{field} as in debian/control")
        wanted, got = relations(package["Depends"]), relations(built["Depends"])
        self.assertTrue(wanted <= got and all(name.startswith("lib") for name in got - wanted),
                        f"Depends as in debian/control, {sorted(wanted)}, and shared libraries: "
                        f"{sorted(got)}")

    def check_it_starts(self, root):
        """Started from its desktop entry as a desktop's launcher starts it
        (GIO's, as GNOME's does): its Exec found on the PATH, no terminal
        asked for, it shows its window, tied to the entry, and keeps
        running."""
        program = os.path.join(root, "usr/bin/ledovar")
        desktop = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
        with open(desktop, encoding="utf-8") as entry:
            keys = dict(re.findall(r"^([A-Za-z]+)=(.*)$", entry.read(), re.MULTILINE))
        # What a menu reads to leave an entry out.
        self.assertTrue(keys.get("NoDisplay", "false") == "false" and keys.get("Hidden", "false") == "false"
                        and "OnlyShowIn" not in keys and "NotShowIn" not in keys,
                        f"the desktop entry is shown in every desktop's menu: {keys}")
        with PrivateSession(prefix="ledovar-installed-") as session:
            # Into a file: the program keeps the launcher's output open.
            output = os.path.join(session.folder, "launched.log")
            with open(output, "w") as log:
                launcher = subprocess.run(["gio", "launch", desktop], stdin=subprocess.DEVNULL,
                                          stdout=log, stderr=log, timeout=30, env=dict(
                                              session.env, PATH=os.path.join(root, "usr/bin") + ":"
                                              + session.env["PATH"]))
            with open(output, encoding="utf-8", errors="replace") as log:
                self.assertTrue(launcher.returncode == 0,
                                "a launcher starts it from its desktop entry " + log.read())
            self.assertTrue(wait_for(lambda: window_titles(session) == ["Ledovar"]),
                            f"the installed {program.split('/', 3)[-1]} shows its window, and nothing else: "
                            f"{window_titles(session)}")
            window = window_id(session, "Ledovar")
            pid = int(session.run("xprop", "-id", window, "_NET_WM_PID").split("=")[-1])
            try:
                self.assertEqual(os.path.realpath(f"/proc/{pid}/exe"), os.path.realpath(program),
                                 "the window is the installed program's")
                self.assertTrue(running(pid), "and it keeps running")
                # A desktop ties the window to its entry (its icon, the launch
                # feedback ending) by the entry's StartupWMClass, one of the two
                # names of the window's WM_CLASS.
                names = re.findall(r'"([^"]*)"', session.run("xprop", "-id", window, "WM_CLASS"))
                self.assertTrue(keys.get("StartupWMClass") in names,
                                f"the desktop entry's StartupWMClass {keys.get('StartupWMClass')} "
                                f"names the window, {names}")
            finally:
                # Not a child of this test: the launcher started it.
                os.kill(pid, signal.SIGTERM)
                wait_for(lambda: not running(pid))

    def test_destdir(self):
        build = setting("LEDOVAR_BUILD")
        with tempfile.TemporaryDirectory(prefix="ledovar-destdir-") as root:
            result = run("cmake", "--install", build, "--prefix", "/usr", "--component", COMPONENT,
                         env=dict(os.environ, DESTDIR=root))
            self.assertTrue(result.returncode == 0, "cmake --install succeeds " + result.stderr)
            self.check_installed_tree(root)
            self.check_it_starts(root)

    def test_deb(self):
        build = setting("LEDOVAR_BUILD")
        with tempfile.TemporaryDirectory(prefix="ledovar-deb-") as folder:
            result = run("cpack", "-G", "DEB", "-B", folder, "--config",
                         os.path.join(build, "CPackConfig.cmake"))
            self.assertTrue(result.returncode == 0, "cpack builds the package " + result.stderr)
            packages = [name for name in os.listdir(folder) if name.endswith(".deb")]
            self.assertTrue(len(packages) == 1, "one .deb")
            package = os.path.join(folder, packages[0])
            fields = run("dpkg-deb", "--field", package).stdout
            depends = next(line for line in fields.splitlines() if line.startswith("Depends:"))
            for needed in ("libqt6widgets6", "qt6-qpa-plugins", "fonts-crosextra-carlito",
                           "fonts-liberation2"):
                self.assertTrue(needed in depends, f"it depends on {needed}")
            # Loaded at the first print only, and its absence reported.
            recommends = next(line for line in fields.splitlines() if line.startswith("Recommends:"))
            self.assertTrue("libcups2" in recommends and "libcups2" not in depends,
                            "it recommends libcups2, and does not depend on it")
            self.check_same_relations_as_the_source_package(fields)
            owners = {line.split()[1] for line in run("dpkg-deb", "--contents", package).stdout.splitlines()}
            self.assertTrue(owners == {"root/root"}, f"everything in it belongs to root {owners}")
            control = os.path.join(folder, "control")
            run("dpkg-deb", "--control", package, control)
            self.assertTrue(sorted(os.listdir(control)) == ["control", "md5sums"],
                            "no maintainer scripts: installing only unpacks")
            # Installed and removed with dpkg in a private root: the machine's own
            # package database and log are never touched.  The dependencies live
            # outside it.  Unpacking and removing need no root: the files are the
            # user's, and there are no scripts to run.
            root = os.path.join(folder, "root")
            database = os.path.join(root, "var/lib/dpkg")
            os.makedirs(os.path.join(database, "info"))
            os.makedirs(os.path.join(database, "updates"))
            open(os.path.join(database, "status"), "w").close()
            dpkg = ["dpkg", f"--root={root}", f"--log={folder}/dpkg.log", "--force-depends",
                    "--force-not-root"]
            # dpkg wants ldconfig and start-stop-daemon on its PATH, which an
            # ordinary user's PATH leaves out.
            admin = {"env": dict(os.environ, PATH="/usr/sbin:/usr/bin:/sbin:/bin")}
            result = run(*dpkg, "--install", package, **admin)
            self.assertTrue(result.returncode == 0, "dpkg installs it" + (f": {result.stderr}" if result.returncode else ""))
            self.check_installed_tree(root)
            self.assertTrue(".debug_info" not in run("objdump", "-h", os.path.join(root, "usr/bin/ledovar")).stdout,
                            "its program is stripped")
            self.check_copyright(os.path.join(root, "usr/share/doc/ledovar/copyright"))
            self.check_it_starts(root)
            self.assertTrue(run(*dpkg, "--remove", "ledovar", **admin).returncode == 0, "dpkg removes it")
            left = files_under(root, skip="var/lib/dpkg")
            self.assertTrue(left == [] and sorted(os.listdir(root)) == ["var"], "and nothing of it is left " + str(left))


if __name__ == "__main__":
    unittest.main(verbosity=2)
