#!/usr/bin/env python3
"""The program folder's files dated alike (their modification times, and the
link times inside the programs and DLLs), and the folder packed as a zip
whose bytes depend only on the files: entries sorted, one date, fixed
permissions, no extra fields.

Usage: pack.py date FOLDER EPOCH
       pack.py zip FOLDER OUTPUT.zip EPOCH
"""
import os
import struct
import sys
import time
import zipfile


def files(folder):
    found = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        found += [os.path.join(root, name) for name in names]
    return sorted(found, key=lambda path: os.path.relpath(path, folder).split(os.sep))


def date_program(path, epoch):
    """Sets a Windows program's or DLL's link time (which strip rewrites to
    the present) to the epoch, and its checksum, which only drivers need, to
    none."""
    with open(path, "r+b") as image:
        header = image.read(0x40)
        if header[:2] != b"MZ":
            return
        pe = struct.unpack_from("<I", header, 0x3C)[0]
        image.seek(pe)
        if image.read(4) != b"PE\0\0":
            return
        image.seek(pe + 8)
        image.write(struct.pack("<I", epoch))
        image.seek(pe + 24 + 64)
        image.write(struct.pack("<I", 0))


def date(folder, epoch):
    for path in files(folder):
        if path.lower().endswith((".exe", ".dll")):
            date_program(path, epoch)
    for root, dirs, names in os.walk(folder):
        for name in names + dirs:
            os.utime(os.path.join(root, name), (epoch, epoch))
    os.utime(folder, (epoch, epoch))


def pack(folder, output, epoch):
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip's dates start in 1980
    top = os.path.basename(os.path.normpath(folder))
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for path in files(folder):
            entry = zipfile.ZipInfo(top + "/" + os.path.relpath(path, folder).replace(os.sep, "/"), stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o644 << 16
            entry.create_system = 0
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    if sys.argv[1] == "date":
        date(sys.argv[2], int(sys.argv[3]))
    else:
        pack(sys.argv[2], sys.argv[3], int(sys.argv[4]))
