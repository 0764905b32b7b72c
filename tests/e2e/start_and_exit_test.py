#!/usr/bin/env python3
"""Starting the program twice, and the question on closing, on the program as its own process on
Xvfb with the stand-in instrument. A second start while the first runs with unsaved downloaded
rows shows one box that names the working database and ends, touching nothing: the rows stay in
the working database (read with sqlite3) and the first program still copies them. A start after a
killed one works and empties the table as usual. A working database made by the set-up program
after a start without one is held from the command that opens it: a second start then ends with
the same box, and the set-up program refuses to replace it. A working database that is not a database is not held:
moved aside while the program runs, the set-up program makes a new one, which Clear table opens
and holds from then on. At "Save data table ?" on closing, Escape and the
window manager's close request leave the question open and the program running; only Ja or Nein
answers it. On a failure the screen and the logs are kept in <build>/e2e-artifacts/start-and-exit/.

Usage: start_and_exit_test.py BUILD_DIR SOURCE_DIR"""

import fcntl
import os
import shutil
import signal
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # keeps the source tree clean of __pycache__
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from scenario import (  # noqa: E402
    DEMO_ROWS, MAIN_WINDOW, Scenario, expect_bytes, expect_rows, get_data_into_the_empty_table,
    run_steps, save_and_exit, start, table_text)
from stand_in_prefix import StandInPrefix, open_files  # noqa: E402
from xsession import XDisplay, wait_for  # noqa: E402

ERROR_BOX = "^Fehler$"
MOTIF_FUNCTION_ALL = 1  # the hint's functions: all but those named
MOTIF_FUNCTION_CLOSE = 32
EXIT_FAILURE = 1
SET_UP_REFUSED = 3


def second_start_shows_the_box_and_ends(scenario):
    log = open(scenario.logs / "zarel_750_e-second.log", "wb")
    second = scenario.prefix.start_program(scenario.display, log)
    log.close()
    scenario.others.append(second)
    box = scenario.display.wait_for_window(ERROR_BOX, second.pid)
    database = scenario.prefix.database.resolve()
    if str(database) in open_files(second.pid):
        raise AssertionError("the second program holds the working database open")
    if scenario.display.visible_windows(MAIN_WINDOW, second.pid):
        raise AssertionError("the second program shows a main window")
    expect_rows(scenario, DEMO_ROWS, "the first program's rows")
    scenario.display.keys(box, "Return")
    wait_for(lambda: second.poll() is not None, "the second program to end")
    if second.returncode != EXIT_FAILURE:
        raise AssertionError(f"the second program ended with {second.returncode}")
    expect_rows(scenario, DEMO_ROWS, "the first program's rows")


def first_program_still_works(scenario):
    scenario.click("To clipboard")
    expect_bytes(scenario.display.clipboard, table_text(DEMO_ROWS).encode(), "the clipboard text")


def kill_the_first_program(scenario):
    scenario.program.send_signal(signal.SIGKILL)
    scenario.program.wait()
    expect_rows(scenario, DEMO_ROWS, "the killed program's rows")


def start_after_the_killed_one_empties_the_table(scenario):
    start(scenario)
    expect_rows(scenario, [])
    windows = scenario.display.visible_windows(".*", scenario.program.pid)
    if windows != [scenario.window]:
        raise AssertionError(f"windows besides the main window: {windows}")


def exit_question_ignores_escape_and_close_then_ja_saves(scenario):
    """Escape, the window manager's close request and Escape again at "Save data table ?", then
    Ja. Had any of them answered the question, the program would have closed without the save
    dialog that Ja opens: the keys and the request reach the program in the order sent."""
    scenario.click("Exit")
    question = scenario.wait_for_question()
    functions = scenario.display.window_functions(question)
    if functions is None or bool(functions & MOTIF_FUNCTION_ALL) != bool(
            functions & MOTIF_FUNCTION_CLOSE):
        raise AssertionError(f"the question offers the window manager to close it ({functions})")
    scenario.display.keys(question, "Escape")
    scenario.display.request_close(question)
    scenario.display.keys(question, "Escape")
    save_and_exit(scenario, question, "closing.csv", DEMO_ROWS)


def exit_question_nein_empties_the_table(scenario):
    scenario.click("Exit")
    scenario.answer_question(scenario.wait_for_question(), yes=False)
    scenario.wait_for_exit()
    expect_rows(scenario, [])


def remove_the_working_database(scenario):
    for path in scenario.prefix.database.parent.glob(scenario.prefix.database.name + "*"):
        path.unlink()


def start_with_the_database_error(scenario):
    """Start-up shows the database's error, then the window opens with the table closed."""
    scenario.start_program()
    box = scenario.display.wait_for_window(ERROR_BOX, scenario.program.pid)
    scenario.display.keys(box, "Return")
    scenario.window = scenario.display.wait_for_window(MAIN_WINDOW, scenario.program.pid)


def start_without_a_working_database(scenario):
    """The database is missing: the window opens with the table closed and takes no lock."""
    remove_the_working_database(scenario)
    start_with_the_database_error(scenario)


def expect_not_held(scenario, path):
    """No program holds the file's lock, nor has the file open."""
    if str(path.resolve()) in open_files(scenario.program.pid):
        raise AssertionError(f"the program holds {path} open")
    fd = os.open(path, os.O_RDONLY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        raise AssertionError(f"a program holds the lock of {path}") from None
    finally:
        os.close(fd)


def start_on_a_file_that_is_not_a_database(scenario):
    """The window opens with the table closed and holds nothing of the file."""
    remove_the_working_database(scenario)
    scenario.prefix.database.write_bytes(os.urandom(8192))
    start_with_the_database_error(scenario)
    expect_not_held(scenario, scenario.prefix.database)


def move_it_aside_and_set_up_a_new_one(scenario):
    moved = scenario.prefix.database.with_name("not-a-database.abs")
    scenario.prefix.database.rename(moved)
    set_up_the_working_database_meanwhile(scenario)
    expect_not_held(scenario, moved)


def set_up_the_working_database_meanwhile(scenario):
    scenario.prefix.create_working_database()
    expect_rows(scenario, [])


def clear_table_opens_the_new_working_database(scenario):
    scenario.click("Clear table")
    scenario.answer_question(scenario.wait_for_question(), yes=True)


def set_up_program_refuses_the_database_in_use(scenario):
    refused = scenario.prefix.run_set_up("--force")
    if refused.returncode != SET_UP_REFUSED:
        raise AssertionError(f"the set-up program ended with {refused.returncode}")
    expect_rows(scenario, DEMO_ROWS, "the first program's rows")


# The working database made while the program runs: the command that opens it holds it, so that a
# second start and the set-up program leave its rows alone.
HELD_FROM_THE_COMMAND_THAT_OPENS_IT = [
    clear_table_opens_the_new_working_database,
    get_data_into_the_empty_table,
    second_start_shows_the_box_and_ends,
    set_up_program_refuses_the_database_in_use,
    first_program_still_works,
    exit_question_nein_empties_the_table,
]

STEPS = [
    start,
    get_data_into_the_empty_table,
    second_start_shows_the_box_and_ends,
    first_program_still_works,
    kill_the_first_program,
    start_after_the_killed_one_empties_the_table,
    get_data_into_the_empty_table,
    exit_question_ignores_escape_and_close_then_ja_saves,
    start,
    get_data_into_the_empty_table,
    exit_question_nein_empties_the_table,
    # A working database made after the start is held from the command that opens it on.
    start_without_a_working_database,
    set_up_the_working_database_meanwhile,
    *HELD_FROM_THE_COMMAND_THAT_OPENS_IT,
    # A working database that cannot be opened is not held: moved aside, the new one that the
    # set-up program makes is held from the command that opens it on.
    start_on_a_file_that_is_not_a_database,
    move_it_aside_and_set_up_a_new_one,
    *HELD_FROM_THE_COMMAND_THAT_OPENS_IT,
]


def run(build_dir, source_dir):
    artefacts = Path(build_dir, "e2e-artifacts", "start-and-exit")
    shutil.rmtree(artefacts, ignore_errors=True)
    with tempfile.TemporaryDirectory(prefix="zarel-start-") as folder, XDisplay() as display, \
            StandInPrefix(build_dir, source_dir, Path(folder, "prefix")) as prefix:
        scenario = Scenario(display, prefix, Path(folder))
        scenario.others = []  # programs started besides the scenario's own
        try:
            return run_steps(scenario, STEPS, artefacts)
        finally:
            for program in scenario.others:
                if program.poll() is None:
                    program.kill()
                    program.wait()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(run(sys.argv[1], sys.argv[2]))
