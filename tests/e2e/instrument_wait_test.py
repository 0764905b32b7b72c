#!/usr/bin/env python3
"""The program while a download waits for the instrument, as its own process on Xvfb driven with
xdotool, checked from outside (the working database read with sqlite3, the stand-in's log):

- Help clicked in the middle of a download at the pace of a 9600 baud line: nothing opens (a
  stand-in xdg-open on PATH counts its calls and finds no viewer, so a Help that ran would show its
  box), and the download completes with every row.
- Space, Enter and keypad Enter pressed in the middle of the next download, started with the mouse
  and appending to the rows: they start nothing, neither a close of the window (whose question on
  unsaved rows would show at the download's end) nor another command; afterwards Space presses
  "Get data" again, which has the keyboard back.
- An instrument that answers a record after the time-out: that download ends with "Communication
  error"; its box is left open until the late answer is on the line, which keeps it; after "Clear
  table" the next download gets every row right.

On a failure the screen and the logs are kept in <build>/e2e-artifacts/instrument-wait/.

Usage: instrument_wait_test.py BUILD_DIR SOURCE_DIR"""

import os
import shutil
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # keeps the source tree clean of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from scenario import (  # noqa: E402
    QUESTION, Scenario, download_exchanges, expect_rows, run_steps, start)
from stand_in_prefix import StandInPrefix  # noqa: E402
from xsession import XDisplay, wait_for  # noqa: E402

# "Help" on the menu bar, right of "File". A first click while nothing runs proves the place.
HELP_MENU = (55, 10)
INFO_BOX = "^Informationen$"
ERROR_BOX = "^Fehler$"
CUSTOMER = "10023"


def instrument(records):
    """The stand-in's data file with one customer entry and the records, and the rows that they
    must give: the idle stage only (the data file gives NO2 before NOx, the table NOx first)."""
    lines = ["variant TQ750 E", "name TQ750 E", "firmware V1.32 14.03.2019", "serial 0750318",
             f"customer {CUSTOMER}"]
    rows = []
    for n in range(records):
        minute = f"{n % 60:02}"
        lines.append(f"record customer=1 date=24011510{minute} idle=3:820,0.02,145,25,170 "
                     f"baro={1000 + n}")
        rows.append([str(n + 1), f"2024-01-15 10:{minute}", CUSTOMER, "820", "0.02", "145", "170",
                     "25"] + [""] * 10 + [str(1000 + n)])
    return "\n".join(lines) + "\n", rows


def numbered_on(rows, first):
    """The rows as a download appends them to a table whose last row is numbered first - 1."""
    return [[str(first + n)] + row[1:] for n, row in enumerate(rows)]


def exchanges(rows):
    return download_exchanges(rows, [CUSTOMER.ljust(15).encode()])


class StandInXdgOpen:
    """An xdg-open first on PATH that counts its calls and finds no application (exit 3)."""

    def __init__(self, folder):
        self.folder = folder
        self.folder.mkdir()
        script = self.folder / "xdg-open"
        script.write_text(f"#!/bin/sh\necho \"$1\" >> '{self.calls_file}'\nexit 3\n")
        script.chmod(0o755)
        os.environ["PATH"] = f"{self.folder}:{os.environ['PATH']}"

    @property
    def calls_file(self):
        return self.folder / "calls"

    def calls(self):
        return self.calls_file.read_text().splitlines() if self.calls_file.exists() else []


def close_box(scenario, title):
    box = scenario.display.wait_for_window(title, scenario.program.pid)
    scenario.display.keys(box, "Escape")
    scenario.display.wait_until_gone(title, scenario.program.pid)


def decline_before_the_next_question(scenario):
    """Answers Nein to the question and waits for its box to go, though another question may
    follow at once."""
    question = scenario.wait_for_question()
    scenario.display.keys(question, "alt+n")
    wait_for(lambda: question not in scenario.display.visible_windows(QUESTION,
                                                                      scenario.program.pid),
             "the question to go")


def expect_no_box(scenario):
    for title in (INFO_BOX, ERROR_BOX, QUESTION):
        if scenario.display.visible_windows(title, scenario.program.pid):
            raise AssertionError(f"a box titled {title!r} is open")


def help_during_a_paced_download(build_dir, source_dir, folder, artefacts):
    data, rows = instrument(40)  # about four seconds at 9600 baud
    data_file = folder / "records.txt"
    data_file.write_text(data)
    xdg_open = StandInXdgOpen(folder / "bin")

    def help_shows_its_box_while_nothing_runs(scenario):
        scenario.display.click(scenario.window, *HELP_MENU)
        close_box(scenario, INFO_BOX)  # "Ausführungsfehler 31": no viewer
        if len(xdg_open.calls()) != 1:
            raise AssertionError(f"xdg-open calls: {xdg_open.calls()}")

    def help_clicked_during_the_download_opens_nothing(scenario):
        scenario.click("Get data")
        wait_for(lambda: len(scenario.prefix.rows()) >= 3, "3 rows in the working database")
        scenario.display.click(scenario.window, *HELP_MENU)
        scenario.expect_exchanges(exchanges(rows))
        expect_rows(scenario, rows)
        expect_no_box(scenario)
        if len(xdg_open.calls()) != 1:
            raise AssertionError(f"xdg-open ran during the download: {xdg_open.calls()}")

    def keys_pressed_during_the_next_download_start_nothing(scenario):
        scenario.click("Get data")  # the mouse leaves the keyboard on the button
        scenario.answer_question(scenario.wait_for_question(), yes=True)  # append
        wait_for(lambda: len(scenario.prefix.rows()) >= len(rows) + 3,
                 "3 appended rows in the working database")
        scenario.display.keys(scenario.window, "space", "Return", "KP_Enter")
        scenario.expect_exchanges(exchanges(rows))
        expect_rows(scenario, rows + numbered_on(rows, len(rows) + 1))
        expect_no_box(scenario)
        if scenario.program.poll() is not None:
            raise AssertionError("the program has ended")

    def space_presses_get_data_again_after_the_download(scenario):
        scenario.display.keys(scenario.window, "space")
        for _ in ("append", "clear"):  # Nein to both: the download does not begin
            decline_before_the_next_question(scenario)
        expect_no_box(scenario)
        scenario.expect_no_further_exchanges()
        expect_rows(scenario, rows + numbered_on(rows, len(rows) + 1))

    with XDisplay() as display, StandInPrefix(build_dir, source_dir, folder / "prefix", data_file,
                                              faults=["--paced"]) as prefix:
        return run_steps(Scenario(display, prefix, folder), [
            start, help_shows_its_box_while_nothing_runs,
            help_clicked_during_the_download_opens_nothing,
            keys_pressed_during_the_next_download_start_nothing,
            space_presses_get_data_again_after_the_download], artefacts)


def late_answer_then_the_next_download(build_dir, source_dir, folder, artefacts):
    data, rows = instrument(8)
    data_file = folder / "records.txt"
    data_file.write_text(data)
    # Six commands prepare, one reads the customer entry, then one a record: 11 asks for the
    # fourth record.
    late_command = 11
    broken = exchanges(rows)[:late_command]

    def download_broken_by_a_late_answer(scenario):
        scenario.click("Get data")
        box = scenario.display.wait_for_window(ERROR_BOX, scenario.program.pid)
        expect_rows(scenario, rows[:3])
        # The user reads the box until the late answer is on the line (the stand-in logs an
        # exchange once its answer is there); closing the box closes the port, which keeps it.
        wait_for(lambda: len(scenario.prefix.exchanges()) >= late_command, "the late answer",
                 timeout=20)
        scenario.display.keys(box, "Escape")
        scenario.display.wait_until_gone(ERROR_BOX, scenario.program.pid)
        scenario.expect_exchanges(broken)

    def clear_table(scenario):
        scenario.click("Clear table")
        scenario.answer_question(scenario.wait_for_question(), yes=True)
        expect_rows(scenario, [])

    def next_download_gets_every_row(scenario):
        scenario.click("Get data")
        scenario.expect_exchanges(exchanges(rows))
        expect_rows(scenario, rows)
        expect_no_box(scenario)

    with XDisplay() as display, StandInPrefix(
            build_dir, source_dir, folder / "prefix", data_file,
            faults=["--late-answer-at", f"{late_command}:2000"]) as prefix:
        return run_steps(Scenario(display, prefix, folder), [
            start, download_broken_by_a_late_answer, clear_table, next_download_gets_every_row],
            artefacts)


def run(build_dir, source_dir):
    artefacts = Path(build_dir, "e2e-artifacts", "instrument-wait")
    shutil.rmtree(artefacts, ignore_errors=True)
    failed = 0
    for scenario in (help_during_a_paced_download, late_answer_then_the_next_download):
        print(f"{scenario.__name__}:", flush=True)
        with tempfile.TemporaryDirectory(prefix="zarel-wait-") as folder:
            failed += scenario(build_dir, source_dir, Path(folder),
                               artefacts / scenario.__name__)
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(run(sys.argv[1], sys.argv[2]))
