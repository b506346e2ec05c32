#!/usr/bin/env python3
"""Writes the fonts of the text tests into the current directory.

"tiny" is three pixels high and stands on its last row:

    a: ##.  b: .#.  anything else: two blank columns
       #..     .#.
       ##.     .#.

"mono" has the same glyphs at a fixed width of 4, and in "tinted" an a is red, green, blue and
transparent pixels in a row. The others are described where they are made.
"""

import pathlib
import shutil
import struct
import subprocess

PLAIN, TAGGED, OUTLINE = 0x0F00, 0x0F02, 0x0F03
HEADER_END, LOADER = 186, 32


def write(name, data):
    path = pathlib.Path(name)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def contents(kind, *entries):
    return struct.pack(">HH", kind, len(entries)) + b"".join(
        struct.pack(">256sHxx", path.encode(), size) for path, size in entries)


def size_file(strike, locations, spacing=None, kerning=None, planes=(), colours=()):
    data = bytearray(HEADER_END)

    def table(form, values):
        if values is None:
            return 0
        offset = len(data) - LOADER
        data.extend(struct.pack(f">{len(values)}{form}", *values))
        return offset

    struct.pack_into(">H", data, 50, 0x0F80)
    struct.pack_into(">hBBhhhhBBIhIII", data, 110, len(strike), 0x40 if planes else 0, 0, 4, 2, 1, 0,
                     ord("a"), ord("b"), table("B", strike), 1,
                     table("I", [column << 16 | width for column, width in locations]),
                     table("h", spacing), table("h", kerning))
    if planes:
        descriptor = table("I", [len(colours), table("H", colours)])
        struct.pack_into(f">B3xBxI{len(planes)}I", data, 144, len(planes), 0xFF, descriptor,
                         *[table("B", plane) for plane in planes])
    return bytes(data)


def bitmap_font(name, data, size=3):
    write(f"{name}.font", contents(PLAIN, (f"{pathlib.Path(name).name}/{size}", size)))
    write(f"{name}/{size}", data)


def outline_font(name, engine=b"freetype2\0", factor=0, spoil=lambda data: data):
    strings = b"vera.ttf\0" + engine
    write(f"{name}.font", contents(OUTLINE))
    write(f"{name}.otag", spoil(struct.pack(">9I", 0x80001001, 36 + len(strings), 0x80009002, 45,
                                            0x80009101, 36, 0x80001011, factor, 0) + strings))


STRIKE, LOCATIONS = [0b11100000, 0b10100000, 0b11100000], [(0, 2), (2, 1), (0, 0)]
TINY = size_file(STRIKE, LOCATIONS, spacing=[3, 2, 2], kerning=[0, 1, 0])

write("tiny.font", contents(TAGGED, ("tiny/9", 9), ("::incomplete", 3), ("tiny/3", 3), ("lost", 3)))
write("tiny/3", TINY)
bitmap_font("Fonts/mono", size_file(STRIKE, LOCATIONS))
bitmap_font("tinted", size_file([0], [(0, 4), (0, 0), (0, 0)], planes=[[0b10100000], [0b01100000]],
                                colours=[0xFFF, 0xF00, 0x0F0, 0x00F]), size=1)
bitmap_font("stray", size_file(STRIKE, [(0, 65535), (65535, 9), (0, 0)]))
bitmap_font("cut", TINY[:-1])
bitmap_font("mislabelled", TINY, size=4)

shutil.copy(subprocess.check_output(["fc-match", "-f", "%{file}", "Bitstream Vera Sans"], text=True),
            "vera.ttf")
outline_font("described")
outline_font("halved", factor=1 << 16 | 2)
outline_font("foreign", engine=b"../evil\0")
outline_font("endless", engine=b"freetype2")
outline_font("longer", spoil=lambda data: data + b"\0")
outline_font("outside", spoil=lambda data: data[:12] + b"\x7F" + data[13:])
outline_font("unended", spoil=lambda data: data[:4] + struct.pack(">I", 32) + data[8:32])
