#!/usr/bin/env python3
"""The program as its own process on a real X server (Xvfb), on a prefix folder with the stand-in
instrument, driven through its window with xdotool and checked from outside after every step:
the working database read with sqlite3, the process's open files, the stored window placement.
On a failure the screen and the logs are kept in <build>/e2e-artifacts/.

Usage: end_to_end_test.py BUILD_DIR SOURCE_DIR"""

import os
import shutil
import sys
import tempfile
import traceback
from pathlib import Path

sys.dont_write_bytecode = True  # keeps the source tree clean of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from stand_in_prefix import StandInPrefix  # noqa: E402
from xsession import XDisplay, wait_for  # noqa: E402

MAIN_WINDOW = "^Zarel for TQ750 E/TQ750Plus E$"
QUESTION = "^Best.*tigen$"  # "Bestätigen": the umlaut may come as one byte or two
# Centres of the command buttons (100 x 60 at top 4 of the top panel, below the menu bar, whose
# height is the style's: y 60 is inside the buttons for any bar from 0 to 55 pixels).
BUTTON_Y = 60
BUTTON_X = {"Exit": 58, "Info": 162, "Clear table": 266, "Get data": 370, "To clipboard": 474,
            "Clear all data": 706, "Clear measurements": 810}
PLACEMENT = Path("settings/Software/Zarel_750_e.ini")


class Scenario:
    def __init__(self, display, prefix, logs):
        self.display = display
        self.prefix = prefix
        self.logs = logs
        self.program = None
        self.window = None
        self.runs = 0

    def start_program(self):
        self.runs += 1
        log = open(self.logs / f"zarel_750_e-{self.runs}.log", "wb")
        self.program = self.prefix.start_program(self.display, log)
        log.close()

    def click(self, button):
        self.display.click(self.window, BUTTON_X[button], BUTTON_Y)

    def wait_for_question(self):
        return self.display.wait_for_window(QUESTION, self.program.pid)

    def answer_question(self, question, yes):
        """Answers the yes/no box by its access key: "&Ja" or "&Nein"."""
        self.display.keys(question, "alt+j" if yes else "alt+n")
        self.display.wait_until_gone(QUESTION, self.program.pid)

    def wait_for_exit(self):
        wait_for(lambda: self.program.poll() is not None, "the program to end")
        if self.program.returncode != 0:
            raise AssertionError(f"the program ended with {self.program.returncode}")

    def stop(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()


def expect_rows(scenario, count):
    """The working database holds count rows, now or within a few seconds."""
    wait_for(lambda: len(scenario.prefix.rows()) == count,
             f"{count} rows in the working database", timeout=5)


def start(scenario):
    scenario.start_program()
    scenario.window = scenario.display.wait_for_window(MAIN_WINDOW, scenario.program.pid)


def working_database_open_and_empty(scenario):
    database = scenario.prefix.database.resolve()
    fds = Path(f"/proc/{scenario.program.pid}/fd")
    wait_for(lambda: any(Path(os.readlink(fd)) == database for fd in fds.iterdir()),
             "the program to hold the working database open")
    expect_rows(scenario, 0)


def clear_table_declined(scenario):
    scenario.prefix.add_row(1)
    scenario.click("Clear table")
    scenario.answer_question(scenario.wait_for_question(), yes=False)


def clear_table(scenario):
    scenario.click("Clear table")
    question = scenario.wait_for_question()
    # The window asks only once the declined command has ended: its row must still be there.
    expect_rows(scenario, 1)
    scenario.answer_question(question, yes=True)
    expect_rows(scenario, 0)


def close(scenario):
    scenario.click("Exit")
    scenario.wait_for_exit()
    placement = scenario.prefix.folder / PLACEMENT
    if "[Main]" not in placement.read_text():
        raise AssertionError(f"no window placement in {placement}")
    expect_rows(scenario, 0)


def start_again_on_rows_left_behind(scenario):
    scenario.prefix.add_row(1)
    scenario.prefix.add_row(2)
    start(scenario)
    expect_rows(scenario, 0)


STEPS = [
    start,
    working_database_open_and_empty,
    clear_table_declined,
    clear_table,
    close,
    start_again_on_rows_left_behind,
    close,
]


def keep_artefacts(scenario, artefacts, number, step):
    artefacts.mkdir(parents=True, exist_ok=True)
    scenario.display.screenshot(artefacts / f"{number:02}-{step.__name__}.png")
    for log in list(scenario.logs.iterdir()) + [scenario.prefix.folder / "tq750-sim.log"]:
        shutil.copy(log, artefacts)


def run(build_dir, source_dir):
    artefacts = Path(build_dir, "e2e-artifacts")
    shutil.rmtree(artefacts, ignore_errors=True)
    with tempfile.TemporaryDirectory(prefix="zarel-e2e-") as folder, XDisplay() as display, \
            StandInPrefix(build_dir, source_dir, Path(folder, "prefix")) as prefix:
        logs = Path(folder, "logs")
        logs.mkdir()
        scenario = Scenario(display, prefix, logs)
        try:
            for number, step in enumerate(STEPS, 1):
                print(f"step {number}: {step.__name__}", flush=True)
                try:
                    step(scenario)
                except Exception:
                    traceback.print_exc()
                    keep_artefacts(scenario, artefacts, number, step)
                    print(f"FAILED at step {number} ({step.__name__}); screen and logs in "
                          f"{artefacts}")
                    return 1
        finally:
            scenario.stop()
    print("all steps passed")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(run(sys.argv[1], sys.argv[2]))
