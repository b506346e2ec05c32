"""A user's clicks, keys and drags, as the script hears of them."""

import os
import re
import signal
import subprocess
import time
from pathlib import Path

from desktop import PATIENCE, Desktop, wait_for, wait_until_equal

SERVE = 'Serve() DebugPrint("ready") Repeat WaitEvent() Forever'


def start(desktop, source, loop=SERVE):
    player = desktop.play('Include "user.vqi" SetEventTimeout(60000)\n' + source + "\n" + loop)
    player.expect("ready")
    window = desktop.window("Velquorin")
    wait_for(window.has_focus, "the focus")
    return player, window


def test_buttons_and_pointer():
    with Desktop() as desktop:
        player, window = start(desktop, """
            Declare Display 1, {Width = 200, Height = 100}
            Function Say(message) DebugPrint(message.action, message.id) EndFunction
            InstallEventHandler({OnWheelUp = Say, OnWheelDown = Say})
            MakeButton(5, #SIMPLEBUTTON, 150, 10, 50, 20, {OnMouseOver = Say, OnMouseOut = Say,
                       OnMouseUp = Say, OnRightMouseDown = Say, OnMidMouseDown = Say})""")
        desktop.xdotool("mousemove", *window.at(199, 29))
        player.expect("OnMouseOver 5")
        for button in range(1, 6):
            desktop.xdotool("click", button)
        player.expect("OnMouseUp 5", "OnMidMouseDown 5", "OnRightMouseDown 5", "OnWheelUp 1",
                      "OnWheelDown 1")
        desktop.xdotool("mousemove", *window.at(260, 29))  # straight out of the window
        player.expect("OnMouseOut 5")

        # A click counts where it was made, though the pointer has gone on when it is read.
        player.signal(signal.SIGSTOP)
        window.click(150, 10)
        desktop.xdotool("mousemove", *window.at(5, 50))
        player.signal(signal.SIGCONT)
        player.expect("OnMouseUp 5")


def test_declared_buttons_and_keys():
    with Desktop() as desktop:
        player, window = start(desktop, """
            Declare Button 4, 10, 10, 50, 30
            Declare Key 2, "F5"
            InstallEventHandler({OnKeyDown = Report})""", SERVE + """
            Label OnButtonClick4 DebugPrint("clicked", MouseX(), MouseY()) EndSub
            Label OnKeyDown2 DebugPrint("F5") EndSub""")
        window.click(50, 30)
        player.expect("clicked 50 30")
        desktop.xdotool("key", "F5")
        player.expect("F5")
        desktop.xdotool("key", "a", "shift+b", "question", "Home", "ctrl+c")
        player.expect(*(f"OnKeyDown id=1 key={key}" for key in ("a", "B", "?", "HOME")))
        player.expect_end()


def test_window_is_moved_sized_and_closed():
    with Desktop() as desktop:
        player, window = start(desktop, """
            Declare Display 1, {Width = 200, Height = 100, Sizeable = True, Color = $FF0000}
            InstallEventHandler({MoveWindow = Report, SizeWindow = Report,
                CloseWindow = Function(message)
                    Report(message) InstallEventHandler({CloseWindow = 0}) DebugPrint("unhandled")
                EndFunction})""")
        desktop.xdotool("windowmove", window.id, 40, 50)
        player.expect("MoveWindow id=1 x=40 y=50")
        desktop.xdotool("windowsize", window.id, 300, 200)
        player.expect("SizeWindow height=200 id=1 width=300")
        desktop.expect_pixels({window.at(299, 199): 0xFF0000})
        # The window manager's close, as its title bar's button asks for it. Its key for that comes
        # to the window itself now and then when the machine is busy.
        desktop.run("wmctrl", "-i", "-c", window.id)
        player.expect("CloseWindow id=1", "unhandled")
        desktop.run("wmctrl", "-i", "-c", window.id)
        player.expect_end()


def test_hiding_showing_and_full_screen():
    with Desktop() as desktop:
        player, window = start(desktop, """
            Declare Display 1, {Width = 200, Height = 100, Color = $FF0000}
            InstallEventHandler({HideWindow = Report, ShowWindow = Report, ModeSwitch = Report})""")

        def press(keys, *lines):
            wait_for(lambda: any(each.has_focus() for each in desktop.windows("Velquorin")), "the focus")
            desktop.xdotool("key", keys)
            player.expect(*lines)

        player.signal(signal.SIGUSR1)
        player.expect("HideWindow id=1")
        wait_until_equal(window.is_visible, False)
        player.signal(signal.SIGUSR2)
        player.expect("ShowWindow id=1")

        press("super+h", "HideWindow id=1")
        wait_until_equal(window.is_visible, False)
        desktop.xdotool("windowactivate", window.id)
        player.expect("ShowWindow id=1")

        press("alt+Return", "ModeSwitch id=1 mode=2")
        desktop.expect_pixels({(400, 300): 0xFF0000, (5, 5): 0})
        press("alt+Return", "ModeSwitch id=1 mode=1")
        desktop.expect_pixels({(400, 300): 0xFF0000, (5, 5): 0xFFFFFF})


def test_busy_script_can_be_stopped():
    def time_to_stop(desktop, loop, stop):
        player, _ = start(desktop, "", 'DebugPrint("ready") ' + loop)
        given = time.monotonic()
        if stop == signal.SIGINT:
            player.signal(stop)
        else:
            desktop.chord(*stop)
        player.process.wait(PATIENCE)
        taken = time.monotonic() - given
        player.expect_end()  # which also waits for the windows to go
        return taken

    # The shut-down and the window manager's part take as long for a player that waits. The best of
    # a few tries of each leaves out the moments when other tests keep the machine busy.
    def best_time_to_stop(desktop, loop, stop):
        return min(time_to_stop(desktop, loop, stop) for _ in range(3))

    with Desktop() as desktop:
        for stop in (("Alt_L", "F4"), ("Control_L", "c"), signal.SIGINT):
            waiting = best_time_to_stop(desktop, "Repeat WaitEvent() Forever", stop)
            busy = best_time_to_stop(desktop, "Repeat Forever", stop)
            assert busy < waiting + 0.05, f"{stop}: {busy * 1000:.0f} ms, {waiting * 1000:.0f} waiting"


def test_waiting_player_sleeps():
    with Desktop() as desktop:
        def wake_ups(player):
            return sum(int(count) for status in Path(f"/proc/{player.process.pid}/task").glob("*/status")
                       for count in re.findall(r"ctxt_switches:\s+(\d+)", status.read_text()))

        def sleeps(player):
            before = wake_ups(player)
            time.sleep(0.5)
            state = Path(f"/proc/{player.process.pid}/stat").read_text().split()[2]
            return wake_ups(player) == before and state == "S"

        # A timer that falls due where nobody polls it does not keep the wait awake either.
        for wait in ("Repeat WaitEvent() Forever", "Wait(100, #SECONDS)",
                     'SetTimeout(1, Function() EndFunction, 1) WaitKeyDown("a")',
                     'StringRequest("Question", "")'):
            player = desktop.play('Declare Display 1 DebugPrint("ready") ' + wait)
            player.expect("ready")
            wait_for(lambda: sleeps(player), f"half a second without a wake-up in {wait}")
            player.signal(signal.SIGINT)
            player.expect_end()

        # Nor does one that waits for a peer's reply, which not even the break signal ends.
        ports = desktop.root / "XDG_RUNTIME_DIR" / "velquorin"
        ports.mkdir(mode=0o700)
        gate = desktop.directory / "gate"
        os.mkfifo(gate)
        desktop.start("socat", f"UNIX-LISTEN:{ports}/SLOW", "SYSTEM:cat gate; echo 0 0")
        wait_for((ports / "SLOW").exists, "socat to listen")
        player = desktop.play('DebugPrint("ready") SendRexxCommand("SLOW", "") DebugPrint("late")')
        player.expect("ready")
        wait_for(lambda: sleeps(player), "half a second without a wake-up in a send")
        player.signal(signal.SIGINT)
        gate.write_text("")
        player.expect_end()


def test_player_ends_when_the_server_goes():
    def processor_seconds(pid):
        fields = Path(f"/proc/{pid}/stat").read_text().rpartition(")")[2].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    # The clipboard's watch has a connection of its own.
    for wait in ("Repeat WaitEvent() Forever", "Repeat Forever",
                 "InstallEventHandler({ClipboardChange = Function() EndFunction}) "
                 "Repeat WaitEvent() Forever"):
        with Desktop() as desktop:
            player = desktop.play('Declare Display 1 DebugPrint("ready") ' + wait,
                                  stderr=subprocess.PIPE)
            player.expect("ready")
            desktop.window("Velquorin")
            pid = player.process.pid
            before = processor_seconds(pid)
            desktop.stop_server()
            deadline = time.monotonic() + 5
            while not (ended := os.wait4(pid, os.WNOHANG))[0]:
                assert time.monotonic() < deadline, \
                    f"{wait}: still there, {processor_seconds(pid) - before:.1f} s of processor later"
                time.sleep(0.01)
            _, status, usage = ended
            assert os.waitstatus_to_exitcode(status) == 0, wait
            assert usage.ru_utime + usage.ru_stime - before < 0.5, wait
            assert b"has gone away" in player.process.stderr.read(), wait


def test_files_are_dropped():
    with Desktop() as desktop:
        player, window = start(desktop, """
            Declare Display 1, {Width = 200, Height = 100}
            InstallEventHandler({OnDropFile = Function(message)
                DebugPrint(message.x, message.y, message.numdropfiles, message.dropfiles[0],
                           message.dropfiles[1])
            EndFunction})""")
        assert desktop.drop(window, 150, 60, "/usr/a b%.png", "/etc")
        player.expect("150 60 2 Root:usr/a b%.png Root:etc")


def test_a_drag_from_a_program_that_has_gone():
    with Desktop() as desktop:
        player, window = start(desktop, """
            Declare Display 1, {Width = 200, Height = 100}
            InstallEventHandler({OnDropFile = Function(message)
                DebugPrint(message.dropfiles[0])
            EndFunction})""")
        desktop.enter_from_gone_program(window)
        assert desktop.drop(window, 50, 50, "/etc")
        player.expect("Root:etc")


def test_only_a_handler_takes_drops():
    with Desktop() as desktop:
        player = desktop.play("""
            SetEventTimeout(60000)
            Function Dropped(message) DebugPrint(message.id, message.dropfiles[0]) EndFunction
            Declare Display 1, {Width = 200, Height = 100} Pause("unhandled")
            InstallEventHandler({OnDropFile = Dropped}) DebugPrint("handled") WaitEvent()
            ChangeDisplayMode(#DISPMODE_FULLSCREEN, 640, 480) ChangeDisplayMode(#DISPMODE_WINDOWED)
            CreateDisplay(2, {Title = "Two", X = 0, Y = 0, Width = 100, Height = 50})
            OpenDisplay(2) DebugPrint("rebuilt") WaitEvent()
            SelectDisplay(1) InstallEventHandler({OnDropFile = 0}) Pause("removed")""")
        player.expect("unhandled")
        window = desktop.window("Velquorin")
        assert not desktop.drop(window, 50, 50, "/etc")
        player.resume("handled")
        assert desktop.drop(window, 50, 50, "/etc")
        player.expect("1 Root:etc")

        player.expect("rebuilt")
        rebuilt, second = desktop.window("Velquorin"), desktop.window("Two")
        assert rebuilt.id != window.id
        assert not desktop.drop(second, 10, 10, "/usr")
        assert desktop.drop(rebuilt, 50, 50, "/usr")
        player.expect("1 Root:usr")

        player.expect("removed")
        assert not desktop.drop(rebuilt, 50, 50, "/etc")
        player.finish()
