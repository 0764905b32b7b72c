"""An X display for driving the program from outside, as a user would: Xvfb on a free display,
windows found, clicked and typed into with xdotool, screenshots taken with ImageMagick's
import. Every wait polls for its condition up to a time-out."""

import ctypes
import os
import select
import subprocess
import time

DEFAULT_TIMEOUT = 10.0
POLL_INTERVAL = 0.02
SCREEN = "1600x1000x24"
CLIENT_MESSAGE = 33  # the X event type


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def wait_for(condition, what, timeout=DEFAULT_TIMEOUT):
    """Polls condition until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def read_line(pipe, what, timeout=DEFAULT_TIMEOUT):
    """One line from a pipe (binary mode), without its end."""
    line = b""
    deadline = time.monotonic() + timeout
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([pipe], [], [], left)[0]:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        byte = os.read(pipe.fileno(), 1)
        if not byte:
            raise AssertionError(f"{what}: the pipe closed after {line!r}")
        line += byte
    return line.decode().rstrip("\n")


class XDisplay:
    """Xvfb on a display that it picks itself (-displayfd), so that parallel runs never clash;
    it stays up when its last client goes (a reset would refuse the next program meanwhile)."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            self.name = ":" + read_line(pipe, "Xvfb to pick a display")

    def close(self):
        self.server.terminate()
        self.server.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def environment(self):
        return dict(os.environ, DISPLAY=self.name)

    def run(self, *command):
        return subprocess.run(command, env=self.environment(), capture_output=True, text=True,
                              timeout=DEFAULT_TIMEOUT)

    def xdotool(self, *arguments):
        result = self.run("xdotool", *arguments)
        if result.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(arguments)} failed: {result.stderr.strip()}")
        return result.stdout

    def visible_windows(self, title, pid):
        """Ids of the mapped windows of the process whose title matches the regular expression."""
        result = self.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                          "--name", title)
        return result.stdout.split()

    def wait_for_window(self, title, pid, timeout=DEFAULT_TIMEOUT):
        windows = wait_for(lambda: self.visible_windows(title, pid),
                           f"a window titled {title!r}", timeout)
        if len(windows) != 1:
            raise AssertionError(f"{len(windows)} windows titled {title!r}, not one")
        return windows[0]

    def wait_until_gone(self, title, pid, timeout=DEFAULT_TIMEOUT):
        wait_for(lambda: not self.visible_windows(title, pid),
                 f"the window titled {title!r} to go", timeout)

    def click(self, window, x, y):
        """A left click at (x, y) inside the window. (mousemove --sync would wait for ever when
        the pointer stands there already; the click follows the move on the same connection.)"""
        self.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    def other_window(self, pid, known):
        """A mapped window of the process that is not among the known ones (a menu, say)."""
        return wait_for(lambda: set(self.visible_windows("", pid)) - set(known),
                        "a further window of the program").pop()

    def type_text(self, window, text):
        """Replaces the text of the focused line of the window by text, typed key by key."""
        self.keys(window, "ctrl+a")
        self.xdotool("type", "--clearmodifiers", "--delay", "2", text)

    def clipboard(self):
        """The clipboard's text as bytes (UTF-8), read from its owner with xclip."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                env=self.environment(), capture_output=True,
                                timeout=DEFAULT_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def request_close(self, window):
        """Asks the window to close as a window manager does when its close button is clicked:
        the WM_DELETE_WINDOW message of the WM_PROTOCOLS."""
        xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.POINTER(XEvent)]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # Xlib's own handler would end this process on an error (a window that is gone, say).
        errors = []
        handler = X_ERROR_HANDLER(lambda connection, error: errors.append(error) or 0)
        xlib.XSetErrorHandler.restype = ctypes.c_void_p
        xlib.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
        previous = xlib.XSetErrorHandler(handler)
        connection = xlib.XOpenDisplay(self.name.encode())
        if not connection:
            raise AssertionError(f"cannot open the display {self.name}")
        try:
            event = XEvent()
            event.xclient.type = CLIENT_MESSAGE
            event.xclient.window = int(window)
            event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", False)
            event.xclient.format = 32
            event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", False)
            if not xlib.XSendEvent(connection, int(window), False, 0, ctypes.byref(event)):
                raise AssertionError("the close request could not be sent")
            xlib.XSync(connection, False)
        finally:
            xlib.XCloseDisplay(connection)
            xlib.XSetErrorHandler(ctypes.cast(previous, X_ERROR_HANDLER))
        if errors:
            raise AssertionError(f"the close request for window {window} failed (is it gone?)")

    def window_functions(self, window):
        """The functions that the window offers the window manager (its _MOTIF_WM_HINTS), as
        the bits of the hint; None when it sets none."""
        result = self.run("xprop", "-id", str(window), "_MOTIF_WM_HINTS")
        if "=" not in result.stdout:
            return None
        flags, functions = [int(value, 0) for value in result.stdout.split("=")[1].split(",")[:2]]
        return functions if flags & 1 else None

    def focus(self, window):
        """The keyboard to the window (there is no window manager to do it)."""
        self.xdotool("windowfocus", "--sync", window)

    def keys(self, window, *keys):
        """Keys typed into the window, focused first."""
        self.xdotool("windowfocus", "--sync", window, "key", "--clearmodifiers", *keys)

    def screenshot(self, path):
        self.run("import", "-window", "root", str(path))
