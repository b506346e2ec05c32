"""Windows as the user sees them: their place, style, shape and pointer."""

import itertools

from desktop import ROOT_COLOUR, Desktop, wait_for, wait_until_equal

RED, GREEN, BLUE = 0xFF0000, 0x00FF00, 0x0000FF


def draw_quarters(desktop, name, colours):
    """A 40 x 40 picture."""
    a, b, c, d = (f"xc:{colour}" for colour in colours)
    desktop.run("convert", "-size", "20x20", "(", a, b, "+append", ")", "(", c, d, "+append", ")",
                "-append", f"PNG24:{name}")


def test_colours_at_every_depth_and_mode():
    for depth, shown in ((24, 0x1B6FE5), (16, 0x186CE0)):
        with Desktop(depth, window_manager=False) as desktop:
            for mode in (0, 1, 2):
                player = desktop.play("""
                    Declare Display 1, {Width = 200, Height = 100, Color = $1B6FE5}
                    DebugPrint(GetAttribute(#DISPLAY, 0, #ATTRHOSTDEPTH), GetRealColor($1B6FE5))
                    Pause("open")""", "-WPAMODE", mode)
                player.expect(f"{depth} {0x1B6FE5 if mode == 1 else shown}", "open")
                white = ROOT_COLOUR if depth == 24 else 0xF8FCF8
                desktop.expect_pixels({(300, 250): shown, (499, 349): shown,
                                       (299, 250): white, (500, 349): white})
                player.finish()


def test_place_size_title_and_borders():
    with Desktop() as desktop:
        player = desktop.play("""
            Declare Display 1, {Title = "First", Width = 300, Height = 200, Color = $FF0000}
            Function Ask(attribute) Return GetAttribute(#DISPLAY, 0, attribute) EndFunction
            DebugPrint(Ask(#ATTRBORDERLEFT), Ask(#ATTRBORDERRIGHT), Ask(#ATTRBORDERTOP),
                       Ask(#ATTRBORDERBOTTOM))
            Pause("open")
            SetTitle("Café") MoveDisplay(#RIGHT, #BOTTOM) Pause("moved")
            ChangeDisplaySize(400, 250, {X = 30, Y = 40}) Pause("resized")
            SetDisplayAttributes({Borderless = True}) Pause("borderless")
            SetDisplayAttributes({Borderless = False, Fixed = True, Title = "Fixed"})
            MoveDisplay(100, 110) Pause("fixed")""")
        left, right, top, bottom = borders = tuple(map(int, player.read_line().split()))
        player.expect("open")
        window = desktop.window("First")
        assert window.borders() == borders and top > 0
        assert window.box() == ((800 - 300 - left - right) // 2 + left,
                                (600 - 200 - top - bottom) // 2 + top, 300, 200)
        wait_for(window.has_focus, "the focus")

        player.resume("moved")
        wait_until_equal(lambda: window.property("_NET_WM_NAME"), '"Café"')
        wait_until_equal(window.box, (800 - 300 - right, 600 - 200 - bottom, 300, 200))

        player.resume("resized")
        inner = (30 + left, 40 + top, 400, 250)
        wait_until_equal(window.box, inner)
        desktop.expect_pixels({window.at(399, 249): RED, (700, 500): ROOT_COLOUR})

        player.resume("borderless")
        window = desktop.window("Caf.*")
        assert window.box() == inner and window.borders() == (0, 0, 0, 0)

        player.resume("fixed")
        wait_until_equal(desktop.window("Fixed").box, (100 + left, 110 + top, 400, 250))
        player.finish()


def test_uncovered_window_is_repainted_and_focus_stays():
    with Desktop() as desktop:
        player = desktop.play("""
            Declare Display 1, {Title = "One", X = 50, Y = 50, Width = 200, Height = 200,
                                Color = $FF0000, Active = True}
            CreateDisplay(2, {Title = "Two", X = 100, Y = 100, Width = 200, Height = 200, Color = $FF})
            OpenDisplay(2, True) Pause("two")
            ActivateDisplay(2) Pause("second in front")
            ActivateDisplay(1) Pause("first in front")""")
        player.expect("two")
        one, two = desktop.window("One"), desktop.window("Two")
        desktop.expect_pixels({two.at(199, 199): BLUE})
        wait_for(one.has_focus, "the focus to stay with the first window")
        player.resume("second in front")
        desktop.expect_pixels({(200, 200): BLUE})
        wait_for(two.has_focus, "the focus")
        player.resume("first in front")
        desktop.expect_pixels({(200, 200): RED})
        player.finish()


def test_window_taken_away_by_another_program():
    with Desktop() as desktop:
        player = desktop.play("""
            Declare Display 1, {Title = "Main", Width = 99, Height = 50} Pause("shown")
            Box(0, 0, 50, 50, $FF00) Pause("drawn")""")
        player.expect("shown")
        desktop.window("Main").destroy()
        player.resume("drawn")
        player.finish()


def test_window_taken_away_and_then_hidden_and_shown():
    for window_manager in (True, False):
        with Desktop(window_manager=window_manager) as desktop:
            player = desktop.play("""
                Declare Display 1, {Title = "Main", Width = 99, Height = 50} Pause("shown")
                HideDisplay() ShowDisplay() Box(0, 0, 50, 50, $FF00) Pause("drawn")""")
            player.expect("shown")
            desktop.window("Main").destroy()
            player.resume("drawn")
            player.finish()


def test_mask_shapes_the_window():
    for depth, window_manager in itertools.product((24, 16), (True, False)):
        with Desktop(depth, window_manager=window_manager) as desktop:
            draw_quarters(desktop, "shape.png", ("red", "black", "black", "blue"))
            player = desktop.play("""
                Declare BGPic 1, "shape.png", {Transparency = 0}
                Declare Display 1, {X = 100, Y = 100, Borderless = True}
                Pause("shaped")
                SetDisplayAttributes({ScaleMode = #SCALEMODE_AUTO, ScaleWidth = 200, ScaleHeight = 200})
                Pause("scaled")
                CreateBGPic(2, 40, 40, $00FF00) DisplayBGPic(2) Pause("whole")""")
            player.expect("shaped")
            desktop.expect_pixels(desktop.shown({(119, 119): RED, (120, 119): ROOT_COLOUR,
                                                 (119, 120): ROOT_COLOUR, (139, 139): BLUE}))
            player.resume("scaled")
            desktop.expect_pixels(desktop.shown({(195, 195): RED, (205, 195): ROOT_COLOUR,
                                                 (299, 299): BLUE}))
            player.resume("whole")
            desktop.expect_pixels(desktop.shown({(205, 195): GREEN, (100, 299): GREEN}))
            player.finish()


def test_regions_drag_and_size_a_borderless_window():
    with Desktop() as desktop:
        player = desktop.play("""
            Declare Display 1, {X = 100, Y = 100, Width = 200, Height = 100, Borderless = True,
                Sizeable = True, DragRegion = {{Type = 14, X = 20, Y = 40, Width = 500, Height = 20}}}
            Pause("open")""")
        player.expect("open")
        window = desktop.window("Velquorin")
        desktop.drag((290, 150), (340, 180), lambda: window.box() == (150, 130, 200, 100))
        desktop.drag((345, 225), (385, 285), lambda: window.box() == (150, 130, 240, 160))
        player.finish()


def test_pointers():
    for depth in (24, 16):
        with Desktop(depth, window_manager=False) as desktop:
            draw_quarters(desktop, "pointer.png", ("red", "black", "lime", "blue"))
            player = desktop.play("""
                Declare Display 1, {X = 100, Y = 100, Width = 200, Height = 200, Color = $808080}
                LoadBrush(1, "pointer.png", 0)
                CreatePointer(1, #BRUSH, 1, 10, 30) SetPointer(1) MovePointer(50, 60) Pause("set")
                HidePointer() Pause("hidden")
                FreePointer(1) ShowPointer() Pause("freed and shown")""")
            image = desktop.shown({(140, 130): RED, (160, 130): 0x808080, (150, 160): GREEN,
                                   (179, 169): BLUE})
            player.expect("set")
            wait_until_equal(desktop.pointer_position, (150, 160))
            desktop.expect_pixels(image)
            player.resume("hidden")
            desktop.expect_pixels(desktop.shown({point: 0x808080 for point in image}))
            player.resume("freed and shown")
            desktop.expect_pixels(image)
            player.finish()


def test_rebuilt_windows_and_busy_pointers_leave_nothing_behind():
    with Desktop() as desktop:
        player = desktop.play("""
            Declare Display 1, {Title = "Kept", Width = 200, Height = 100}
            CreatePointer(1, #POINTER, #STDPTR_BUSY) SetPointer(1) Pause("one of each")
            For i = 1 To 4
                SetDisplayAttributes({Borderless = i % 2 = 1, Sizeable = i > 2})
                CloseDisplay(1) OpenDisplay(1)
                CreatePointer(1 + i, #POINTER, #STDPTR_BUSY) SetPointer(1 + i)
            Next
            ChangeDisplayMode(#DISPMODE_FULLSCREEN, 640, 480) ChangeDisplayMode(#DISPMODE_WINDOWED)
            Pause("rebuilt")""")

        def held():
            counts = desktop.resources(desktop.window("Kept"))
            return {kind: counts.get(kind, 0) for kind in ("COLORMAP", "CURSOR")}

        player.expect("one of each")
        before = held()
        player.resume("rebuilt")
        wait_until_equal(held, before)
        player.finish()


def test_hiding_minimises():
    for depth, window_manager in itertools.product((24, 16), (True, False)):
        with Desktop(depth, window_manager=window_manager) as desktop:
            player = desktop.play("""
                Declare Applet {Title = "Label"}
                Declare Display 1, {X = 100, Y = 100, Width = 100, Height = 100, Color = $FF0000}
                Pause("open")
                HideDisplay() Pause("hidden")
                CreateBrush(1, 50, 50, $FF) DisplayBrush(1, 0, 0)
                ShowDisplay() HideDisplay() ShowDisplay() Pause("shown")""")
            player.expect("open")
            window = desktop.window("Velquorin")
            box = window.box()
            player.resume("hidden")
            desktop.expect_pixels(desktop.shown({(150, 150): ROOT_COLOUR}))
            if window_manager:
                assert "Label" in desktop.run("wmctrl", "-l")
                assert "_NET_WM_STATE_HIDDEN" in window.property("_NET_WM_STATE")
            player.resume("shown")
            wait_until_equal(desktop.window("Velquorin").box, box)
            desktop.expect_pixels(desktop.shown({window.at(49, 49): BLUE, window.at(50, 50): RED}))
            player.finish()


def test_snapshots_and_desktop_display_see_the_screen():
    with Desktop(window_manager=False) as desktop:
        below = desktop.play("""
            Declare Display 1, {X = 10, Y = 20, Width = 30, Height = 40, Color = $FF0000}
            CreateBrush(1, 5, 5, $FF) DisplayBrush(1, 1, 1)
            SaveSnapshot("window.png", #SNAPWINDOW, #IMGFMT_PNG)
            DebugPrint("saved") Repeat VWait() Forever""")
        below.expect("saved")
        assert desktop.run("convert", "window.png", "-format", "%wx%h %[hex:p{0,0}] %[hex:p{1,1}]",
                           "info:") == "30x40 FF0000 0000FF"
        player = desktop.play('Declare Screen {Desktop = True} Pause("covered")')
        player.expect("covered")
        below.process.kill()
        wait_for(lambda: len(desktop.windows("Velquorin")) == 1, "the window below to close")
        wait_until_equal(desktop.window("Velquorin").box, (0, 0, 800, 600))
        desktop.expect_pixels({(10, 20): RED, (11, 21): BLUE, (9, 20): ROOT_COLOUR})
        player.finish()


def test_blit_core_at_every_depth_and_mode():
    for depth, window_manager in itertools.product((24, 16), (False, True)):
        with Desktop(depth, window_manager=window_manager) as desktop:
            draw_quarters(desktop, "quarters.png", ("lime", "black", "black", "blue"))
            desktop.run("convert", "-size", "20x20", "xc:rgba(0,255,0,0.50196)", "PNG32:half.png")
            for mode in (0, 1, 2):
                player = desktop.play("""
                    Declare Display 1, {X = 100, Y = 100, Width = 100, Height = 50, Color = $FF0000,
                                        Borderless = True}
                    LoadBrush(1, "quarters.png", 0)
                    LoadBrush(2, "half.png", {LoadAlpha = True})
                    CreateBrush(3, 100, 50, $FFFF00)
                    DisplayBrush(1, 0, 0) DisplayBrush(2, 40, 0)
                    CreateClipRegion(1, #BOX, 60, 0, 20, 50) SetClipRegion(1)
                    DisplayBrush(3, 0, 0) SetClipRegion(#NONE) Pause("drawn")
                    SetDisplayAttributes({ScaleMode = #SCALEMODE_AUTO, ScaleWidth = 200,
                                          ScaleHeight = 100}) Pause("scaled")
                    BeginDoubleBuffer() DisplayBrush(1, 0, 0) Pause("buffered")
                    Flip() Pause("flipped")
                    EndDoubleBuffer() Pause("ended")""", "-WPAMODE", mode)
                # Half green over red. Blended at 16 bits it is the same, less the bits they lack.
                half = 0x7F7F00
                drawn = {(0, 0): 0x00FF00, (19, 19): 0x00FF00, (20, 0): RED, (39, 39): BLUE,
                         (40, 0): half, (59, 19): half, (40, 20): RED, (59, 0): half,
                         (60, 49): 0xFFFF00, (79, 0): 0xFFFF00, (80, 0): RED, (99, 49): RED}

                def expect(scale, colours):
                    desktop.expect_pixels(desktop.shown({(100 + x * scale, 100 + y * scale): colour
                                                         for (x, y), colour in colours.items()}))

                player.expect("drawn")
                expect(1, drawn)
                desktop.expect_pixels(desktop.shown({(200, 100): ROOT_COLOUR}))
                player.resume("scaled")
                expect(2, drawn)
                player.resume("buffered")
                expect(2, drawn)
                player.resume("flipped")
                flipped = {(0, 0): 0x00FF00, (20, 0): 0, (39, 39): BLUE, (40, 0): 0, (99, 49): 0}
                expect(2, flipped)
                player.resume("ended")
                expect(2, flipped)
                player.finish()
