#!/usr/bin/env python3
"""Runs a script test again with the allocations failing at one point after another.

out_of_memory.py OUTPUT...

It runs in the scratch directory of the test's own run, whose applet and fixtures it copies into a
fresh directory for each run; OUTPUT names the files that the script writes there. A run whose
allocations fail (see tests/harness/failing_allocations.h) must end at once with status 20 and
"Out of memory!" at the line where they failed (or, before the script's first line, in the form of
a player that is starting), having printed what the complete run prints up to there; when memory
is still short for the report, it is just "Out of memory!" on standard error. A run that the
failure did not harm completes as the run without failures does, and writes the same files.
Either way standard error holds no other report (of a sanitizer, a leak or an abort), no run takes
long, and no file stays behind but the outputs.

OOM_MODE chooses the failures of a run: "once" (the default) fails one allocation, "rest" every
allocation from one on, and a number that many in a row. OOM_RUNS (default 300) is how many runs
are spread over the whole count of allocations, from OOM_SEED (default 1); OOM_RUNS=all runs every
point. Whatever does not hold is printed, one line a point, and fails the test. OOM_POINTS="7 9"
runs just those points and prints all that they print; VQ_ALLOCATION_TRACE=1 adds the frames of
each allocation that fails.
"""
import concurrent.futures
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

OUTPUTS = set(sys.argv[1:])
STATUS_AFTER_ERROR = 20
TIMEOUT = 60
WORKERS = 2
COUNTED = "counted"
PRIVATE = ("HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
           "XDG_CACHE_HOME")
# The system's picture loader leaves libpng to say on standard error what it could not allocate.
LIBRARY = re.compile(r"libpng (warning|error): ")
# What the report comes down to when even it finds no memory.
BARE_REPORT = "Out of memory!"
# The report at a line, and the reports of a player that was starting: before the machine was
# made, before the applet was read, and while its code and declarations were.
ENDING = re.compile(r"\S+:\d+: Out of memory!")
STARTING = re.compile(r"Not enough memory\.|Error: Out of memory!|---:-1: Out of memory!")
FIXTURES = Path.cwd()
TEMPLATE = {path.name for path in FIXTURES.iterdir()} - OUTPUTS


def tree(directory):
    return sorted(str(path.relative_to(directory)) for path in Path(directory).rglob("*"))


class Run:
    """One run of the applet in a directory of its own, with the failures that `plan` says."""

    def __init__(self, plan=None):
        with tempfile.TemporaryDirectory(prefix="vq-memory-") as root:
            root = Path(root)
            directory = root / "scratch"
            shutil.copytree(FIXTURES, directory, ignore=lambda _, names: set(names) - TEMPLATE)
            environment = {**os.environ, "VQ_ALLOCATION_COUNT": str(root / COUNTED)}
            for variable in PRIVATE:
                (root / variable).mkdir(mode=0o700)
                environment[variable] = str(root / variable)
            if plan:
                environment["VQ_FAIL_ALLOCATIONS"] = "%d %d" % plan
            try:
                process = subprocess.run(
                    [os.environ["TEST_PLAYER"], "test.vqa", "-QUIET", "-DEBUGDEVICE", "@stdout"],
                    cwd=directory, env=environment, stdin=subprocess.DEVNULL, capture_output=True,
                    timeout=TIMEOUT)
                self.status, self.output = process.returncode, process.stdout
                self.errors = process.stderr
            except subprocess.TimeoutExpired as expired:
                self.status, self.output, self.errors = "hung", expired.stdout or b"", b""
            counted = (root / COUNTED).read_text().split() if (root / COUNTED).exists() else []
            self.counted, self.failed = map(int, counted) if counted else (0, 0)
            self.written = {name: hashlib.sha256((directory / name).read_bytes()).hexdigest()
                            for name in OUTPUTS if (directory / name).is_file()}
            self.left = [name for name in tree(directory) if name not in TEMPLATE | OUTPUTS]
            self.left += [f"{variable}/{name}"
                          for variable in PRIVATE for name in tree(root / variable)]
        self.lines = self.output.decode("latin-1").splitlines()

    def problem(self, complete):
        """What is wrong with this run, if anything, beside the run without failures."""
        said = [line for line in self.errors.decode("latin-1").splitlines()
                if line.strip() and not LIBRARY.match(line)]
        bare = said == [BARE_REPORT]
        if said and not bare:
            return "standard error: " + said[0]
        if self.left:
            return "left behind: " + " ".join(self.left)
        if self.status == 0 and not bare and self.lines == complete.lines:
            return None if self.written == complete.written else "completed with other files"
        if self.status == 0:
            return "completed with another output"
        if self.status != STATUS_AFTER_ERROR:
            return f"status {self.status}"
        # A script prints a line first, and the player's own reports come before it.
        endings = [ENDING] if len(self.lines) > 1 else [ENDING, STARTING]
        if not bare and not (self.lines and any(e.fullmatch(self.lines[-1]) for e in endings)):
            return "ended with " + (repr(self.lines[-1]) if self.lines else "no output")
        # The line that was being printed may be cut short.
        printed = self.lines if bare else self.lines[:-1]
        whole = complete.lines[: len(printed)]
        if len(whole) < len(printed) or printed[:-1] != whole[:-1] or \
                (printed and not whole[-1].startswith(printed[-1])):
            return "printed what the complete run does not"
        return None


def failing_in_a_row():
    mode = os.environ.get("OOM_MODE", "once")
    return {"once": 1, "rest": 2**31 - 1}.get(mode) or int(mode)


def plans(total):
    count = failing_in_a_row()
    runs = os.environ.get("OOM_RUNS", "300")
    if runs == "all" or int(runs) >= total:
        points = range(1, total + 1)
    else:
        spread = random.Random(int(os.environ.get("OOM_SEED", "1")))
        points = sorted(spread.sample(range(1, total + 1), int(runs)))
    return [(first, count) for first in points]


def main():
    complete = Run()
    if complete.status != 0 or not complete.counted:
        sys.exit(f"the run without failures ended with status {complete.status}")
    if "OOM_POINTS" in os.environ:
        for first in map(int, os.environ["OOM_POINTS"].split()):
            run = Run((first, failing_in_a_row()))
            print(f"allocation {first} of {complete.counted}: status {run.status}, "
                  f"{run.failed} failed")
            sys.stdout.flush()
            sys.stdout.buffer.write(run.output + run.errors)
        return
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        for plan, run in zip(todo := plans(complete.counted), pool.map(Run, todo)):
            problem = run.problem(complete)
            if problem:
                print(f"allocation {plan[0]} of {complete.counted}: {problem}")


if __name__ == "__main__":
    main()
