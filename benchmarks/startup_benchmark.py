#!/usr/bin/env python3
"""Start-up time: from the launch of the process to its main window mapped on the X server
(Xvfb), for the program on a prefix folder with a fresh working database (which it opens before
its window is shown) and for a bare Qt program that opens one window, measured in turns in the
same run. The map events come from the X server itself (see MapWatch), so that neither program
needs to report anything.

Usage: startup_benchmark.py BUILD_DIR SOURCE_DIR [RUNS]   (default 10 runs of each)"""

import select
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # keeps the source tree clean of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "support"))
from stand_in_prefix import StandInPrefix  # noqa: E402
from xsession import DEFAULT_TIMEOUT, XDisplay  # noqa: E402

DEFAULT_RUNS = 10
GOAL_RATIO = 1.5
PROGRAM = "program"
BARE = "bare Qt window"
BARE_WITH_TEXT = "bare Qt window + text"
X_CHANGE_WINDOW_ATTRIBUTES = 2
X_GET_INPUT_FOCUS = 43
X_REPLY = 1
X_MAP_NOTIFY = 19
CW_EVENT_MASK = 0x800
SUBSTRUCTURE_NOTIFY_MASK = 0x80000


class MapWatch:
    """A minimal X client on the display's socket that listens to the root window's substructure
    (no window manager's redirect): it sees every top-level window the moment it is mapped."""

    def __init__(self, display):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(f"/tmp/.X11-unix/X{display.name.lstrip(':')}")
        # Little-endian, protocol 11.0, no authorisation (Xvfb runs without).
        self.socket.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        header = self.receive(8)
        if header[0] != 1:
            raise AssertionError("the X server refused the connection")
        setup = self.receive(struct.unpack_from("<H", header, 6)[0] * 4)
        vendor_length, formats = struct.unpack_from("<H", setup, 16)[0], setup[21]
        root = struct.unpack_from("<I", setup, 32 + (vendor_length + 3) // 4 * 4 + 8 * formats)[0]
        # ChangeWindowAttributes(root, event-mask), then GetInputFocus, whose reply shows that
        # the server has taken the mask.
        self.socket.sendall(struct.pack("<BxHIII", X_CHANGE_WINDOW_ATTRIBUTES, 4, root,
                                        CW_EVENT_MASK, SUBSTRUCTURE_NOTIFY_MASK) +
                            struct.pack("<BxH", X_GET_INPUT_FOCUS, 1))
        while self.receive(32)[0] != X_REPLY:
            pass

    def receive(self, size):
        data = b""
        while len(data) < size:
            chunk = self.socket.recv(size - len(data))
            if not chunk:
                raise AssertionError("the X server closed the connection")
            data += chunk
        return data

    def drain(self):
        while select.select([self.socket], [], [], 0)[0]:
            self.receive(32)

    def wait_for_map(self):
        """The time at which the next top-level window (not a popup) was mapped."""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.socket], [], [], left)[0]:
                raise AssertionError("no window was mapped")
            event = self.receive(32)
            if event[0] & 0x7F == X_MAP_NOTIFY and not event[12]:
                return time.monotonic()

    def close(self):
        self.socket.close()


def time_to_window(watch, command, environment):
    """Seconds from the launch to the window; the process is ended afterwards."""
    watch.drain()
    launched = time.monotonic()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = watch.wait_for_map()
    process.kill()
    process.wait()
    return mapped - launched


def main(build_dir, source_dir, runs):
    bare = Path(build_dir, "benchmarks/bare_window")
    commands = {PROGRAM: [Path(build_dir, "app/zarel_750_e")], BARE: [bare],
                BARE_WITH_TEXT: [bare, "--text"]}
    times = {name: [] for name in commands}
    with tempfile.TemporaryDirectory(prefix="zarel-startup-") as folder, XDisplay() as display, \
            StandInPrefix(build_dir, source_dir, Path(folder, "prefix")) as prefix:
        watch = MapWatch(display)
        environment = prefix.program_environment(display)
        for run in range(runs + 1):  # the first turn only warms the caches
            for name, command in commands.items():
                if name == PROGRAM:
                    prefix.create_working_database()
                seconds = time_to_window(watch, command, environment)
                if run > 0:
                    times[name].append(seconds)
        watch.close()

    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, values in times.items():
        print(f"{name:22} median {medians[name] * 1000:6.1f} ms, min {min(values) * 1000:6.1f} ms, "
              f"max {max(values) * 1000:6.1f} ms ({len(values)} runs)")
    print(f"ratio program / bare Qt window (medians): {medians[PROGRAM] / medians[BARE]:.2f} "
          f"(goal <= {GOAL_RATIO})")
    print(f"ratio program / bare Qt window with text: "
          f"{medians[PROGRAM] / medians[BARE_WITH_TEXT]:.2f}")


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else DEFAULT_RUNS)
