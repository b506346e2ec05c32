#!/usr/bin/env python3
"""Runs the desktop tests of one file: all of them, or those that are named."""

import argparse
import runpy
from pathlib import Path

import desktop


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("file")
    parser.add_argument("names", nargs="*", help="without test_")
    parser.add_argument("--build", type=Path, default=desktop.TESTS.parent / "build" / "release")
    parser.add_argument("--shots", type=Path, help="save a screenshot of every step here")
    arguments = parser.parse_args()
    desktop.Desktop.build = arguments.build.resolve()
    functions = runpy.run_path(arguments.file)
    for name in arguments.names or [key[5:] for key in functions if key.startswith("test_")]:
        desktop.Desktop.shot_prefix = arguments.shots and arguments.shots.resolve() / name
        functions["test_" + name]()
        print("ok", name)


if __name__ == "__main__":
    main()
