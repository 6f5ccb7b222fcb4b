"""Loomwright used as a person would: a private X server with an accessibility bus, the simulated
host running the example solution with the real plug-in, and the composer, driven with real input
events. Windows, buttons and rows are found by name on the accessibility bus; the mouse and the
keyboard go through xdotool; the clipboard is read with xclip; screenshots are kept as PNG files.

Every wait polls for a state with a time limit; nothing relies on a fixed sleep alone.
"""
import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

TOOLS = ["Xvfb", "xdotool", "xclip", "dbus-daemon"]
A11Y_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def missing_tools():
    """What this machine lacks for the person-like tests (empty when nothing)."""
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not os.access(A11Y_LAUNCHER, os.X_OK):
        missing.append(A11Y_LAUNCHER)
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        missing.append("the Atspi bindings of Python (python3-gi, gir1.2-atspi-2.0)")
    return missing


def _end_with_us():
    """In a started program: it is ended when the test's process goes, however that goes."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Timeout(AssertionError):
    pass


def wait_until(what, probe, seconds=15.0, every=0.05):
    """Polls `probe` until it answers something true; answers that. Fails after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout("waited %.0f s for %s" % (seconds, what))
        time.sleep(every)


def _stop(process, seconds=5):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Desktop:
    """A private X server and session bus with the accessibility bus on it, and a window manager
    when one is named (a command). One per test run: the accessibility client of this process
    stays bound to the first bus it meets."""

    def __init__(self, folder, window_manager=None):
        self.folder = folder
        self.processes = []
        self.env = {}
        self.x_server = None
        self.window_manager = None
        self._window_manager_command = window_manager
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _read_line_from(self, args):
        """Starts a server that writes where it can be reached to the descriptor {fd}; answers that."""
        reader, writer = os.pipe()
        process = subprocess.Popen([a.replace("{fd}", str(writer)) for a in args], pass_fds=(writer,),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=_end_with_us)
        os.close(writer)
        self.processes.append(process)
        line = b""
        with os.fdopen(reader, "rb") as stream:
            while not line.endswith(b"\n"):
                byte = stream.read(1)
                if not byte:
                    break
                line += byte
        return line.decode().strip()

    def _start(self):
        display = self._read_line_from(["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"])
        if not display:
            raise RuntimeError("Xvfb did not start")
        self.x_server = self.processes[-1]
        self.env["DISPLAY"] = ":" + display
        if self._window_manager_command:
            self._start_window_manager()
        bus = self._read_line_from(["dbus-daemon", "--session", "--nofork", "--print-address={fd}"])
        if not bus:
            raise RuntimeError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus
        runtime = os.path.join(self.folder, "run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env["XDG_RUNTIME_DIR"] = runtime
        os.environ.update(self.env)
        self.processes.append(subprocess.Popen([A11Y_LAUNCHER, "--launch-immediately"],
                                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, preexec_fn=_end_with_us))
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.atspi = Atspi
        Atspi.init()

    def _start_window_manager(self):
        self.window_manager = subprocess.Popen(self._window_manager_command, env=dict(os.environ, **self.env),
                                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, preexec_fn=_end_with_us)
        self.processes.append(self.window_manager)
        # A window manager is there once it owns the screen's manager selection.
        wait_until("the window manager to manage the screen",
                   lambda: self.window_manager.poll() is None and _x_selection_owner(self.env["DISPLAY"], "WM_S0"))

    def close(self):
        for process in reversed(self.processes):
            _stop(process)
        self.processes = []


class Host:
    """The simulated host with the plug-in, reading its scenario commands as the test writes them
    and printing every effect; it takes the composer's Apple events while it `serve`s."""

    def __init__(self, machost, plugin, preamble, env, log_path):
        self.lines = []
        self._lock = threading.Lock()
        self.log = open(log_path, "w", encoding="utf-8", errors="replace")
        self.process = subprocess.Popen([machost, "--plugin", plugin, "/dev/stdin"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                                        preexec_fn=_end_with_us)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.send(preamble)

    def _read(self):
        for raw in self.process.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.log.write(line + "\n")
            self.log.flush()
            with self._lock:
                self.lines.append(line)

    def send(self, commands):
        """Writes scenario commands; the host then serves the composer until the next ones."""
        self.process.stdin.write((commands.rstrip("\n") + "\nserve\n").encode())
        self.process.stdin.flush()

    def wait_log(self, pattern, seconds=15.0, since=0):
        """The first log line from `since` on that matches the pattern."""
        regex = re.compile(pattern)

        def found():
            with self._lock:
                return next((line for line in self.lines[since:] if regex.search(line)), None)

        if self.process.poll() is not None and not found():
            raise AssertionError("the host ended (%s) before logging %r" % (self.process.returncode, pattern))
        return wait_until("the host to log %r" % pattern, found, seconds)

    def mark(self):
        with self._lock:
            return len(self.lines)

    def lines_since(self, mark, topic):
        with self._lock:
            return [line[len(topic) + 2:] for line in self.lines[mark:] if line.startswith(topic + ": ")]

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"shutdown\n")
                self.process.stdin.close()
            except OSError:
                pass
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                _stop(self.process)
        self._reader.join(5)
        self.log.close()


class Person:
    """Someone in front of the screen: finds things by their names on the accessibility bus and
    uses the mouse and the keyboard."""

    def __init__(self, desktop, shots):
        self.desktop = desktop
        self.Atspi = desktop.atspi
        self.shots = shots
        self.env = dict(os.environ, **desktop.env)
        os.makedirs(shots, exist_ok=True)

    # Finding things.
    # The program whose windows the person looks at.
    program = "loomwright"

    def application(self, name=None):
        name = name or self.program
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        return None

    def windows(self):
        app = self.application()
        if app is None:
            return []
        found = []
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is not None and self._showing(window):
                found.append(window)
        return found

    def _showing(self, node):
        try:
            return node.get_state_set().contains(self.Atspi.StateType.SHOWING)
        except Exception:
            return False

    def window(self, title, seconds=15.0):
        """The shown window whose title matches (a regular expression)."""
        regex = re.compile(title)
        return wait_until("a window %r" % title,
                          lambda: next((w for w in self.windows() if regex.search(w.get_name() or "")), None),
                          seconds)

    def no_window(self, title, seconds=15.0):
        regex = re.compile(title)
        wait_until("no window %r" % title,
                   lambda: not any(regex.search(w.get_name() or "") for w in self.windows()), seconds)

    def find_all(self, root, role=None, name=None, showing=True):
        """Every node under root of that role name ("push button") whose name matches exactly."""
        found = []

        def walk(node, depth):
            if node is None or depth > 30:
                return
            try:
                if showing and depth > 0 and not self._showing(node):
                    return
                if (role is None or node.get_role_name() == role) and (name is None or node.get_name() == name):
                    found.append(node)
                for i in range(node.get_child_count()):
                    walk(node.get_child_at_index(i), depth + 1)
            except Exception:
                return

        walk(root, 0)
        return found

    def find(self, root, role=None, name=None, seconds=10.0):
        return wait_until("a %s %r" % (role or "node", name),
                          lambda: next(iter(self.find_all(root, role, name)), None), seconds)

    def texts(self, root, role="label"):
        return [node.get_name() for node in self.find_all(root, role)]

    def enabled(self, node):
        return node.get_state_set().contains(self.Atspi.StateType.ENABLED)

    def checked(self, node):
        return node.get_state_set().contains(self.Atspi.StateType.CHECKED)

    def rows(self, root):
        """The names of the outline rows under root, top to bottom."""
        names = []
        for tree in self.find_all(root, "tree"):
            names += [tree.get_child_at_index(i).get_name() for i in range(tree.get_child_count())]
        return names

    def row(self, root, name, seconds=10.0):
        """The outline row of that name under root."""
        def find():
            for tree in self.find_all(root, "tree"):
                for i in range(tree.get_child_count()):
                    if tree.get_child_at_index(i).get_name() == name:
                        return tree.get_child_at_index(i)
            return None
        return wait_until("a row %r" % name, find, seconds)

    # Input.
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, stdout=subprocess.DEVNULL)

    def centre(self, node):
        extents = node.get_extents(self.Atspi.CoordType.SCREEN)
        return extents.x + extents.width // 2, extents.y + extents.height // 2

    def click(self, node, count=1):
        x, y = self.centre(node)
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "--repeat", str(count), "--delay", "60", "1")

    def press(self, role, name, within, seconds=10.0):
        """Clicks the control of that role and name once it is there and enabled."""
        node = wait_until("an enabled %s %r" % (role, name),
                          lambda: next((n for n in self.find_all(within, role, name) if self.enabled(n)), None),
                          seconds)
        self.click(node)
        return node

    def key(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "8", "--", text)

    def type_lines(self, lines):
        """Types each line and presses Return after it, as a person writes code."""
        for line in lines:
            if line:
                self.type(line)
            self.key("Return")

    def choose(self, window, menu, item):
        """Opens a menu of the window's menu bar and chooses its item, with the mouse."""
        title = next(node for bar in self.find_all(window, "menu bar")
                     for node in self.find_all(bar, "menu item", menu))
        self.click(title)
        # An item's name may go on with its shortcut after a tab.
        entry = wait_until("the item %r of %r" % (item, menu), lambda: next(
            (node for popup in self.find_all(title, "popup menu", showing=False)
             for node in self.find_all(popup, "menu item")
             if (node.get_name() or "").split("\t")[0] == item and self._showing(node)), None))
        self.click(entry)

    # What the person sees.
    def x_windows(self, pid):
        """The shown X windows of a process as (x, y, width, height), menus that pop up included."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode().split()
        shown = []
        for window in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.env,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            if {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
                shown.append(tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")))
        return shown

    def x_window_of(self, pid, title):
        """The X window of a process whose title matches (a regular expression): (id, x, y, width,
        height)."""
        regex = re.compile(title)

        def find():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode().split()
            for window in found:
                name = subprocess.run(["xdotool", "getwindowname", window], env=self.env, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL).stdout.decode().strip()
                if regex.search(name):
                    return (int(window),) + self.x_geometry(window)
            return None
        return wait_until("an X window %r" % title, find)

    def x_geometry(self, window):
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=self.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def transient_for(self, window):
        """The window an X window says it belongs to (WM_TRANSIENT_FOR); 0 for none."""
        return _x_transient_for(self.desktop.env["DISPLAY"], window)

    def minimum_size(self, window):
        """The smallest size a window lets the desktop give it (WM_NORMAL_HINTS); None when it
        names none."""
        return _x_minimum_size(self.desktop.env["DISPLAY"], window)

    def active_window(self):
        """The X window the window manager says is active; 0 for none."""
        result = subprocess.run(["xdotool", "getactivewindow"], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        text = result.stdout.decode().strip()
        return int(text) if result.returncode == 0 and text.isdigit() else 0

    def shown(self, window):
        """Whether an X window is on the screen (not minimised, not hidden)."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode().split()
        return str(window) in found

    def title_changes(self, window, seconds):
        """How often the title of an X window (WM_NAME, _NET_WM_NAME) is set in that time."""
        return _x_count_property_changes(self.desktop.env["DISPLAY"], window, ("WM_NAME", "_NET_WM_NAME"), seconds)

    def resize(self, window, width, height):
        """What the desktop does when the person drags the window's corner: it sizes the window."""
        self.xdotool("windowsize", "--sync", str(window), str(width), str(height))

    def pixels(self, x, y, width, height):
        """What the screen shows in a rectangle, as rows of (r, g, b)."""
        screen_width, screen_height, rows = _grab_screen(self.desktop.env["DISPLAY"])
        return [[tuple(rows[row][3 * col:3 * col + 3]) for col in range(x, min(x + width, screen_width))]
                for row in range(y, min(y + height, screen_height))]

    def clipboard(self):
        result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        return result.stdout if result.returncode == 0 else None

    def screenshot(self, name):
        path = os.path.join(self.shots, name)
        _write_png(path, *_grab_screen(self.desktop.env["DISPLAY"]))
        return path


class Composer:
    """loomwright with a home, settings and process registry of its own."""

    def __init__(self, program, home, env, args=(), log_path=None):
        self.env = dict(env)
        self.env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"), "QT_QPA_PLATFORM": "xcb",
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        os.makedirs(self.env["XDG_CONFIG_HOME"], exist_ok=True)
        self.log = open(log_path or os.devnull, "w")
        self.process = subprocess.Popen([program, *args], env=self.env, cwd=home, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=_end_with_us)

    def wait_ended(self, seconds=15.0):
        wait_until("loomwright to end", lambda: self.process.poll() is not None, seconds)
        return self.process.returncode

    def close(self):
        _stop(self.process)
        self.log.close()


# Screenshots: the root window read through Xlib, written as PNG.
class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


def _grab_screen(display_name):
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(_XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open the display " + display_name)
    try:
        width = xlib.XDisplayWidth(display, 0)
        height = xlib.XDisplayHeight(display, 0)
        image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), 0, 0, width, height, 0xFFFFFFFF, 2)
        if not image:
            raise RuntimeError("the screen could not be read")
        try:
            if image.contents.bits_per_pixel != 32:
                raise RuntimeError("the screen is not 32 bits a pixel")
            stride = image.contents.bytes_per_line
            raw = ctypes.string_at(image.contents.data, stride * height)
        finally:
            image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        rows = []
        for y in range(height):
            line = raw[y * stride:y * stride + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(bytes(rgb))
        return width, height, rows
    finally:
        xlib.XCloseDisplay(display)


class _XSizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("min_width", ctypes.c_int), ("min_height", ctypes.c_int),
                ("max_width", ctypes.c_int), ("max_height", ctypes.c_int), ("width_inc", ctypes.c_int),
                ("height_inc", ctypes.c_int), ("min_aspect", ctypes.c_int * 2), ("max_aspect", ctypes.c_int * 2),
                ("base_width", ctypes.c_int), ("base_height", ctypes.c_int), ("win_gravity", ctypes.c_int)]


def _with_display(display_name, use):
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open the display " + display_name)
    try:
        return use(xlib, display)
    finally:
        xlib.XCloseDisplay(display)


def _x_selection_owner(display_name, selection):
    def read(xlib, display):
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XGetSelectionOwner.restype = ctypes.c_ulong
        xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        return xlib.XGetSelectionOwner(display, xlib.XInternAtom(display, selection.encode(), 0))
    return _with_display(display_name, read)


class _XPropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xproperty", _XPropertyEvent), ("pad", ctypes.c_long * 24)]


def _x_count_property_changes(display_name, window, names, seconds):
    property_notify, property_change_mask = 28, 1 << 22

    def count(xlib, display):
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xlib.XPending.argtypes = [ctypes.c_void_p]
        xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        atoms = {xlib.XInternAtom(display, name.encode(), 0) for name in names}
        xlib.XSelectInput(display, window, property_change_mask)
        xlib.XSync(display, 0)
        changes = 0
        event = _XEvent()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while xlib.XPending(display):
                xlib.XNextEvent(display, ctypes.byref(event))
                if event.type == property_notify and event.xproperty.atom in atoms:
                    changes += 1
            time.sleep(0.01)
        return changes
    return _with_display(display_name, count)


def cpu_seconds(pid):
    """The processor time a process has used so far, in seconds."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime


def _x_transient_for(display_name, window):
    def read(xlib, display):
        xlib.XGetTransientForHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]
        owner = ctypes.c_ulong(0)
        return owner.value if xlib.XGetTransientForHint(display, window, ctypes.byref(owner)) else 0
    return _with_display(display_name, read)


def _x_minimum_size(display_name, window):
    def read(xlib, display):
        xlib.XGetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XSizeHints),
                                           ctypes.POINTER(ctypes.c_long)]
        hints = _XSizeHints()
        supplied = ctypes.c_long(0)
        if not xlib.XGetWMNormalHints(display, window, ctypes.byref(hints), ctypes.byref(supplied)):
            return None
        return (hints.min_width, hints.min_height) if hints.flags & 16 else None  # PMinSize
    return _with_display(display_name, read)


def _write_png(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    body = zlib.compress(b"".join(b"\0" + row for row in rows), 6)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", body) + chunk(b"IEND", b""))


def private_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)


def run_tests(tools=()):
    """Runs the calling module's tests, or exits 77 (skipped) where they cannot run here (they
    need the tools named too)."""
    if os.environ.get("KST_TREE") == "linux-asan":
        print("skipped: too slow under the sanitizers; the plain build runs these tests")
        sys.exit(77)
    missing = missing_tools() + [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: the person-like tests need " + ", ".join(missing))
        sys.exit(77)
    unittest.main(module="__main__", verbosity=2)
