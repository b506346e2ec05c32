"""Sounds whose every frame is known.

fixtures.py steps FILE RATE COUNT:LEVEL...   a 16-bit mono WAVE file of level stretches
fixtures.py module FILE                      a module of three order entries
"""
import struct
import sys
import wave


def steps(name, rate, *runs):
    with wave.open(name, "wb") as file:
        file.setparams((1, 2, int(rate), 0, "NONE", ""))
        for run in runs:
            count, level = map(int, run.split(":"))
            file.writeframes(struct.pack("<h", level) * count)


def module(name):
    """Each entry starts a looped sample of the constant value 64, at volume 32, on channel 1."""
    sample = struct.pack(">22xHBBHH", 4, 0, 32, 0, 4)
    header = bytes(20) + sample.ljust(31 * 30, b"\0") + bytes([3, 0]) + bytes(128) + b"M.K."
    pattern = struct.pack(">HBB", 428, 0x10, 0).ljust(1024, b"\0")
    with open(name, "wb") as file:
        file.write(header + pattern + bytes([64] * 8))


{"steps": steps, "module": module}[sys.argv[1]](*sys.argv[2:])
