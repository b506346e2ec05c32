"""A private X server with the shipped player on it.

    with Desktop() as desktop:
        player = desktop.play('Declare Display 1, {Color = $FF0000} Pause("open")')
        player.expect("open")
        window = desktop.window("Velquorin")
        desktop.expect_pixels({window.at(5, 5): 0xFF0000})
        player.finish()

Nothing here waits for a time, only for a condition.
"""

import itertools
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import urllib.parse
from pathlib import Path

from Xlib import X, XK, display
from Xlib.ext import xtest
from Xlib.protocol import event

TESTS = Path(__file__).resolve().parent.parent
PATIENCE = 30  # seconds
INHERITED = ("PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")
PRIVATE_DIRECTORIES = ("HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                       "XDG_CACHE_HOME")
ROOT_COLOUR = 0xFFFFFF

# Every script gets this. It prints its label and goes on when the test says so.
PRELUDE = """Function Pause(label_text)
    DebugPrint(label_text)
    While Not Exists("resume") VWait() Wend
    DeleteFile("resume")
EndFunction
"""


def wait_for(condition, what):
    """Gives the first true value of `condition`. `what` describes a failure, and may be a function."""
    deadline = time.monotonic() + PATIENCE
    while not (value := condition()):
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what() if callable(what) else what}")
        time.sleep(0.01)
    return value


def wait_until_equal(measure, expected):
    wait_for(lambda: measure() == expected, lambda: f"{expected!r}; it is {measure()!r}")


class Screenshot:
    """The whole screen, with the mouse pointer on it."""

    def __init__(self, xwd):
        header = struct.unpack(">25I", xwd[:100])
        self.data = xwd
        self.width, self.height = header[4:6]
        self.pixel_bytes, self.pitch = header[11] // 8, header[12]
        self.masks = header[14:17]
        self.start = header[0] + 12 * header[19]

    def pixel(self, x, y):
        """As 0xRRGGBB. The bits that a 16-bit screen lacks are 0."""
        assert 0 <= x < self.width and 0 <= y < self.height, f"{x},{y} is off the screen"
        offset = self.start + y * self.pitch + x * self.pixel_bytes
        value = int.from_bytes(self.data[offset:offset + self.pixel_bytes], "little")
        red, green, blue = ((value & mask) << 8 >> mask.bit_length() for mask in self.masks)
        return red << 16 | green << 8 | blue

    def save(self, path):
        subprocess.run(["convert", "xwd:-", f"PNG24:{path}"], input=self.data, check=True)


class Window:
    def __init__(self, desktop, identifier):
        self.desktop = desktop
        self.id = identifier

    def is_visible(self):
        return "IsViewable" in self.desktop.run("xwininfo", "-id", self.id, check=False)

    def is_left_over(self):
        """The window of a process that has ended, which the server has yet to take away."""
        pid = self.desktop.run("xprop", "-id", self.id, "_NET_WM_PID", check=False)
        number = pid.partition(" = ")[2].strip()
        return number.isdigit() and not Path("/proc", number).exists()

    def destroy(self):
        """Takes the window away from its program, as any other program may."""
        self.desktop.x.create_resource_object("window", int(self.id)).destroy()
        self.desktop.x.sync()

    def box(self):
        """x, y, width and height of the inner area; None once the window has gone."""
        text = self.desktop.run("xwininfo", "-id", self.id, check=False)
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        found = [re.search(key + r": +(-?\d+)", text) for key in keys]
        return tuple(int(match[1]) for match in found) if all(found) else None

    def at(self, x, y):
        """A point of the inner area, on the screen."""
        left, top, _, _ = self.box()
        return left + x, top + y

    def property(self, name):
        return self.desktop.run("xprop", "-id", self.id, name).partition(" = ")[2].strip()

    def borders(self):
        """Left, right, top and bottom."""
        return tuple(map(int, (self.property("_NET_FRAME_EXTENTS") or "0,0,0,0").split(",")))

    def has_focus(self):
        return self.desktop.run("xdotool", "getwindowfocus", check=False).strip() == self.id

    def click(self, x, y, button=1):
        self.desktop.xdotool("mousemove", *self.at(x, y), "click", button)


class Player:
    def __init__(self, desktop, process):
        self.desktop = desktop
        self.process = process
        self.unread = b""

    def read_line(self):
        """The next line of the debug output."""
        while b"\n" not in self.unread:
            ready, _, _ = select.select([self.process.stdout], [], [], PATIENCE)
            assert ready, "the player prints nothing more"
            more = os.read(self.process.stdout.fileno(), 4096)
            assert more, f"the player has ended with status {self.process.wait()}"
            self.unread += more
        line, _, self.unread = self.unread.partition(b"\n")
        return line.decode("latin-1").rstrip()

    def expect(self, *lines):
        for line in lines:
            printed = self.read_line()
            assert printed == line, f"expected {line!r}, printed {printed!r}"

    def resume(self, *lines):
        """Ends the script's Pause, and expects these lines."""
        self.desktop.keep_shot()
        (self.desktop.directory / "resume").touch()
        self.expect(*lines)

    def expect_end(self, status=0):
        assert self.process.wait(PATIENCE) == status, f"status {self.process.returncode}"
        rest = self.unread + self.process.stdout.read()
        assert not rest, f"also printed {rest!r}"
        # The server takes the windows away a moment later, and the next player must not meet them.
        pid = str(self.process.pid)
        wait_for(lambda: not self.desktop.run("xdotool", "search", "--pid", pid, check=False),
                 "the player's windows to go")

    def finish(self):
        """Ends the script's last Pause."""
        self.resume()
        self.expect_end()

    def signal(self, number):
        self.process.send_signal(number)


class Desktop:
    build = None
    shot_prefix = None
    shot_numbers = itertools.count(1)

    def __init__(self, depth=24, window_manager=True, size=(800, 600)):
        self.depth = depth
        self.window_manager = window_manager
        self.size = size
        self.processes = []

    def __enter__(self):
        self.root = Path(tempfile.mkdtemp(prefix="vq-")).resolve()
        self.directory = self.root / "scratch"
        self.directory.mkdir()
        self.environment = {name: os.environ[name] for name in INHERITED if name in os.environ}
        self.environment.update(SDL_AUDIODRIVER="dummy", LANG="C.UTF-8", TZ="UTC",
                                DBUS_SESSION_BUS_ADDRESS="disabled:", NO_AT_BRIDGE="1")
        for variable in PRIVATE_DIRECTORIES:
            (self.root / variable).mkdir(mode=0o700)
            self.environment[variable] = str(self.root / variable)
        try:
            self.start_server()
            if self.window_manager:
                self.start_window_manager()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, failure=None, *_):
        if failure:
            self.keep_shot()
        if hasattr(self, "x"):
            self.x.close()
        for process in reversed(self.processes):
            # The server is asked first, so that it removes its socket and its lock.
            for number in (signal.SIGTERM, signal.SIGKILL)[process is not self.processes[0]:]:
                try:
                    os.killpg(process.pid, number)
                    process.wait(5)
                    break
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    pass
        shutil.rmtree(self.root, ignore_errors=True)

    def start_server(self):
        reader, writer = os.pipe()
        self.start("Xvfb", "-displayfd", writer, "-screen", 0, "%dx%dx%d" % (*self.size, self.depth),
                   "-fbdir", self.root, "-nolisten", "tcp", "-noreset", "-wr",
                   "-extension", "GLX", pass_fds=[writer], stderr=subprocess.DEVNULL)
        os.close(writer)
        with open(reader) as pipe:
            number = pipe.readline().strip()
        assert number, "Xvfb did not start"
        self.environment["DISPLAY"] = ":" + number
        self.x = display.Display(self.environment["DISPLAY"])  # for what xdotool cannot do
        self.xdotool("mousemove", self.size[0] - 1, self.size[1] - 1)

    def stop_server(self):
        """As a crash of the server or the user's logging out would."""
        self.x.close()
        del self.x
        server = self.processes[0]
        server.terminate()
        server.wait(PATIENCE)

    def start_window_manager(self):
        ready = self.root / "managed"
        self.start("openbox", "--sm-disable", "--startup", f"touch {ready}",
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(ready.exists, "openbox")

    def start(self, *command, **options):
        """Starts a program, which is ended with the desktop."""
        process = subprocess.Popen([*map(str, command)], cwd=self.directory, env=self.environment,
                                   stdin=subprocess.DEVNULL, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def run(self, *command, check=True):
        """Runs a program in the scratch directory, and gives its output."""
        done = subprocess.run([*map(str, command)], cwd=self.directory, env=self.environment,
                              capture_output=True, text=True, timeout=PATIENCE)
        assert not (check and done.returncode), f"{command} failed: {done.stderr}"
        return done.stdout

    def xdotool(self, *arguments):
        return self.run("xdotool", *arguments)

    def drag(self, start, end, arrived):
        """Holds the left button from `start` until `arrived` is true with the pointer at `end`."""
        def nudge():  # whoever follows the pointer may not have taken hold of it yet
            self.xdotool("mousemove", end[0] + 1, end[1], "mousemove", *end)
            return arrived()
        self.xdotool("mousemove", *start, "mousedown", 1)
        wait_for(nudge, "the drag to have its effect")
        self.xdotool("mouseup", 1)

    def chord(self, *keys):
        """Presses the keys in turn and lets them go, like xdotool, but without starting a program."""
        codes = [self.x.keysym_to_keycode(XK.string_to_keysym(key)) for key in keys]
        for kind, order in ((X.KeyPress, codes), (X.KeyRelease, reversed(codes))):
            for code in order:
                xtest.fake_input(self.x, kind, code)
        self.x.sync()

    def drop(self, window, x, y, *paths):
        """Drags files from another program onto a point of the window, as a file manager would,
        and drops them there if the window accepts them. Gives whether it did."""
        connection = self.x
        atom = connection.intern_atom
        target = connection.create_resource_object("window", int(window.id))
        aware = target.get_full_property(atom("XdndAware"), X.AnyPropertyType)
        if not aware:  # a window that says nothing of drops is offered none
            return False
        source = connection.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        source.set_selection_owner(atom("XdndSelection"), X.CurrentTime)
        left, top = window.at(x, y)
        self.xdotool("mousemove", left, top)

        def send(kind, *data):
            target.send_event(event.ClientMessage(window=target, client_type=atom(kind),
                                                  data=(32, [source.id, *data])))
            connection.flush()

        def answer():
            ready = connection.pending_events() or select.select([connection], [], [], PATIENCE)[0]
            assert ready, "the window answers nothing"
            return connection.next_event()

        def next_event(wanted):
            while (happened := answer()).type != X.ClientMessage or \
                    happened.client_type != atom(wanted):
                if happened.type == X.SelectionRequest:
                    uris = "".join(f"file://{urllib.parse.quote(path)}\r\n" for path in paths)
                    happened.requestor.change_property(happened.property, happened.target, 8,
                                                       uris.encode())
                    happened.requestor.send_event(event.SelectionNotify(
                        time=happened.time, requestor=happened.requestor,
                        selection=happened.selection, target=happened.target,
                        property=happened.property))
                    connection.flush()
            return happened

        send("XdndEnter", min(5, aware.value[0]) << 24, atom("text/uri-list"), 0, 0)
        send("XdndPosition", 0, left << 16 | top, X.CurrentTime, atom("XdndActionCopy"))
        accepted = bool(next_event("XdndStatus").data[1][1] & 1)
        if accepted:
            send("XdndDrop", 0, X.CurrentTime, 0, 0)
            next_event("XdndFinished")
        else:
            send("XdndLeave", 0, 0, 0, 0)
        source.destroy()
        return accepted

    def enter_from_gone_program(self, window):
        """Begins a drag over the window from a program that has just ended, so that the types it
        offers can no longer be read."""
        target = self.x.create_resource_object("window", int(window.id))
        source = self.x.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        source.destroy()
        more_types = 1  # than the message holds, to be read from the source
        target.send_event(event.ClientMessage(
            window=target, client_type=self.x.intern_atom("XdndEnter"),
            data=(32, [source.id, 5 << 24 | more_types, 0, 0, 0])))
        self.x.sync()

    def pointer_position(self):
        return tuple(map(int, re.match(r"x:(\d+) y:(\d+)", self.xdotool("getmouselocation")).groups()))

    def play(self, source, *options, debug=True, stderr=None, build_options=()):
        """Compiles the script and starts the player on it. Without `debug`, errors go to a requester.
        `build_options` are mkapplet's."""
        (self.directory / "test.vqs").write_text(PRELUDE.replace("\n", " ") + source, "utf-8")
        self.run(self.build / "mkapplet", "test.vqs", "-o", "test.vqa", "-I", TESTS / "scripts",
                 *build_options)
        device = ["-DEBUGDEVICE", "@stdout"] if debug else []
        return Player(self, self.start(self.build / "VelquorinPlayer", "test.vqa", "-QUIET",
                                       *device, *options, stdout=subprocess.PIPE,
                                       stderr=stderr))

    def resources(self, window):
        """How many resources of each kind, such as "COLORMAP" or "CURSOR", the program that made
        the window holds in the server."""
        owner = next(client for client in self.x.res_query_clients().clients
                     if int(window.id) & ~client.resource_mask == client.resource_base)
        return {self.x.get_atom_name(kind.resource_type): kind.count
                for kind in self.x.res_query_client_resources(owner.resource_base).types}

    def windows(self, title):
        """The windows on the screen that have this title, which is a pattern."""
        tree = self.run("xwininfo", "-root", "-tree", check=False)
        found = [Window(self, str(int(number, 16)))
                 for number in re.findall(f'(0x[0-9a-f]+) "{title}":', tree)]
        return [window for window in found if window.is_visible() and not window.is_left_over()]

    def window(self, title):
        return wait_for(lambda: self.windows(title), f"the window {title!r}")[0]

    def answer(self, title, *keys):
        """Types into a requester. Return presses its first button, and Escape the last."""
        wait_for(self.window(title).has_focus, "the requester to get the focus")
        self.keep_shot()
        self.xdotool("key", *keys)

    def screenshot(self):
        return Screenshot((self.root / "Xvfb_screen0").read_bytes())

    def shown(self, colours):
        """The colours of these points as this screen shows them: 16 bits lack the lowest ones."""
        mask = 0xFFFFFF if self.depth == 24 else 0xF8FCF8
        return {point: colour & mask for point, colour in colours.items()}

    def expect_pixels(self, colours):
        """Waits until each point of the screen has its colour."""
        def measure():
            shot = self.screenshot()
            return {point: f"{shot.pixel(*point):06X}" for point in colours}
        wait_until_equal(measure, {point: f"{colour:06X}" for point, colour in colours.items()})

    def keep_shot(self):
        if self.shot_prefix:
            self.screenshot().save(f"{self.shot_prefix}-{next(self.shot_numbers)}.png")
