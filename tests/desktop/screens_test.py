"""Full screen, backdrops, and the questions that the player asks at its start."""

import itertools
import subprocess

from desktop import ROOT_COLOUR, Desktop

RED, BLUE, BLACK = 0xFF0000, 0x0000FF, 0
DISPLAY = 'Declare Display 1, {Title = "Main", Width = 200, Height = 100, Color = $FF0000, Active = 1}\n'
CENTRED_ON_BLACK = {(0, 0): BLACK, (299, 250): BLACK, (300, 250): RED, (499, 349): RED,
                    (500, 349): BLACK, (790, 5): BLACK}


def test_mode_switch():
    for depth, window_manager in itertools.product((24, 16), (True, False)):
        with Desktop(depth, window_manager=window_manager) as desktop:
            player = desktop.play(DISPLAY + """
                ChangeDisplayMode(#DISPMODE_FULLSCREEN, 640, 480) Pause("full")
                ChangeDisplayMode(#DISPMODE_WINDOWED) Pause("windowed")""")
            player.expect("full")
            desktop.expect_pixels(desktop.shown(CENTRED_ON_BLACK))
            player.resume("windowed")
            desktop.expect_pixels(desktop.shown({(0, 0): ROOT_COLOUR, (400, 300): RED}))
            assert (desktop.window("Main").borders()[2] > 0) == window_manager
            player.finish()


def test_backdrop_stays_behind():
    with Desktop() as desktop:
        for option in ("-FULLSCREEN", "-FAKEFULLSCREEN"):
            player = desktop.play(DISPLAY + 'Pause("open") Pause("clicked")', option)
            player.expect("open")
            desktop.expect_pixels(CENTRED_ON_BLACK)
            desktop.xdotool("mousemove", 50, 500, "click", 1)
            player.resume("clicked")
            desktop.expect_pixels(CENTRED_ON_BLACK)
            player.finish()


def test_own_screen_goes_with_the_last_display():
    with Desktop() as desktop:
        player = desktop.play(DISPLAY + """Declare Screen {Mode = "OwnScreen", Width = 0, Height = 0}
            HideDisplay() Pause("hidden") ShowDisplay() Pause("shown")""")
        player.expect("hidden")
        desktop.expect_pixels({(0, 0): ROOT_COLOUR, (400, 300): ROOT_COLOUR})
        player.resume("shown")
        desktop.expect_pixels({(0, 0): BLACK, (400, 300): RED})
        player.finish()


def test_backfills():
    cases = {
        '{Type = "Color", StartColor = $FF}': {(0, 0): BLUE, (700, 599): BLUE},
        '{Type = "Gradient", StartColor = $FF0000, EndColor = $FF0000}': {(0, 0): RED},
        '{Type = "Texture", Brush = 1}': {(0, 0): RED, (1, 0): BLUE, (10, 7): RED, (11, 7): BLUE},
        '{Type = "Picture", Brush = 1, StartColor = $FF00, X = #LEFT, Y = #BOTTOM}':
            {(0, 599): RED, (1, 599): BLUE, (2, 599): 0x00FF00, (0, 598): 0x00FF00},
        '{Type = "Picture", Brush = 1, Scale = True}': {(390, 10): RED, (410, 590): BLUE},
    }
    with Desktop() as desktop:
        desktop.run("convert", "-size", "1x1", "xc:red", "xc:blue", "+append", "PNG24:two.png")
        for backfill, colours in cases.items():
            player = desktop.play(f"""Declare Brush 1, "two.png"
                Declare Backfill {backfill}
                Declare Display 1, {{Width = 20, Height = 20, Color = $808080}} Pause("open")""")
            player.expect("open")
            desktop.expect_pixels({**colours, (400, 310): 0x808080})
            player.finish()


def test_asking_for_the_mode():
    with Desktop() as desktop:
        script = DISPLAY + 'Declare Screen {Mode = "Ask"} Pause("open")'
        player = desktop.play(script)
        desktop.answer("Main", "Return")
        player.expect("open")
        desktop.expect_pixels(CENTRED_ON_BLACK)
        player.finish()

        # The last answer leads to the list of modes, where cancelling ends the program quietly.
        player = desktop.play(script)
        desktop.answer("Main", "Escape")
        desktop.answer("Velquorin", "Escape")
        player.expect_end()


def test_display_too_large():
    with Desktop() as desktop:
        player = desktop.play('Declare Display 1, {Width = 800, Height = 600, Color = $FF} Pause("open")')
        player.expect("open")
        desktop.expect_pixels({(0, 0): BLUE, (799, 0): BLUE, (0, 599): BLUE})
        player.finish()

        player = desktop.play('Declare Display 1, {Width = 801, Height = 600} Pause("open")')
        desktop.answer("Velquorin", "Escape")
        player.expect_end()


def test_errors_reach_the_user():
    with Desktop() as desktop:
        player = desktop.play("FreeDisplay(1)", debug=False)
        desktop.answer("VelquorinPlayer", "Return")
        player.expect_end(20)

        del desktop.environment["DISPLAY"]
        process = desktop.start(desktop.build / "VelquorinPlayer", "test.vqa", "-QUIET",
                                stderr=subprocess.PIPE)
        assert b"there is no desktop to connect to" in process.stderr.read()
        assert process.wait() == 20
