#!/usr/bin/python3
"""The zip and the installer under Wine, as a Windows user meets them: the
unpacked zip starts; the installer installs silently for the current user
or for all users, its Start-menu entry starts the program, and the silent
uninstall leaves nothing behind (files, entry, uninstall record).  Wine's
user is an administrator: unasked, the installer still installs for that
user alone, and a second install goes where the first went; /D= chooses the
folder; the uninstall record, read from the prefix's registry, describes
the install; the installer asks for no rights and is drawn at the display's
scale.

Settings (CTest gives them): LEDOVAR_WINDOWS_ZIP, LEDOVAR_WINDOWS_INSTALLER,
LEDOVAR_VERSION, LEDOVAR_PROGRAM_ICON (the 32 x 32 program icon's PNG)."""
import os
import re
import struct
import unittest
import zipfile

from support.scenario import ProgramWalk, setting
from support.wine import Wine, require_windows_build
from support.xsession import exit_status, key, visible_windows, wait_for, window_titles

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Ledovar"
HIVES = {"CurrentUser": "HKCU", "AllUsers": "HKLM"}


def shortcut_target(path):
    """The local path a shell link (.lnk) points to: its LinkInfo's
    LocalBasePath."""
    with open(path, "rb") as link:
        data = link.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if not flags & 0x02:  # HasLinkInfo
        return None
    base = struct.unpack_from("<I", data, offset + 16)[0]
    return data[offset + base:data.index(b"\0", offset + base)].decode("latin-1")


class Packages(ProgramWalk):
    session_options = {"prefix": "ledovar-wine-packages-"}

    def setUp(self):
        self.wine = Wine(self.session)
        self.addCleanup(self.wine.stop)

    def assert_starts(self, argv, how):
        program = self.wine.start(argv)
        self.addCleanup(lambda: program.poll() is None and self.session.end(program))
        self.assert_soon(lambda: "Ledovar" in window_titles(self.session),
                         f"{how} shows the calculator", 60)
        self.session.end(program)

    def files_under(self, *parts):
        found = []
        for root, _, names in os.walk(self.wine.drive_c(*parts)):
            found += [os.path.join(root, name) for name in names]
        return found

    def test_zip(self):
        with zipfile.ZipFile(setting("LEDOVAR_WINDOWS_ZIP")) as archive:
            names = archive.namelist()
            archive.extractall(self.wine.drive_c())
        self.assertEqual(names, sorted(names, key=lambda name: name.split("/")),
                         "the entries are in one order")
        self.assertTrue({"Ledovar/ledovar.exe", "Ledovar/LICENCE.txt", "Ledovar/README.txt",
                         "Ledovar/platforms/qwindows.dll"} <= set(names), names)
        with open(self.wine.drive_c("Ledovar", "ledovar.exe"), "rb") as program, \
                open(setting("LEDOVAR_PROGRAM_ICON"), "rb") as icon:
            self.assertIn(icon.read(), program.read(),
                          "the program file carries the 32 x 32 program icon, for Explorer")
        for option, start in (("--version", f"Ledovar {setting('LEDOVAR_VERSION')}\n"),
                              ("--help", "Usage: ledovar [OPTION]...\n")):
            answer = self.wine.run([r"C:\Ledovar\ledovar.exe", option])
            self.assertTrue(answer.returncode == 0 and answer.stdout.startswith(start.encode())
                            and b"\r" not in answer.stdout,
                            f"{option} prints its text, lines ended by \\n alone: {answer.stdout!r}")
        self.assert_starts([r"C:\Ledovar\ledovar.exe"], "ledovar.exe of the unpacked zip")

    def windows_path(self, path):
        return "C:\\" + os.path.relpath(path, self.wine.drive_c()).replace(os.sep, "\\")

    def uninstall_records(self):
        """The uninstall record in each hive that has one: its values by
        name, as `reg query` shows them."""
        records = {}
        for mode, hive in HIVES.items():
            answer = self.wine.run(["reg", "query", hive + "\\" + UNINSTALL_KEY])
            if answer.returncode == 0:
                records[mode] = dict(re.findall(r"^\s+(\S+)\s+REG_\w+\s+(.*?)\r?$",
                                                answer.stdout.decode("latin-1"), re.M))
        return records

    def install(self, *options):
        setup = self.wine.run([setting("LEDOVAR_WINDOWS_INSTALLER"), "/S", *options], timeout=120)
        self.assertEqual(setup.returncode, 0, f"/S {' '.join(options)} installs")

    def installed_folders(self, before):
        return sorted(os.path.dirname(path) for path in set(self.files_under()) - before
                      if path.endswith(os.sep + "ledovar.exe"))

    def assert_record(self, mode, folder):
        """That the only uninstall record is this mode's, and describes
        the program installed in this folder."""
        records = self.uninstall_records()
        self.assertEqual(list(records), [mode], "one uninstall record, in the mode's hive")
        record = records[mode]
        path = self.windows_path(folder)
        size = sum(os.path.getsize(os.path.join(root, name))
                   for root, _, names in os.walk(folder) for name in names)
        self.assertEqual({name: record.get(name) for name in (
            "DisplayName", "DisplayVersion", "Publisher", "DisplayIcon", "InstallLocation",
            "UninstallString", "QuietUninstallString", "NoModify", "NoRepair")}, {
            "DisplayName": "Ledovar", "DisplayVersion": setting("LEDOVAR_VERSION"),
            "Publisher": "Ledovar developers", "DisplayIcon": path + "\\ledovar.exe",
            "InstallLocation": path, "UninstallString": f'"{path}\\uninstall.exe" /{mode}',
            "QuietUninstallString": f'"{path}\\uninstall.exe" /{mode} /S',
            "NoModify": "0x1", "NoRepair": "0x1"})
        self.assertLessEqual(abs(int(record.get("EstimatedSize", "-1"), 16) - size / 1024), 1,
                             f"EstimatedSize {record.get('EstimatedSize')} KiB for {size} bytes")

    def uninstall(self, folder):
        quiet = next(iter(self.uninstall_records().values()))["QuietUninstallString"]
        program, options = re.fullmatch(r'"(.*?)" (.*)', quiet).groups()
        self.wine.run([program, *options.split()])
        self.assertTrue(wait_for(lambda: not os.path.exists(folder), 60),
                        "the quiet uninstall removes the program folder")
        self.assertEqual(self.uninstall_records(), {}, "and the uninstall record")

    def test_for_the_user_unasked(self):
        """Wine's user is an administrator: the installer, told nothing,
        installs for that user alone; again, into the same folder."""
        users = os.path.join(self.wine.env["WINEPREFIX"], "drive_c", "users")
        user = next(name for name in os.listdir(users) if name != "Public")
        before = set(self.files_under())
        self.install()
        folder = self.wine.drive_c("users", user, "AppData", "Local", "Programs", "Ledovar")
        self.assertEqual(self.installed_folders(before), [folder],
                         "into the user's own programs folder")
        self.assert_record("CurrentUser", folder)
        self.install()
        self.assertEqual(self.installed_folders(before), [folder], "installed again, there")
        self.assert_record("CurrentUser", folder)
        self.uninstall(folder)

    def test_wizard(self):
        """The wizard walked with Enter alone (its default buttons: Další,
        Instalovat, Dokončit): for this user, into the user's own folder."""
        before = set(self.files_under())
        setup = self.wine.start([setting("LEDOVAR_WINDOWS_INSTALLER")])
        self.addCleanup(lambda: setup.poll() is None and self.session.end(setup))
        for _ in range(30):
            wizard = wait_for(lambda: next((window for window, title in visible_windows(
                self.session) if title.startswith("Instalace Ledovar")), None), 20)
            if not wizard:
                break
            self.session.run("xdotool", "windowfocus", "--sync", wizard)
            key(self.session, "Return")
            if exit_status(setup, 2) is not None:
                break
        self.assertEqual(exit_status(setup), 0, "Enter on every page installs and ends the wizard")
        records = self.uninstall_records()
        self.assertEqual(list(records), ["CurrentUser"], "for this user alone")
        folder = records["CurrentUser"]["InstallLocation"]
        self.assertEqual([self.windows_path(path) for path in self.installed_folders(before)],
                         [folder], "where the record says")
        self.assertIn(r"\AppData\Local\Programs\Ledovar", folder, "in the user's programs folder")

    def test_folder_given(self):
        """/D= chooses the folder; a second install, told nothing, goes
        there and keeps the mode."""
        before = set(self.files_under())
        # Wine would quote an argument with a space, and /D= takes none.
        folder = self.wine.drive_c("Programy", "LED-dioda")
        for options in ((r"/AllUsers", r"/D=C:\Programy\LED-dioda"), ()):
            with self.subTest(options=options):
                self.install(*options)
                self.assertEqual(self.installed_folders(before), [folder], "into the folder given")
                self.assert_record("AllUsers", folder)
        self.uninstall(folder)

    def test_manifest(self):
        """Windows reads from the installer's manifest that it runs with the
        rights of whoever starts it (no elevation prompt) and draws itself
        at the display's scale."""
        with open(setting("LEDOVAR_WINDOWS_INSTALLER"), "rb") as installer:
            data = installer.read()
        manifest = re.search(rb"<assembly .*?</assembly>", data, re.S)
        self.assertTrue(manifest, "the installer has a manifest")
        text = manifest.group().decode()
        self.assertRegex(text, r'<requestedExecutionLevel level="asInvoker"')
        self.assertRegex(text, r"<dpiAware[^>]*>true</dpiAware>")

    def test_installer(self):
        users = os.path.join(self.wine.env["WINEPREFIX"], "drive_c", "users")
        user = next(name for name in os.listdir(users) if name != "Public")
        for mode, menu in (("CurrentUser", ("users", user, "AppData", "Roaming")),
                           ("AllUsers", ("ProgramData",))):
            with self.subTest(mode=mode):
                before = set(self.files_under())
                setup = self.wine.run([setting("LEDOVAR_WINDOWS_INSTALLER"), "/S", "/" + mode],
                                      timeout=120)
                self.assertEqual(setup.returncode, 0, f"/S /{mode} installs")
                shortcut = self.wine.drive_c(*menu, "Microsoft", "Windows", "Start Menu",
                                             "Programs", "Ledovar.lnk")
                self.assertTrue(os.path.exists(shortcut), "with a Start-menu entry " + shortcut)
                installed = [path for path in set(self.files_under()) - before
                             if path.endswith(os.sep + "ledovar.exe")]
                self.assertEqual(len(installed), 1, f"one ledovar.exe installed: {installed}")
                folder = os.path.dirname(installed[0])
                record = self.wine.run(["reg", "query", ("HKCU\\" if mode == "CurrentUser"
                                                         else "HKLM\\") + UNINSTALL_KEY])
                self.assertIn(b"uninstall.exe", record.stdout, "an uninstall record")
                windows_folder = self.windows_path(folder)
                target = shortcut_target(shortcut)
                self.assertEqual(target, windows_folder + "\\ledovar.exe",
                                 "the entry starts the installed program")
                self.assert_starts([target], "the Start-menu entry's program")

                self.wine.run([windows_folder + "\\uninstall.exe", "/S", "/" + mode])
                # The uninstaller runs on from a copy of itself in the temp folder.
                self.assertTrue(wait_for(lambda: not os.path.exists(folder), 60),
                                "the uninstaller removes the program folder")
                left = [path for path in set(self.files_under()) - before
                        if "Temp" not in path.split(os.sep)]
                self.assertEqual(left, [], "and leaves no file behind")
                self.assertEqual(self.wine.run(["reg", "query", "HKCU\\" + UNINSTALL_KEY])
                                 .returncode != 0 and self.wine.run(
                                     ["reg", "query", "HKLM\\" + UNINSTALL_KEY]).returncode != 0,
                                 True, "nor its uninstall record")


if __name__ == "__main__":
    require_windows_build(setting("LEDOVAR_WINDOWS_ZIP"), setting("LEDOVAR_WINDOWS_INSTALLER"))
    unittest.main(verbosity=2)
