#!/usr/bin/env python3
"""Writes a small seed corpus for each fuzz target: seeds.py BUILD OUTPUT.

Applets and chunks come from mkapplet, stored tables and functions from the player, pictures and
sounds from ImageMagick and sox, and the rest is written here after the formats' own rules.
"""
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BUILD, OUTPUT = (pathlib.Path(path).resolve() for path in sys.argv[1:3])
SOURCE = pathlib.Path(__file__).resolve().parent.parent
SCRIPTS = SOURCE / "tests" / "scripts"
WORK = pathlib.Path(tempfile.mkdtemp())


def seed(target, name, data):
    folder = OUTPUT / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def run(*command, **options):
    subprocess.run(command, check=True, cwd=WORK, stdout=subprocess.DEVNULL, **options)


def chunk(kind, body):
    return kind + struct.pack(">I", len(body)) + body + b"\0" * (len(body) % 2)


def iff(kind, *chunks):
    return chunk(b"FORM", kind + b"".join(chunks))


def byte_run(row):
    """Literal runs only, which every reader must take."""
    return bytes([len(row) - 1]) + row


def ilbm(width, height, planes, packed, rows, extra=()):
    bmhd = struct.pack(">HHhhBBBBHBBhh", width, height, 0, 0, planes, 0, int(packed), 0, 0, 10, 11,
                       width, height)
    cmap = bytes(range(3 * (1 << min(planes, 8)))) if planes <= 8 else b""
    body = b"".join(byte_run(r) if packed else r for r in rows)
    parts = [chunk(b"BMHD", bmhd)]
    if cmap:
        parts.append(chunk(b"CMAP", cmap))
    parts += list(extra) + [chunk(b"BODY", body)]
    return iff(b"ILBM", *parts)


def pictures():
    rows = [bytes([0b10100000 ^ y, 0]) for y in range(4 * 2)]
    seed("picture", "pens.ilbm", ilbm(4, 4, 2, False, rows))
    seed("picture", "packed.ilbm", ilbm(4, 4, 2, True, rows))
    seed("picture", "ham.ilbm", ilbm(16, 1, 6, True, [b"\x55\xaa"] * 6,
                                     [chunk(b"CAMG", struct.pack(">I", 0x800))]))
    seed("picture", "rgb.ilbm", ilbm(16, 1, 24, False, [b"\xff\x00"] * 24))
    for name, args in {"still.gif": ["-size", "5x3", "gradient:red-blue"],
                       "anim.gif": ["-delay", "7", "-size", "4x4", "xc:red", "xc:blue",
                                    "-loop", "0"],
                       "holes.gif": ["-size", "6x2", "xc:none", "-fill", "red",
                                     "-draw", "point 1,1"]}.items():
        run("convert", *args, str(WORK / name))
        seed("picture", name, (WORK / name).read_bytes())
        seed("anim", name, (WORK / name).read_bytes())
    # An ANIM: a first frame in full, then one delta of the byte-vertical kind.
    first = ilbm(16, 2, 1, False, [b"\xf0\x00", b"\x0f\x00"])
    delta = struct.pack(">8I", 32, 0, 0, 0, 0, 0, 0, 0) + bytes([1, 0, 1, 0xff]) + b"\0"
    anhd = struct.pack(">BBHHhhIIBBIB", 5, 0, 16, 2, 0, 0, 0, 1, 0, 0, 0, 0).ljust(40, b"\0")
    second = iff(b"ILBM", chunk(b"ANHD", anhd), chunk(b"DLTA", delta))
    seed("anim", "two.anim", iff(b"ANIM", first, second, second))
    seed("picture", "frame.ilbm", first)


def sounds():
    # The last three only the host's decoders read.
    for name, args in {"mono.wav": ["-b", "16", "-c", "1"], "stereo.wav": ["-b", "8", "-c", "2"],
                       "mono.8svx": ["-b", "8", "-c", "1"], "stereo.8svx": ["-b", "8", "-c", "2"],
                       "mono.aiff": ["-b", "16", "-c", "1"], "stereo.flac": ["-b", "16", "-c", "2"],
                       "adpcm.wav": ["-e", "ima-adpcm", "-c", "1"]}.items():
        run("sox", "-n", "-r", "8000", *args, str(WORK / name), "synth", "0.05", "sine", "440")
        seed("sound", name, (WORK / name).read_bytes())
    run(sys.executable, str(SCRIPTS / "sound" / "fixtures.py"), "module", "song.mod")
    seed("module", "song.mod", (WORK / "song.mod").read_bytes())


def applets():
    mkapplet = str(BUILD / "mkapplet")
    sources = ["language/control.vqs", "language/functions.vqs", "language/labels.vqs",
               "string/numbers.vqs", "math/bits.vqs", "display/options.vqs"]
    for number, source in enumerate(sources):
        path = SCRIPTS / source
        if not path.exists():
            continue
        for options in ([], ["--packed"], ["--little-endian"]):
            out = WORK / f"{number}{''.join(options)}.vqa"
            result = subprocess.run([mkapplet, str(path), "-o", str(out), "-I", str(SCRIPTS),
                                     *options], cwd=path.parent, capture_output=True)
            if result.returncode != 0:
                raise SystemExit(result.stderr.decode())
            seed("applet", out.name, out.read_bytes())
            if not options or options == ["--little-endian"]:
                seed("chunk", out.name, last_section(out.read_bytes()))


def last_section(applet):
    """The chunk is the last section: tag 1 and a length that reaches the end."""
    for start in range(len(applet) - 5, 3, -1):
        if applet[start] == 1 and struct.unpack(">I", applet[start + 1:start + 5])[0] == \
                len(applet) - start - 5:
            return applet[start + 5:]
    raise SystemExit("no chunk in an applet")


def stored_values():
    script = WORK / "store.vqs"
    script.write_text("""
Function Twice(x) Return 2 * x EndFunction
inner = {1, 2, "three"}
values = {"a\\0b", [7] = 1.5, f = Twice, x = inner, y = inner, deep = {{{True}}}}
OpenFile(1, "table.bin", #MODE_WRITE) WriteTable(1, values) CloseFile(1)
OpenFile(1, "table.txt", #MODE_WRITE) WriteTable(1, values, True) CloseFile(1)
OpenFile(1, "function.bin", #MODE_WRITE) WriteFunction(1, Twice) CloseFile(1)
OpenFile(1, "function.txt", #MODE_WRITE) WriteFunction(1, Twice, True) CloseFile(1)
""")
    run(str(BUILD / "mkapplet"), str(script), "-o", "store.vqa")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    run(str(BUILD / "VelquorinPlayer"), "store.vqa", env=env)
    for name in ["table.bin", "table.txt", "function.bin", "function.txt"]:
        # The first byte of an input chooses ReadFunction when it is odd.
        seed("serialise", name, bytes([name.startswith("function")]) + (WORK / name).read_bytes())


def packed():
    for name, data in {"text": b"Hello, world\n" * 20, "empty": b"", "bytes": bytes(range(256))}.items():
        seed("packed", name, b"VQPK" + bytes(4) + zlib.compress(data))


def fonts():
    run(sys.executable, str(SCRIPTS / "text" / "make_fonts.py"))
    for path in WORK.rglob("*"):
        if path.is_file() and path.suffix not in (".vqs", ".vqa", ".ttf", ".otf") and \
                path.stat().st_size < 65536:
            seed("font", path.relative_to(WORK).as_posix().replace("/", "_"), path.read_bytes())


def texts():
    for number, text in enumerate([
            b"\0\0\0plain text", b"\2\x30\x08a\tb\tc [b]bold[/b] [i]it[/i] [u]u[/u]",
            b"\0\x40\0[color=#FF0000]red[/color] [color=$00FF00]green[/color] [[ ]]",
            b"\4\0\0[shadow=$FFFFFF,2,3]s[/shadow] [edge=#BLUE,1]e[/edge]\nnext line",
            b"\1\x10\0[b]tags off[/b]"]):
        seed("tags", str(number), text)
    for number, text in enumerate([b"#?.info\0a.info", b"~(#?.info)\0a.txt", b"(a|b|%)c\0bc",
                                   b"[a-z]#[0-9]\0x123", b"'#?\0#?", b"*.txt\0*.txt"]):
        seed("pattern", str(number), text)


def icons():
    header = struct.pack(">HH", 0xE310, 1) + bytes(44) + bytes([3, 0]) + bytes(24)
    seed("icon", "bare.info", header + bytes(8))
    # A tool with two tool types: each text is its length, NUL included, and its bytes.
    def text(t): return struct.pack(">I", len(t) + 1) + t + b"\0"
    types = struct.pack(">I", 4 * 3) + text(b"ONE=1") + text(b"TWO")
    seed("icon", "tool.info", header + bytes(8) + text(b"Sys:tool") + types)


def catalogs():
    strs = struct.pack(">II", 7, 6) + b"Hallo\0\0\0" + struct.pack(">II", 8, 1) + b"x\0\0\0"
    seed("catalog", "a.catalog", iff(b"CTLG", chunk(b"FVER", b"$VER: a.catalog 1.0\0"),
                                     chunk(b"CSET", struct.pack(">I", 106) + bytes(28)),
                                     chunk(b"STRS", strs)))


try:
    for make in (pictures, sounds, applets, stored_values, packed, fonts, texts, icons, catalogs):
        make()
finally:
    shutil.rmtree(WORK)
