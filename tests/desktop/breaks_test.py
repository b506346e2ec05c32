"""The break signal, which ends the player in order wherever it comes."""

import os
import re
import signal
import time

from desktop import Desktop, wait_for

# A packed applet that holds a temporary file of its own, the inflated applet and an ARexx port.
HOLDER = """
Declare Display 1
name = GetTempFileName()
OpenFile(1, name, #MODE_WRITE) WriteLine(1, "kept") CloseFile(1)
CreateRexxPort("HOLDER")
DebugPrint("held")
"""


def left_behind(desktop):
    """What a player leaves: files in the temporary directory, sockets and requesters."""
    files = [path for path in (desktop.root / "TMPDIR").rglob("*")]
    ports = desktop.root / "XDG_RUNTIME_DIR" / "velquorin"
    sockets = list(ports.iterdir()) if ports.exists() else []
    ours = f"DISPLAY={desktop.environment['DISPLAY']}".encode()
    requesters = [f"zenity {pid}" for pid in os.listdir("/proc")
                  if pid.isdigit() and read(f"/proc/{pid}/comm") == b"zenity\n"
                  and ours in read(f"/proc/{pid}/environ").split(b"\0")]
    return files + sockets + requesters


def catches_break(player):
    status = read(f"/proc/{player.process.pid}/status").decode()
    caught = re.search(r"SigCgt:\s*([0-9a-f]+)", status)
    return caught and int(caught[1], 16) >> (signal.SIGINT - 1) & 1


def read(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:  # the process has gone
        return b""


def test_break_leaves_nothing_behind():
    with Desktop() as desktop:
        # While the player starts, loads and inflates the applet, and opens its window. Before it
        # catches the signal it holds nothing, and the signal's default action ends it.
        for delay in (0, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1):
            player = desktop.play(HOLDER + "Repeat WaitEvent() Forever", build_options=["--packed"])
            wait_for(lambda: catches_break(player), "the player to catch the break signal")
            time.sleep(delay)
            player.signal(signal.SIGINT)
            assert player.process.wait(30) == 0, f"after {delay} s: status {player.process.returncode}"
            assert not left_behind(desktop), f"after {delay} s"

        # Right after exec, while the loader maps the libraries, no code of the player can run yet
        # and the default action ends it. From its first instruction on it catches the signal.
        for delay in (0, 0.001, 0.002, 0.003, 0.004, 0.006, 0.008, 0.01, 0.012, 0.015):
            player = desktop.play(HOLDER + "Repeat WaitEvent() Forever", build_options=["--packed"])
            time.sleep(delay)
            caught = catches_break(player)
            player.signal(signal.SIGINT)
            status = player.process.wait(30)
            assert status == 0 or not caught and status == -signal.SIGINT, \
                f"after {delay} s: status {status}"
            assert not left_behind(desktop), f"after {delay} s"

        # While the script runs, waits, draws a transition or asks the user.
        for moment in ("Repeat Forever", "Repeat WaitEvent() Forever", "Wait(100, #SECONDS)",
                       "CreateBGPic(2, 640, 480) Repeat DisplayTransitionFX(2, #CROSSFADE, 1) Forever",
                       'StringRequest("Question", "")'):
            player = desktop.play(HOLDER + moment, build_options=["--packed"])
            player.expect("held")
            assert left_behind(desktop), moment
            if "Request" in moment:
                desktop.window("Question")
            player.signal(signal.SIGINT)
            player.expect_end()
            assert not left_behind(desktop), moment
