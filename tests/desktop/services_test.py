"""Requesters, the clipboard and ARexx, with the real programs at the other end."""

import signal
from pathlib import Path

from desktop import Desktop, wait_for

DISPLAY = 'Declare Display 1, {Title = "Main", X = 10, Y = 30, Width = 99, Height = 50, Color = $FF}\n'


def copy(desktop, media_type, data):
    def offered():
        return media_type in paste(desktop, "TARGETS")
    (desktop.directory / "clip").write_bytes(data)
    desktop.start("xclip", "-selection", "clipboard", "-t", media_type, "clip")
    wait_for(offered, "xclip to take the clipboard")


def paste(desktop, media_type):
    return desktop.run("xclip", "-selection", "clipboard", "-o", "-t", media_type, check=False)


def test_choices_and_texts():
    with Desktop() as desktop:
        desktop.environment["LANG"] = "C"
        player = desktop.play(DISPLAY + r"""
            For k = 1 To 3
                DebugPrint(SystemRequest("Choice " .. k, "<b>ä & \\n", "gtk-yes|May_be|No"))
            Next
            DebugPrint(StringRequest("Text", "a_b \\n", "-ä"))
            DebugPrint(StringRequest("Hidden", "", "secret", 0, 0, True))
            DebugPrint(StringRequest("Cancelled", "", "x"))""")
        for title, keys, printed in (("Choice 1", ["Return"], "1"),
                                     ("Choice 2", ["Tab", "Return"], "2"),
                                     ("Choice 3", ["Escape"], "0"),
                                     ("Text", ["End", "x", "Return"], "-äx 1"),
                                     ("Hidden", ["End", "BackSpace", "x", "Return"], "secrex 1"),
                                     ("Cancelled", ["Escape"], " 0")):
            desktop.answer(title, *keys)
            player.expect(printed)
        player.expect_end()


def test_file_requester():
    with Desktop() as desktop:
        player = desktop.play('DebugPrint(FileRequest("Save", "png", #REQ_SAVEMODE, "", "new.png"))')
        desktop.answer("Save", "Return")
        player.expect(f"Root:{str(desktop.directory)[1:]}/new.png")
        player.expect_end()


def test_displays_answer_and_a_break_takes_the_requester_down():
    with Desktop() as desktop:
        for request in ('StringRequest("Open", "")', 'FileRequest("Open", "")',
                        'PathRequest("Open")', 'SystemRequest("Open", "", "Yes|No")'):
            player = desktop.play(DISPLAY + request + ' DebugPrint("not reached")')
            # Once the requester shows, the player is past opening its display.
            opened = desktop.window("Open")
            requester = Path("/proc", opened.property("_NET_WM_PID"))
            main = desktop.window("Main")
            desktop.xdotool("windowmove", opened.id, 400, 400)
            desktop.xdotool("windowunmap", "--sync", main.id, "windowmap", "--sync", main.id)
            desktop.expect_pixels({main.at(5, 5): 0xFF})
            assert requester.exists()
            player.signal(signal.SIGINT)
            player.expect_end()
            assert not requester.exists()


def test_choice_without_zenity():
    with Desktop() as desktop:
        search_path, desktop.environment["PATH"] = desktop.environment["PATH"], "/nowhere"
        player = desktop.play('DebugPrint(SystemRequest("Box", "?", "Yes|No"))')
        desktop.environment["PATH"] = search_path
        desktop.answer("Box", "Return")
        player.expect("1")
        player.expect_end()


def test_clipboard_from_other_programs():
    with Desktop() as desktop:
        player = desktop.play(DISPLAY + """
            DebugPrint(GetClipboard()) Pause("empty")
            DebugPrint(GetClipboard()) Pause("text")
            kind, brush = GetClipboard() DisplayBrush(brush, 0, 0) Pause("picture")
            kind, text = GetClipboard() DebugPrint(StrLen(text)) Pause("long")
            DebugPrint(PeekClipboard()) ExitOnError(False) GetClipboard() DebugPrint(GetLastError())""")
        player.expect("0", "empty")
        copy(desktop, "UTF8_STRING", "ä€".encode())
        player.resume("1 ä?", "text")
        desktop.run("convert", "-size", "9x9", "xc:red", "red.png")
        copy(desktop, "image/png", (desktop.directory / "red.png").read_bytes())
        player.resume("picture")
        desktop.expect_pixels({desktop.window("Main").at(8, 8): 0xFF0000})
        copy(desktop, "UTF8_STRING", b"x" * 3000000)
        player.resume("3000000", "long")
        copy(desktop, "audio/ogg", b"noise")
        player.resume("4", "1361")
        player.expect_end()


def test_clipboard_to_other_programs():
    with Desktop() as desktop:
        player = desktop.play("""
            SetClipboard(#CLIPBOARD_TEXT, "ä") DebugPrint(GetClipboard()) Pause("text")
            CreateBrush(1, 3, 2, $123456) SetClipboard(#CLIPBOARD_IMAGE, 1)
            DebugPrint(PeekClipboard())""")
        player.expect("1 ä", "text")
        assert paste(desktop, "UTF8_STRING") == "ä"
        player.resume("2")
        player.expect_end()
        assert desktop.run("sh", "-c", "xclip -selection clipboard -o -t image/png |"
                           "identify -format '%m %wx%h %[hex:p{2,1}]' -") == "PNG 3x2 123456"


def test_each_clipboard_change_is_one_event():
    with Desktop() as desktop:
        player = desktop.play("""
            InstallEventHandler({ClipboardChange = Function() DebugPrint(PeekClipboard()) EndFunction})
            CreateBrush(1, 3, 2, 0)
            ClearClipboard() WaitEvent()
            SetClipboard(#CLIPBOARD_IMAGE, 1) WaitEvent()
            ClearClipboard() WaitEvent()
            DebugPrint("waiting") WaitEvent() WaitEvent()""")
        player.expect("1", "2", "1", "waiting")
        copy(desktop, "audio/ogg", b"noise")
        player.expect("4")
        copy(desktop, "UTF8_STRING", b"text")
        player.expect("1")
        player.expect_end()


def test_players_talk_through_ports():
    with Desktop() as desktop:
        server = desktop.play("""
            CreateRexxPort("SERVER")
            InstallEventHandler({OnARexx = Function(message)
                If message.command <> "\\n" Then DebugPrint(message.command)
                If message.command = "ASK" Then Return SendRexxCommand("CLIENT", "NAME") .. "!"
            EndFunction})
            DebugPrint("ready") Repeat WaitEvent() Forever""")
        server.expect("ready")
        client = desktop.play("""
            CreateRexxPort("CLIENT")
            InstallEventHandler({OnARexx = Function() Return "Ann" EndFunction})
            DebugPrint(RunRexxScript("address SERVER 'ASK'; return result", True))""")
        client.expect("Ann!")
        client.expect_end()

        desktop.play('DebugPrint("first text") DebugPrint("second text")',
                     "-DEBUGDEVICE", "@rexx:SERVER", debug=False).expect_end()
        server.expect("ASK", "first", "second")
        server.signal(signal.SIGINT)
        server.expect_end()
        assert not list((desktop.root / "XDG_RUNTIME_DIR" / "velquorin").iterdir())


def test_web_page_goes_to_the_browser():
    with Desktop() as desktop:
        browser = desktop.directory / "browser"
        browser.write_text('#!/bin/sh\nprintf %s "$*" > opened.new && mv opened.new opened\n')
        browser.chmod(0o755)
        desktop.environment["BROWSER"] = str(browser)
        desktop.play('OpenURL("http://example.org/?a b&c")').expect_end()
        opened = desktop.directory / "opened"
        wait_for(opened.exists, "the browser")
        assert opened.read_text() == "http://example.org/?a b&c"
