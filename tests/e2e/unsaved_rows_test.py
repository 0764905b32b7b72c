#!/usr/bin/env python3
"""Downloaded rows that are not saved yet, and a load that would replace them, on the program as
its own process on Xvfb with the stand-in instrument: while a sqlite3 process holds the working
database's write lock, "Load from file" shows the database's error and keeps the rows, which the
exit then offers to save; without the lock, the load first asks "Save data table ?", and Nein
loads while Ja saves first. Every step is checked from outside: the working database read with
sqlite3, the clipboard, the files. On a failure the screen and the logs are kept in
<build>/e2e-artifacts/unsaved-rows/.

Usage: unsaved_rows_test.py BUILD_DIR SOURCE_DIR"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # keeps the source tree clean of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from scenario import (  # noqa: E402
    DEMO_ROWS, OPEN_DIALOG, SAVE_DIALOG, Scenario, expect_bytes, expect_rows, file_bytes,
    get_data_into_the_empty_table, run_steps, save_and_exit, start, table_text)
from stand_in_prefix import StandInPrefix  # noqa: E402
from xsession import XDisplay, read_line  # noqa: E402

ERROR_BOX = "^Fehler$"
# The rows of the file to load, not those of the instrument.
FILE_ROWS = [["41", "2025-06-01 08:00", "K-7", "800", "0.01", "99", "120", "21",
              "", "", "", "", "", "", "", "", "", "", "1000"],
             ["42", "2025-06-01 09:00", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              "", "", "990"]]


class WriteLock:
    """The sqlite3 program holding the write lock of the database (BEGIN IMMEDIATE) from its start
    to close(), as another program that writes to it would."""

    def __init__(self, database):
        self.process = subprocess.Popen(["sqlite3", str(database)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.process.stdin.write(b".timeout 10000\nBEGIN IMMEDIATE;\nSELECT 'held';\n")
        self.process.stdin.flush()
        answer = read_line(self.process.stdout, "sqlite3 to hold the write lock")
        if answer != "held":
            raise AssertionError(f"sqlite3 did not take the write lock: {answer}")

    def close(self):
        """Ends the program: its transaction is taken back, and the lock goes with it."""
        self.process.stdin.close()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def file_to_load(scenario):
    path = scenario.files / "measurements.csv"
    path.write_bytes(table_text(FILE_ROWS).encode("cp1252"))
    return path


def load_answering(scenario, yes):
    """ "Load from file": the question comes before the open dialog; answered."""
    scenario.choose_from_file_menu("Load from file")
    scenario.answer_question(scenario.wait_for_question(), yes)


def exit_unasked(scenario):
    scenario.click("Exit")
    scenario.wait_for_exit()


def load_on_a_locked_database(scenario):
    start(scenario)
    get_data_into_the_empty_table(scenario)
    lock = WriteLock(scenario.prefix.database)
    try:
        load_answering(scenario, yes=False)
        scenario.enter_file_name(OPEN_DIALOG, file_to_load(scenario))
        box = scenario.display.wait_for_window(ERROR_BOX, scenario.program.pid)
        expect_rows(scenario, DEMO_ROWS, "downloaded rows")
        scenario.display.keys(box, "Return")
        scenario.display.wait_until_gone(ERROR_BOX, scenario.program.pid)
    finally:
        lock.close()
    # The table is open and holds the rows: the grid's text is theirs.
    scenario.click("To clipboard")
    expect_bytes(scenario.display.clipboard, table_text(DEMO_ROWS).encode(), "the clipboard text")
    # Still unsaved: the exit asks, and saves them.
    scenario.click("Exit")
    save_and_exit(scenario, scenario.wait_for_question(), "kept.csv", DEMO_ROWS)


def load_answered_no(scenario):
    start(scenario)
    get_data_into_the_empty_table(scenario)
    load_answering(scenario, yes=False)
    scenario.enter_file_name(OPEN_DIALOG, file_to_load(scenario))
    expect_rows(scenario, FILE_ROWS, "rows loaded")
    exit_unasked(scenario)


def load_answered_yes(scenario):
    start(scenario)
    get_data_into_the_empty_table(scenario)
    to_load = file_to_load(scenario)
    load_answering(scenario, yes=True)
    saved = scenario.files / "saved first.csv"
    scenario.enter_file_name(SAVE_DIALOG, saved)
    expect_bytes(file_bytes(saved), table_text(DEMO_ROWS).encode("cp1252"), f"the file {saved}")
    scenario.enter_file_name(OPEN_DIALOG, to_load)
    expect_rows(scenario, FILE_ROWS, "rows loaded")
    exit_unasked(scenario)


STEPS = [load_on_a_locked_database, load_answered_no, load_answered_yes]


def run(build_dir, source_dir):
    artefacts = Path(build_dir, "e2e-artifacts", "unsaved-rows")
    shutil.rmtree(artefacts, ignore_errors=True)
    with tempfile.TemporaryDirectory(prefix="zarel-unsaved-") as folder, XDisplay() as display, \
            StandInPrefix(build_dir, source_dir, Path(folder, "prefix")) as prefix:
        return run_steps(Scenario(display, prefix, Path(folder)), STEPS, artefacts)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(run(sys.argv[1], sys.argv[2]))
