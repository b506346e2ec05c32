#!/usr/bin/env python3
"""Runs script tests. tests/README.md describes the marks that they carry."""

import argparse
import contextlib
import difflib
import itertools
import os
import re
import shlex
import shutil
import signal
import string
import subprocess
import sys
import tempfile
from pathlib import Path

TESTS = Path(__file__).resolve().parent.parent
APPLET = "test.vqa"
DIRECTIVES = ("run", "build", "before", "after", "env", "status", "timeout")
DEFAULT_TIMEOUT = 30
STATUS_AFTER_ERROR = 20
INHERITED = ("PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "FUZZ_CALLS", "FUZZ_SEED",
             "OOM_MODE", "OOM_RUNS", "OOM_SEED", "TRAP_SWEEP")
PRIVATE_DIRECTORIES = {
    "HOME": "home",
    "TMPDIR": "tmp",
    "XDG_RUNTIME_DIR": "run",
    "XDG_CONFIG_HOME": "config",
    "XDG_DATA_HOME": "data",
    "XDG_CACHE_HOME": "cache",
}

# The first comment of a line, when it is a mark. Strings before it may hold "//".
MARK = re.compile(r'(?:[^"/]|/(?!/)|"(?:[^"\\]|\\.)*")*//([>~!@]) ?(.*)')


class Failure(Exception):
    pass


class Expectation:
    """One line of output."""

    def __init__(self, line_number, text, is_pattern=False):
        self.line_number = line_number
        self.text = text
        self.pattern = re.compile(text if is_pattern else re.escape(text))


class Script:
    def __init__(self, path):
        self.path = path.resolve()
        self.expected = []
        self.status = 0
        self.directives = {name: [] for name in DIRECTIVES}
        unfinished = ""
        for number, line in enumerate(path.read_text("utf-8").split("\n"), 1):
            match = MARK.match(line)
            if not match:
                continue
            mark, text = match[1], match[2].rstrip()
            if mark == "!":
                self.status = STATUS_AFTER_ERROR
                self.expected.append(Expectation(number, f"{path.name}:{number}: {text}"))
            elif mark != "@":
                self.expected.append(Expectation(number, text, mark == "~"))
            elif text.endswith("\\"):
                unfinished += text[:-1]
            else:
                self.add_directive(number, unfinished + text)
                unfinished = ""

    def add_directive(self, number, text):
        name, _, value = text.partition(" ")
        if name not in self.directives:
            raise Failure(f"line {number}: there is no mark //@ {name}")
        self.directives[name].append(value.strip())

    def number(self, name, default):
        return int(self.directives[name][-1]) if self.directives[name] else default

    def variants(self):
        return itertools.product(self.directives["build"] or [""], self.directives["run"] or [""])


def lines_of(output):
    """The player prints Latin-1, and the tools print UTF-8."""
    for line in output.splitlines():
        try:
            yield line.decode("utf-8").rstrip(" \t")
        except UnicodeDecodeError:
            yield line.decode("latin-1").rstrip(" \t")


def differences(expected, printed):
    """The lines of a report; none when the output is as expected."""
    wanted = [
        line if line is not None and each.pattern.fullmatch(line) else each.text
        for each, line in zip(expected, itertools.chain(printed, itertools.repeat(None)))
    ]
    if len(expected) == len(printed) and wanted == printed:
        return
    matcher = difflib.SequenceMatcher(None, wanted, printed, autojunk=False)
    for change, first, end, printed_first, printed_end in matcher.get_opcodes():
        if change != "equal":
            for each in expected[first:end]:
                yield f"line {each.line_number:<4} expected: {each.text}"
            for line in printed[printed_first:printed_end]:
                yield f"           printed: {line}"


class Sandbox:
    """The directories and the environment of one run."""

    def __init__(self, root, build, script):
        self.root = root
        self.directory = root / "scratch"
        self.directory.mkdir()
        self.timeout = script.number("timeout", DEFAULT_TIMEOUT)
        self.process_groups = []
        self.environment = {name: os.environ[name] for name in INHERITED if name in os.environ}
        self.environment.update(
            SDL_VIDEODRIVER="dummy",
            SDL_AUDIODRIVER="dummy",
            DBUS_SESSION_BUS_ADDRESS="disabled:",  # else a DISPLAY sends libdbus looking for one
            TZ="UTC",
            TESTS=str(TESTS),
            MKAPPLET=str(build / "mkapplet"),
            PLAYER=str(build / "VelquorinPlayer"),
            TEST_PLAYER=str(build / "test_player"),
        )
        for variable, name in PRIVATE_DIRECTORIES.items():
            (root / name).mkdir(mode=0o700)
            self.environment[variable] = str(root / name)
        for setting in script.directives["env"]:
            variable, _, value = setting.partition("=")
            known = {**self.environment, "PWD": str(self.directory)}
            self.environment[variable] = string.Template(value).safe_substitute(known)

    def run(self, command, status=0):
        """Gives the standard output. Files take it, so that a child left running holds up nothing."""
        with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
            process = subprocess.Popen(
                command, cwd=self.directory, env=self.environment, start_new_session=True,
                stdin=subprocess.DEVNULL, stdout=output, stderr=errors)
            self.process_groups.append(process.pid)
            problem = None
            try:
                if process.wait(self.timeout) != status:
                    problem = f"ended with status {process.returncode}, not {status}"
            except subprocess.TimeoutExpired:
                problem = f"did not end within {self.timeout} seconds"
            output.seek(0)
            errors.seek(0)
            if problem:
                tail = [*lines_of(output.read())][-30:] + [*lines_of(errors.read())][:80]
                raise Failure("\n".join([f"{shlex.join(map(str, command))}\n{problem}", *tail]))
            sys.stderr.buffer.write(errors.read())
            return output.read()

    def shell(self, line):
        return self.run(["bash", "-e", "-o", "pipefail", "-c", line])

    def end_processes(self):
        for group in self.process_groups:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(group, signal.SIGKILL)


def run_variant(script, sandbox, build_options, run_options):
    tools = sandbox.environment
    for line in script.directives["before"]:
        sandbox.shell(line)
    sandbox.run([tools["MKAPPLET"], script.path, "-o", APPLET, "-I", ".", "-I", TESTS / "scripts",
                 *shlex.split(build_options)])
    output = sandbox.run([tools["TEST_PLAYER"], APPLET, "-QUIET", "-DEBUGDEVICE", "@stdout",
                          *shlex.split(run_options)], script.number("status", script.status))
    printed = [*lines_of(output)]
    for line in script.directives["after"]:
        try:
            printed += lines_of(sandbox.shell(line))
        except Failure as failure:
            raise Failure("\n".join([str(failure), "after the output:", *printed[-10:]])) from None
    report = [*differences(script.expected, printed)]
    if report:
        raise Failure("\n".join(report))


def run_script(path, build, keep):
    script = Script(path)
    for build_options, run_options in script.variants():
        root = Path(tempfile.mkdtemp(prefix="vq-")).resolve()
        sandbox = Sandbox(root, build, script)
        try:
            run_variant(script, sandbox, build_options, run_options)
        except Failure as failure:
            options = f"{build_options} {run_options}".strip()
            raise Failure(f"with {options}:\n{failure}" if options else failure) from None
        finally:
            sandbox.end_processes()
            if keep:
                print(f"kept {sandbox.directory}")
            else:
                shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("scripts", nargs="+", type=Path)
    parser.add_argument("--build", type=Path, default=TESTS.parent / "build" / "release")
    parser.add_argument("--keep", action="store_true", help="keep the scratch directories")
    arguments = parser.parse_args()
    failed = False
    for path in arguments.scripts:
        try:
            run_script(path, arguments.build.resolve(), arguments.keep)
            print(f"ok     {path}")
        except Failure as failure:
            print(f"FAILED {path}\n{failure}")
            failed = True
    return int(failed)


if __name__ == "__main__":
    sys.exit(main())
