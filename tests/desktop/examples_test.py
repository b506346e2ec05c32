"""The applets that come with the player."""

import os
import signal
import subprocess

from desktop import Desktop, Player, wait_for

# Everything that a shell would take as its own, though no shell sees it. A double quote cannot
# pass a program's line, and the launcher refuses it.
PASSWORD = "a b  $HOME;`id`&|'x'\\*?[!]<in >out(#~{})%!$1"
WEB_PAGE = "https://launcher.velquorin.example/"

# Where the buttons of the launcher's window are.
CONNECT, ADD, EDIT, ABOUT = (436, 80), (436, 122), (436, 164), (436, 306)
WEB_PAGE_BUTTON, CLOSE_BUTTON = (95, 157), (265, 157)


def stand_in(path, output):
    """A program that writes its arguments to `output`, each ended by a NUL byte."""
    path.write_text(f"#!/bin/sh\nprintf '%s\\0' \"$@\" > {output}.part && mv {output}.part {output}\n")
    path.chmod(0o755)


def alive(process):
    """Whether the process runs; one that has ended may wait a while for its parent."""
    try:
        with open(f"/proc/{process}/stat") as status:
            return status.read().rpartition(")")[2].split()[0] != "Z"
    except FileNotFoundError:
        return False


def start_launcher(desktop):
    process = desktop.start(desktop.build / "examples" / "launcher", "-DEBUGDEVICE", "@stdout",
                            stdout=subprocess.PIPE)
    window = desktop.window("Launcher")
    wait_for(window.has_focus, "the focus")
    return Player(desktop, process), window


def answer(desktop, title, text):
    """Types a text into a requester, and confirms it."""
    wait_for(desktop.window(title).has_focus, f"the requester {title!r} to get the focus")
    desktop.xdotool("key", "ctrl+a", "BackSpace")
    if text:
        desktop.xdotool("type", "--delay", "5", text)
    desktop.answer(title, "Return")


def test_launcher_keeps_servers_and_starts_them_with_their_password():
    with Desktop() as desktop:
        folder = desktop.root / "XDG_CONFIG_HOME" / "velquorin" / "envarc" / "Launcher"
        folder.mkdir(parents=True, mode=0o700)
        tools = desktop.root / "bin"
        tools.mkdir()
        stand_in(desktop.directory / "engine", desktop.directory / "arguments")
        stand_in(tools / "xdg-open", desktop.directory / "opened")
        desktop.environment["PATH"] = f"{tools}:{desktop.environment['PATH']}"
        (folder / "Prefs").write_text(f"program = {desktop.directory}/engine\n")
        launcher, window = start_launcher(desktop)

        window.click(*ADD)
        answer(desktop, "Server name", "Castle")
        answer(desktop, "Server address", "10.0.0.7:27960")
        answer(desktop, "Server password", PASSWORD)
        servers = folder / "Servers"
        wait_for(lambda: list(servers.iterdir()), "the server's file")
        (kept,) = servers.iterdir()
        assert kept.read_text().split("\n") == ["Castle", "10.0.0.7:27960", PASSWORD, ""]

        window.click(*CONNECT)
        arguments = desktop.directory / "arguments"
        wait_for(arguments.exists, "the program to be started")
        assert arguments.read_bytes().split(b"\0") == [
            b"+connect", b"10.0.0.7:27960", b"+password", PASSWORD.encode(), b""]

        # A password that cannot pass is refused, and the one that was kept stays.
        window.click(*EDIT)
        answer(desktop, "Server name", "Castle")
        answer(desktop, "Server address", "10.0.0.7:27960")
        answer(desktop, "Server password", 'say "friend"')
        desktop.answer("Change server", "Return")
        assert kept.read_text().split("\n")[2] == PASSWORD

        window.click(*ABOUT)
        about = desktop.window("About the launcher")
        about.click(*WEB_PAGE_BUTTON)
        opened = desktop.directory / "opened"
        wait_for(opened.exists, "the web page to be opened")
        assert opened.read_bytes() == WEB_PAGE.encode() + b"\0"
        about.click(*CLOSE_BUTTON)
        wait_for(lambda: not desktop.windows("About the launcher"), "the about window to close")

        # Its close box closes it alone.
        window.click(*ABOUT)
        desktop.run("wmctrl", "-i", "-c", desktop.window("About the launcher").id)
        wait_for(lambda: not desktop.windows("About the launcher"), "the about window to close")
        arguments.unlink()
        window.click(*CONNECT)
        wait_for(arguments.exists, "the program to be started again")

        # New preferences start the launcher again, with them.
        # Replaced whole, as editors do, so that the new launcher reads it once.
        (folder / "Prefs.new").write_text("program = engine\n")
        (folder / "Prefs.new").rename(folder / "Prefs")
        launcher.expect_end()
        def new_launchers():  # the old window's number may be given out again
            return [process for window in desktop.windows("Launcher")
                    if (process := int(window.property("_NET_WM_PID"))) != launcher.process.pid]
        process = wait_for(new_launchers, "the launcher to start again")[0]
        os.kill(process, signal.SIGTERM)
        wait_for(lambda: not alive(process), "the new launcher to end")


# When the tour's scenes begin, in seconds: it plans them so, to its music.
TOUR_PLAN = {"Intro": 0, "Shapes": 4.5, "Sprites": 9, "Anims": 13, "Layers": 17.5, "Outro": 23,
             "End": 27}


def test_tour_keeps_to_its_plan_and_ends_by_itself():
    with Desktop() as desktop:
        tour = Player(desktop, desktop.start(desktop.build / "VelquorinPlayer",
                                             desktop.build / "examples" / "tour.vqa", "-QUIET",
                                             "-DEBUGDEVICE", "@stdout", stdout=subprocess.PIPE))
        window = desktop.window("Velquorin tour")
        desktop.expect_pixels({window.at(0, 0): 0x0B1A3A})
        # A scene that overran its time would shorten the next one.
        for scene, planned in TOUR_PLAN.items():
            name, _, began = tour.read_line().partition(" at ")
            assert name == scene
            began = float(began.removesuffix(" s"))
            assert abs(began - planned) <= 0.5, f"{scene} began at {began} s, not {planned} s"
        tour.expect_end()
