#!/usr/bin/env python3
"""The program killed (SIGKILL) in the middle of "Get data": the working database keeps every row
posted before, passes SQLite's integrity check, and the next start opens and empties it without
a box. The program runs as its own process on Xvfb, on a prefix folder with the stand-in
instrument answering at the pace of a 9600 baud line, so that the download lasts while it is
killed. On a failure the screen and the logs are kept in <build>/e2e-artifacts/killed-download/.

Usage: killed_download_test.py BUILD_DIR SOURCE_DIR"""

import shutil
import signal
import sqlite3
import sys
import tempfile
import traceback
from contextlib import closing
from pathlib import Path

sys.dont_write_bytecode = True  # keeps the source tree clean of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from scenario import Scenario, keep_artefacts, start  # noqa: E402
from stand_in_prefix import StandInPrefix  # noqa: E402
from xsession import XDisplay, wait_for  # noqa: E402

# About a tenth of a second a record at 9600 baud: the download lasts some 20 seconds.
RECORDS = 200
ROWS_BEFORE_KILL = 3


def write_data_file(path):
    lines = ["variant TQ750 E", "customer 10023"]
    for n in range(RECORDS):
        lines.append(f"record customer=1 date=24011510{n % 60:02} "
                     f"idle=3:820,0.02,145,25,170 baro={n % 10000}")
    path.write_text("\n".join(lines) + "\n")


def rows_once_there(prefix, count):
    """The rows of the working database once it holds at least count, else None."""
    rows = prefix.rows()
    return rows if len(rows) >= count else None


def integrity(database):
    """SQLite's integrity check of the file, opened as the next start opens it."""
    with closing(sqlite3.connect(database)) as connection:
        return connection.execute("PRAGMA integrity_check").fetchall()


def run(build_dir, source_dir):
    artefacts = Path(build_dir, "e2e-artifacts", "killed-download")
    shutil.rmtree(artefacts, ignore_errors=True)
    with tempfile.TemporaryDirectory(prefix="zarel-killed-") as folder:
        folder = Path(folder)
        data_file = folder / "records.txt"
        write_data_file(data_file)
        logs = folder / "logs"
        logs.mkdir()
        with XDisplay() as display, StandInPrefix(build_dir, source_dir, folder / "prefix",
                                                  data_file, faults=["--paced"]) as prefix:
            scenario = Scenario(display, prefix, logs)
            try:
                start(scenario)
                scenario.click("Get data")
                rows = wait_for(lambda: rows_once_there(prefix, ROWS_BEFORE_KILL),
                                f"{ROWS_BEFORE_KILL} rows in the working database", 20)
                scenario.program.send_signal(signal.SIGKILL)
                scenario.program.wait()
                print(f"killed after {len(rows)} rows", flush=True)

                kept = prefix.rows()
                if kept[:len(rows)] != rows or len(kept) >= RECORDS:
                    raise AssertionError(f"{len(rows)} rows seen before the kill, "
                                         f"{len(kept)} after it, or they differ")
                if integrity(prefix.database) != [("ok",)]:
                    raise AssertionError(f"integrity check: {integrity(prefix.database)}")

                start(scenario)
                wait_for(lambda: not prefix.rows(), "the start to empty the table")
                windows = display.visible_windows(".*", scenario.program.pid)
                if windows != [scenario.window]:
                    raise AssertionError(f"windows besides the main window: {windows}")
                scenario.click("Exit")
                scenario.wait_for_exit()
            except Exception:
                traceback.print_exc()
                keep_artefacts(scenario, artefacts, 1, run)
                print(f"FAILED; screen and logs in {artefacts}")
                return 1
            finally:
                scenario.stop()
    print("passed")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(run(sys.argv[1], sys.argv[2]))
