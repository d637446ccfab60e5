#!/usr/bin/env python3
"""Packs the program icon's PNGs into a Windows icon file.

Usage: make_icon.py OUTPUT.ico FOLDER SIZE...  (FOLDER/SIZE.png for each size)
Windows Vista and later read PNG images inside an icon file at every size.
"""
import struct
import sys


def main(output, folder, *sizes):
    images = []
    for size in sizes:
        with open(f"{folder}/{size}.png", "rb") as f:
            images.append((int(size), f.read()))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        # 256 is written as 0; a PNG carries its own bit depth (32 here).
        side = size if size < 256 else 0
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    with open(output, "wb") as f:
        f.write(header + entries + data)


if __name__ == "__main__":
    main(*sys.argv[1:])
