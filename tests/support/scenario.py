"""The program as its own process on the X display, on a prefix folder with the stand-in
instrument and the demo data: a scenario that starts it, clicks its buttons, picks its menu items,
answers its questions and fills in its file dialogs as a user would, and the checks from outside
that the end-to-end tests share (the working database, files and the stand-in's log)."""

import shutil
import traceback

from xsession import wait_for

MAIN_WINDOW = "^Zarel for TQ750 E/TQ750Plus E$"
QUESTION = "^Best.*tigen$"  # "Bestätigen": the umlaut may come as one byte or two
SAVE_DIALOG = "^Save As$"
OPEN_DIALOG = "^Open$"
# Centres of the command buttons (100 x 60 at top 4 of the top panel, below the menu bar, whose
# height is the style's: y 60 is inside the buttons for any bar from 0 to 55 pixels).
BUTTON_Y = 60
BUTTON_X = {"Exit": 58, "Info": 162, "Clear table": 266, "Get data": 370, "To clipboard": 474,
            "Clear all data": 706, "Clear measurements": 810}
FILE_MENU = (20, 10)  # "File", the first item of the menu bar
FILE_MENU_ITEMS = ["Load from file", "Save to file", "Exit"]  # as the arrow keys reach them

FIELD_NAMES = ["No", "DateTime", "CustomerNo", "IdleSpeed", "IdleCO", "IdleNO", "IdleNOx",
               "IdleNO2", "HighSpeed", "HighCO", "HighNO", "HighNOx", "HighNO2", "LoadSpeed",
               "LoadCO", "LoadNO", "LoadNOx", "LoadNO2", "Barometer"]
# tools/demo-data.txt as rows of the table, worked out by hand: customer references 1 to 4 name
# the four customer entries, a stage that is not given ("load=0") leaves its five fields empty,
# and each stage's NO2 and NOx swap places (the data file and the instrument give NO2 first).
DEMO_ROWS = [
    ["1", "2024-01-15 10:30", "10023", "820", "0.02", "145", "170", "25",
     "2480", "0.01", "310", "352", "42", "", "", "", "", "", "1013"],
    ["2", "2024-01-15 11:12", "10024", "790", "0.03", "98", "116", "18",
     "2510", "0.02", "260", "295", "35", "", "", "", "", "", "1012"],
    ["3", "2024-01-16 14:05", "", "845", "0.05", "212", "243", "31",
     "", "", "", "", "", "", "", "", "", "", "1009"],
    ["4", "2024-02-02 09:15", "20511", "805", "0.02", "130", "152", "22",
     "2450", "0.01", "287", "327", "40", "1820", "0.04", "455", "516", "61", "998"],
    ["5", "2024-02-21 16:47", "31007", "830", "0.01", "77", "89", "12",
     "2530", "0.01", "198", "227", "29", "1790", "0.02", "362", "410", "48", "1021"],
    ["6", "2024-03-05 08:01", "10023", "815", "0.02", "151", "177", "26",
     "2470", "0.01", "305", "349", "44", "", "", "", "", "", "1017"],
]
# The demo instrument's customer entries as it answers them (the number in 15 characters).
DEMO_CUSTOMERS = [number.ljust(15).encode() for number in ["10023", "10024", "20511", "31007"]]
LIST_END = b"\\END\r"
RECORD_LINE = "any record line"  # expected answer: the stand-in's own record line, whatever it is

def table_text(rows):
    """The header line and a line per row, each value followed by ";", each line by CR LF: the
    clipboard text, and the CSV file before its conversion to Windows-1252."""
    return "".join("".join(value + ";" for value in line) + "\r\n"
                   for line in [FIELD_NAMES] + rows)


def as_stored(rows):
    """Rows as the working database holds them: 19 Windows-1252 values each."""
    return [tuple(value.encode("cp1252") for value in row) for row in rows]


class Scenario:
    def __init__(self, display, prefix, folder):
        self.display = display
        self.prefix = prefix
        self.logs = folder / "logs"
        self.files = folder / "files"  # where the user saves
        for path in (self.logs, self.files):
            path.mkdir()
        self.program = None
        self.window = None
        self.runs = 0
        self.exchanges_seen = 0

    def start_program(self):
        self.runs += 1
        log = open(self.logs / f"zarel_750_e-{self.runs}.log", "wb")
        self.program = self.prefix.start_program(self.display, log)
        log.close()

    def click(self, button):
        self.display.click(self.window, BUTTON_X[button], BUTTON_Y)

    def choose_from_file_menu(self, item):
        """Opens "File" with the mouse and picks the item with the arrow keys and Enter."""
        self.display.focus(self.window)  # the keys reach the menu through the window's focus
        self.display.click(self.window, *FILE_MENU)
        self.display.other_window(self.program.pid, [self.window])
        self.display.xdotool("key", *["Down"] * (FILE_MENU_ITEMS.index(item) + 1), "Return")

    def enter_file_name(self, title, path):
        """Types the full path into the file dialog's name and confirms it with Enter."""
        dialog = self.display.wait_for_window(title, self.program.pid)
        self.display.type_text(dialog, str(path))
        self.display.keys(dialog, "Return")
        self.display.wait_until_gone(title, self.program.pid)

    def wait_for_question(self):
        return self.display.wait_for_window(QUESTION, self.program.pid)

    def answer_question(self, question, yes):
        """Answers the yes/no box by its access key: "&Ja" or "&Nein"."""
        self.display.keys(question, "alt+j" if yes else "alt+n")
        self.display.wait_until_gone(QUESTION, self.program.pid)

    def expect_no_question(self):
        if self.display.visible_windows(QUESTION, self.program.pid):
            raise AssertionError("the program asks a question where none belongs")

    def expect_exchanges(self, expected):
        """The instrument got exactly these commands and gave these answers since the last
        check, and the program has closed the port again: its command has ended."""
        wanted = self.exchanges_seen + len(expected)
        try:
            wait_for(lambda: len(self.prefix.exchanges()) >= wanted,
                     f"{len(expected)} further exchanges with the instrument")
            problem = None
        except AssertionError as timeout:
            problem = str(timeout)
        got = self.prefix.exchanges()[self.exchanges_seen:wanted]
        expected = [(command, got[i][1] if answer is RECORD_LINE and i < len(got) else answer)
                    for i, (command, answer) in enumerate(expected)]
        if problem or got != expected:
            raise AssertionError(
                f"{problem or 'the exchanges with the instrument differ'}; expected / got:\n" +
                "\n".join(f"{'  ' if pair in got[i:i + 1] else '!!'} {pair!r:60} "
                          f"{got[i] if i < len(got) else '-'!r}"
                          for i, pair in enumerate(expected)))
        self.exchanges_seen = wanted
        wait_for(lambda: not self.prefix.holds_instrument_port(self.program.pid),
                 "the program to close the instrument's port")
        self.expect_no_further_exchanges()

    def expect_no_further_exchanges(self):
        extra = self.prefix.exchanges()[self.exchanges_seen:]
        if extra:
            raise AssertionError(f"further exchanges with the instrument: {extra}")

    def wait_for_exit(self):
        wait_for(lambda: self.program.poll() is not None, "the program to end")
        if self.program.returncode != 0:
            raise AssertionError(f"the program ended with {self.program.returncode}")

    def stop(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()


def expect_rows(scenario, rows, what="rows"):
    """The working database holds exactly these rows, now or within a few seconds."""
    expected = as_stored(rows)
    try:
        wait_for(lambda: scenario.prefix.rows() == expected,
                 f"{len(rows)} {what} in the working database", timeout=5)
    except AssertionError as timeout:
        held = scenario.prefix.rows()
        raise AssertionError(
            f"{timeout}; it holds {len(held)} rows.\n" +
            "".join(f" missing {row}\n" for row in expected if row not in held) +
            "".join(f" not expected {row}\n" for row in held if row not in expected) +
            ("" if sorted(held) != sorted(expected) else " (the same rows in another order)\n")
        ) from None


def expect_bytes(read, expected, what):
    """read() gives exactly the expected bytes, now or within a few seconds."""
    try:
        wait_for(lambda: read() == expected, what, timeout=5)
    except AssertionError as timeout:
        got = read()
        where = ""
        if got is not None:
            first = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b),
                         min(len(got), len(expected)))
            where = (f"\n first difference at byte {first}: expected "
                     f"{expected[first:first + 20]!r}, got {got[first:first + 20]!r}")
        message = f"{timeout}{where}\n expected {expected!r}\n got      {got!r}"
        raise AssertionError(message) from None


def file_bytes(path):
    return lambda: path.read_bytes() if path.is_file() else None


def save_and_exit(scenario, question, name, rows):
    """Answers Ja to "Save data table ?", saves into the file of that name among the test's
    files and waits for the program to end; the file holds the rows."""
    scenario.answer_question(question, yes=True)
    path = scenario.files / name
    scenario.enter_file_name(SAVE_DIALOG, path)
    scenario.wait_for_exit()
    expect_bytes(file_bytes(path), table_text(rows).encode("cp1252"), f"the file {path}")


def download_exchanges(records, customers):
    """A download from the demo instrument holding these records and customer entries; the rows
    in the working database show what was made of each record line."""
    return ([(b"R004", b"0750318\r"), (b"W908", b"OK\r"), (b"W3071", b"OK\r"),
             (b"R004", b"0750318\r"), (b"R002", b"V1.32 14.03.2019\r"),
             (b"R301", f"{len(records):5}{len(customers):5}    0    0\r".encode())] +
            [(b"R303%05d" % j, entry + b"\r") for j, entry in enumerate(customers)] +
            [(b"R302" + str(j).rjust(5).encode(), RECORD_LINE) for j in range(len(records))] +
            [(b"R302" + str(len(records)).rjust(5).encode(), LIST_END)])


def start(scenario):
    scenario.start_program()
    scenario.window = scenario.display.wait_for_window(MAIN_WINDOW, scenario.program.pid)


def get_data_into_the_empty_table(scenario):
    scenario.click("Get data")
    # No question on an empty table: the download begins at once.
    wait_for(lambda: scenario.display.visible_windows(QUESTION, scenario.program.pid) or
             len(scenario.prefix.exchanges()) > scenario.exchanges_seen, "the download to begin")
    scenario.expect_no_question()
    scenario.expect_exchanges(download_exchanges(DEMO_ROWS, DEMO_CUSTOMERS))
    expect_rows(scenario, DEMO_ROWS, "demo rows")


def keep_artefacts(scenario, artefacts, number, step):
    artefacts.mkdir(parents=True, exist_ok=True)
    scenario.display.screenshot(artefacts / f"{number:02}-{step.__name__}.png")
    for log in list(scenario.logs.iterdir()) + list(scenario.prefix.folder.glob("tq750-sim*.log")):
        shutil.copy(log, artefacts)
    shutil.copytree(scenario.files, artefacts / "files")


def run_steps(scenario, steps, artefacts):
    """Runs the steps in order, up to the first that fails, whose screen, logs and files are kept
    in artefacts; the program is ended either way. 0 when every step passed, 1 otherwise."""
    try:
        for number, step in enumerate(steps, 1):
            print(f"step {number}: {step.__name__}", flush=True)
            try:
                step(scenario)
            except Exception:
                traceback.print_exc()
                keep_artefacts(scenario, artefacts, number, step)
                print(f"FAILED at step {number} ({step.__name__}); screen, logs and files in "
                      f"{artefacts}")
                return 1
    finally:
        scenario.stop()
    print("all steps passed")
    return 0
