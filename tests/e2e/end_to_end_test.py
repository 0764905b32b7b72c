#!/usr/bin/env python3
"""The program as its own process on a real X server (Xvfb), on a prefix folder with the stand-in
instrument and the demo data, driven through its window with xdotool as a user would, and checked
from outside after every step: the working database read with sqlite3, the clipboard read with
xclip, the files it writes read as bytes, the stand-in's log of what it was sent and answered, the
process's open files and its exit code. On a failure the screen and the logs are kept in
<build>/e2e-artifacts/.

Usage: end_to_end_test.py BUILD_DIR SOURCE_DIR"""

import shutil
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # keeps the source tree clean of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from scenario import (  # noqa: E402
    DEMO_CUSTOMERS, DEMO_ROWS, OPEN_DIALOG, SAVE_DIALOG, Scenario, download_exchanges,
    expect_bytes, expect_rows, file_bytes, get_data_into_the_empty_table, run_steps, save_and_exit,
    start, table_text)
from stand_in_prefix import StandInPrefix, open_files  # noqa: E402
from xsession import XDisplay, wait_for  # noqa: E402

INFO_WINDOW = "^Info$"
# The info window's buttons (32 x 30, two 12 pixel gaps, inside a 3 pixel border): close, print,
# save.
INFO_CLOSE = (18, 19)
INFO_SAVE = (106, 19)
PLACEMENT = Path("settings/Software/Zarel_750_e.ini")
# Not plain ASCII, so that the working database's path, which the info window shows, takes the
# conversion to Windows-1252 when its lines are saved.
PREFIX_FOLDER = "präfix"

INFO_TEXT = ("\r\nZAREL for TQ750 E / TQ750Plus-E  2.1,001\r\nDatabase   : {database}\r\n\r\n"
             "Instrument : TQ750 E\r\nFirmware   : V1.32 14.03.2019\r\nSer.No.    : 0750318")


def working_database_open_and_empty(scenario):
    database = str(scenario.prefix.database.resolve())
    wait_for(lambda: database in open_files(scenario.program.pid),
             "the program to hold the working database open")
    expect_rows(scenario, [])


def to_clipboard(scenario):
    scenario.click("To clipboard")
    expect_bytes(scenario.display.clipboard, table_text(DEMO_ROWS).encode(), "the clipboard text")
    expect_rows(scenario, DEMO_ROWS, "demo rows")


def save_to_file(scenario):
    scenario.choose_from_file_menu("Save to file")
    path = scenario.files / "table.csv"
    scenario.enter_file_name(SAVE_DIALOG, path)
    expect_bytes(file_bytes(path), table_text(DEMO_ROWS).encode("cp1252"), f"the file {path}")


def clear_table_declined(scenario):
    scenario.click("Clear table")
    scenario.answer_question(scenario.wait_for_question(), yes=False)


def clear_table(scenario):
    scenario.click("Clear table")
    question = scenario.wait_for_question()
    # The window asks only once the declined command has ended: its rows must still be there.
    expect_rows(scenario, DEMO_ROWS, "demo rows")
    scenario.answer_question(question, yes=True)
    expect_rows(scenario, [])


def load_from_file(scenario):
    scenario.choose_from_file_menu("Load from file")
    scenario.enter_file_name(OPEN_DIALOG, scenario.files / "table.csv")
    expect_rows(scenario, DEMO_ROWS, "rows loaded")


def info(scenario):
    scenario.click("Info")
    window = scenario.display.wait_for_window(INFO_WINDOW, scenario.program.pid)
    scenario.expect_exchanges([(b"R001", b"TQ750 E\r"), (b"R001", b"TQ750 E\r"),
                               (b"R002", b"V1.32 14.03.2019\r"), (b"R004", b"0750318\r")])
    # The window's lines, saved through its own button.
    scenario.display.click(window, *INFO_SAVE)
    path = scenario.files / "info.txt"
    scenario.enter_file_name(SAVE_DIALOG, path)
    text = INFO_TEXT.format(database=scenario.prefix.database)
    expect_bytes(file_bytes(path), text.encode("cp1252"), f"the info window's lines in {path}")
    scenario.display.click(window, *INFO_CLOSE)
    scenario.display.wait_until_gone(INFO_WINDOW, scenario.program.pid)


def clear_measurements(scenario):
    scenario.click("Clear measurements")
    scenario.answer_question(scenario.wait_for_question(), yes=True)
    # The customer entries read, the memory cleared, the entries written back as they came.
    scenario.expect_exchanges(
        [(b"R001", b"TQ750 E\r"), (b"R001", b"TQ750 E\r"),
         (b"R301", b"    6    4    0    0\r")] +
        [(b"R303%05d" % j, entry + b"\r") for j, entry in enumerate(DEMO_CUSTOMERS)] +
        [(b"W304615042", b"OK\r")] +
        [(b"W303" + entry, b"OK\r") for entry in DEMO_CUSTOMERS])
    # Every entry went back: the file that kept them meanwhile is gone.
    kept = list(scenario.prefix.database.parent.glob("Zarel_750_e_customers*"))
    if kept:
        raise AssertionError(f"customer entries left in {kept}")
    scenario.expect_no_question()
    expect_rows(scenario, DEMO_ROWS, "rows loaded")


def get_data_after_clearing(scenario):
    scenario.click("Get data")
    # "Append data to exisiting table ?": the user keeps the loaded rows.
    scenario.answer_question(scenario.wait_for_question(), yes=True)
    # The customer entries are still there; no record is.
    scenario.expect_exchanges(download_exchanges([], DEMO_CUSTOMERS))
    scenario.expect_no_question()
    expect_rows(scenario, DEMO_ROWS, "rows loaded")


def close_saving(scenario):
    scenario.click("Exit")
    # "Save data table ?": the download left the table modified.
    save_and_exit(scenario, scenario.wait_for_question(), "closing.csv", DEMO_ROWS)
    # Saved rows stay in the working database until the next start.
    expect_rows(scenario, DEMO_ROWS, "saved rows")
    placement = scenario.prefix.folder / PLACEMENT
    if "[Main]" not in placement.read_text():
        raise AssertionError(f"no window placement in {placement}")


def close_unasked(scenario):
    scenario.click("Exit")
    scenario.wait_for_exit()
    expect_rows(scenario, [])


STEPS = [
    start,
    working_database_open_and_empty,
    get_data_into_the_empty_table,
    to_clipboard,
    save_to_file,
    clear_table_declined,
    clear_table,
    load_from_file,
    info,
    clear_measurements,
    get_data_after_clearing,
    close_saving,
    start,  # on the rows left behind
    working_database_open_and_empty,
    close_unasked,
]


def run(build_dir, source_dir):
    artefacts = Path(build_dir, "e2e-artifacts")
    shutil.rmtree(artefacts, ignore_errors=True)
    with tempfile.TemporaryDirectory(prefix="zarel-e2e-") as folder, XDisplay() as display, \
            StandInPrefix(build_dir, source_dir, Path(folder, PREFIX_FOLDER)) as prefix:
        return run_steps(Scenario(display, prefix, Path(folder)), STEPS, artefacts)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(run(sys.argv[1], sys.argv[2]))
