#!/usr/bin/python3
"""outline_reference.py TEXT X Y SNAPSHOT...: says of each snapshot, named SIZE-smooth or
SIZE-sharp and maybe more after a further "-", whether it shows TEXT in the default outline font
at that size, anti-aliased or not, in white on black with the top of its line at X, Y, and nothing
else.

The glyphs are FreeType's own, with the player's rules for placing them:
- a size is that of a line from the face's ascender to its descender, so the em is the size times
  units per em over that height (over the em, when the em is taller), in 64ths rounded to even;
- glyphs load without bitmaps, hinted for 1-bit or light rendering, and render 1-bit or in 256
  levels of coverage;
- the baseline lies (ascent + size + 1 - descent) / 2 rows below the top of the line, with the
  ascent and the descent of the 1-bit glyphs of A, A grave, A diaeresis and q;
- the pen moves by the advance in whole pixels, rounded, and by the kerning of each pair, in font
  units over the line's height times the size, rounded to even;
- a coverage w paints white over black as 255 when it is 255, else as 255 * w >> 8.
"""

import subprocess
import sys
from pathlib import Path

import freetype

WIDTH, HEIGHT = 640, 480
FACE = freetype.Face(subprocess.check_output(["fc-match", "-f", "%{file}", "Bitstream Vera Sans"],
                                             text=True))
LINE = max(FACE.ascender - FACE.descender, FACE.units_per_EM)


def glyph(character, size, smooth):
    """(left, top, width, rows, pitch, buffer, advance), or None for a character the face lacks."""
    index = FACE.get_char_index(character)
    if index == 0:
        return None
    em = round(max(size * FACE.units_per_EM / LINE, 1.0) * 64)
    FACE.set_char_size(em, em, 0, 0)
    target = freetype.FT_LOAD_TARGET_LIGHT if smooth else freetype.FT_LOAD_TARGET_MONO
    FACE.load_glyph(index, freetype.FT_LOAD_NO_BITMAP | target)
    slot = FACE.glyph
    slot.render(freetype.FT_RENDER_MODE_NORMAL if smooth else freetype.FT_RENDER_MODE_MONO)
    bitmap = slot.bitmap
    advance = (slot.advance.x + 32) // 64
    if bitmap.pitch <= 0 or not bitmap.buffer:
        return 0, 0, 0, 0, 0, b"", advance
    return (slot.bitmap_left, slot.bitmap_top, bitmap.width, bitmap.rows, bitmap.pitch,
            bytes(bitmap.buffer), advance)


def baseline(size):
    ascent = descent = 0
    found = False
    for character in "A\xC0\xC4q":
        shape = glyph(character, size, False)
        if shape:
            left, top, width, rows, pitch, buffer, advance = shape
            ascent, descent, found = max(ascent, top), max(descent, rows - top), True
    return (ascent + size + 1 - descent) // 2 if found else size * 3 // 4


def draw(text, x, y, size, smooth):
    """The picture as grey levels, a row after another."""
    picture = bytearray(WIDTH * HEIGHT)
    line = y + baseline(size)
    for position, character in enumerate(text):
        shape = glyph(character, size, smooth)
        if not shape:
            continue
        left, top, width, rows, pitch, buffer, advance = shape
        for row in range(rows):
            for column in range(width):
                px, py = x + left + column, line - top + row
                if not (0 <= px < WIDTH and 0 <= py < HEIGHT) or character == " ":
                    continue
                if smooth:
                    weight, old = buffer[row * pitch + column], picture[py * WIDTH + px]
                    if weight:
                        picture[py * WIDTH + px] = 255 if weight == 255 else (
                            (old << 8) + (255 - old) * weight) >> 8
                elif buffer[row * pitch + column // 8] & 0x80 >> column % 8:
                    picture[py * WIDTH + px] = 255
        if position + 1 < len(text):
            kerning = FACE.get_kerning(character, text[position + 1],
                                       freetype.FT_KERNING_UNSCALED).x
            advance += round(kerning / LINE * size)
        x += advance
    return picture


def shown(path):
    pixels = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    if len(pixels) != WIDTH * HEIGHT * 3:
        sys.exit(f"{path} is not {WIDTH} x {HEIGHT}")
    return pixels


def main():
    text, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    for name in sys.argv[4:]:
        size, kind = Path(name).stem.split("-")[:2]
        wanted = draw(text, x, y, int(size), kind == "smooth")
        got = shown(name)
        wrong = [i for i in range(WIDTH * HEIGHT) if got[3 * i:3 * i + 3] != bytes([wanted[i]] * 3)]
        inked = sum(1 for level in wanted if level)
        if wrong:
            first = wrong[0]
            print(f"{Path(name).stem}: {len(wrong)} pixels differ, the first at {first % WIDTH},"
                  f"{first // WIDTH}: {got[3 * first:3 * first + 3].hex()} for {wanted[first]:02x}")
        else:
            print(f"{Path(name).stem}: as FreeType draws it" + ("" if inked else ", but blank"))


main()
