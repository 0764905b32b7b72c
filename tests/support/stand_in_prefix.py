"""A prefix folder as scripts/run.sh makes it: the stand-in instrument behind COM7, the demo
registry file and a fresh working database; and the program started on it."""

import os
import re
import shutil
import sqlite3
import subprocess
from contextlib import closing
from pathlib import Path

from xsession import read_line

WORKING_DATABASE = Path("public/Orlix/Zarel_E/Data/Zarel_750_e.abs")
COM_PORT = "7"
EXCHANGE_LOG = "tq750-sim-exchanges.log"
ESCAPE = re.compile(rb"%(%|[0-9A-F]{2})")
# Desktop settings that could make Qt choose another desktop's file dialogs.
DESKTOP_VARIABLES = ("QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                     "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID")


def open_files(pid):
    """The paths that the process holds open now."""
    paths = set()
    for fd in Path(f"/proc/{pid}/fd").iterdir():
        try:
            paths.add(os.readlink(fd))
        except FileNotFoundError:  # closed meanwhile
            pass
    return paths


def unescaped(text):
    """A line of the stand-in's log as the bytes it stands for (%% and %XX)."""
    return ESCAPE.sub(lambda m: b"%" if m[1] == b"%" else bytes([int(m[1], 16)]), text)


class StandInPrefix:
    def __init__(self, build_dir, source_dir, folder, data_file="tools/demo-data.txt",
                 faults=()):
        """faults: fault options of tq750-sim, such as "--paced"."""
        self.build_dir = Path(build_dir)
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        shutil.copy(Path(source_dir, "tools/demo-registry.reg"), self.folder / "registry.reg")
        self.create_working_database()
        self.instrument_log = open(self.folder / "tq750-sim.log", "wb")
        self.instrument = subprocess.Popen(
            [self.build_dir / "tools/tq750-sim", "--data", Path(source_dir, data_file),
             "--prefix", self.folder, "--com", COM_PORT, "--log", self.folder / EXCHANGE_LOG,
             *faults],
            stdout=subprocess.PIPE, stderr=self.instrument_log)
        self.device = read_line(self.instrument.stdout, "the stand-in instrument's device")

    def close(self):
        self.instrument.terminate()
        self.instrument.wait()
        self.instrument.stdout.close()
        self.instrument_log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def create_working_database(self):
        """A fresh, empty working database, made as an installer would."""
        self.run_set_up("--force").check_returncode()

    def run_set_up(self, *arguments):
        """The set-up program on the folder's working database."""
        return subprocess.run([self.build_dir / "tools/create-working-database", *arguments],
                              env=dict(os.environ, ZAREL_PREFIX=str(self.folder)),
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    @property
    def database(self):
        return self.folder / WORKING_DATABASE

    def program_environment(self, display):
        """The program on the X display, with every place of the user's inside the folder."""
        home = self.folder / "home"
        runtime = self.folder / "runtime"
        for path in (home, runtime):
            path.mkdir(mode=0o700, exist_ok=True)
        environment = {name: value for name, value in display.environment().items()
                       if name not in DESKTOP_VARIABLES}
        return dict(environment, ZAREL_PREFIX=str(self.folder), QT_QPA_PLATFORM="xcb",
                    HOME=str(home), XDG_RUNTIME_DIR=str(runtime),
                    XDG_CONFIG_HOME=str(home / ".config"), XDG_DATA_HOME=str(home / ".local"))

    def start_program(self, display, log):
        return subprocess.Popen([self.build_dir / "app/zarel_750_e"],
                                env=self.program_environment(display),
                                stdout=log, stderr=subprocess.STDOUT)

    def exchanges(self):
        """What the stand-in instrument was sent so far, as (command, answer) in bytes; the
        answer with its carriage return, None when it gave none."""
        pairs = []
        # A last line without its line end is still being written.
        for line in (self.folder / EXCHANGE_LOG).read_bytes().split(b"\n")[:-1]:
            if line.startswith(b"> "):
                pairs.append((unescaped(line[2:]), None))
            elif line.startswith(b"< ") and pairs and pairs[-1][1] is None:
                pairs[-1] = (pairs[-1][0], unescaped(line[2:]))
            else:
                raise AssertionError(f"the stand-in's log holds {line!r}")
        return pairs

    def holds_instrument_port(self, pid):
        """Whether the process has the stand-in's device open."""
        return self.device in open_files(pid)

    def rows(self):
        """The rows of the working database's table, each as its 19 values (bytes)."""
        with closing(sqlite3.connect(f"file:{self.database}?mode=ro", uri=True)) as connection:
            cursor = connection.execute("SELECT * FROM measurements ORDER BY id")
            return [row[1:] for row in cursor.fetchall()]

    def add_row(self, number):
        """A row written from outside, as an earlier run would have left it."""
        with closing(sqlite3.connect(self.database)) as connection, connection:
            connection.execute('INSERT INTO measurements ("No") VALUES (?)', (str(number),))
