"""A storm of random input on the game's page in headless Chromium, in a desktop window and on an
emulated phone: keys of every meaning (points' names in either case, digits, Escape, Backspace,
the game's letters, Enter, Space, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z), clicks or taps on points and
anywhere on the canvas, every button the page shows, turns and junk written in the "Your turn"
field, and new window sizes, in episodes that each go back to the menu and choose a strength and
a mode. Afterwards the console holds no error, the status line is empty and the page still
plays: the menu, a two-player match, a click that places White, told in the live region.
The storm comes from a seed, printed, so that a failure can be replayed (the computer's timing
aside): storm_test.py URL SEED.
Usage: storm_test.py URL [SEED [TEST...]]: the page served with its headers
(scripts/web-serve.sh), the seed (a new one by default), the tests to run (both by default;
e.g. PhoneStormTest)."""

import random
import sys
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

from access_test import NAMES
from browser import DESKTOP, PHONE, WHITE, Page, point_layout

URL = None
SEED = None

# Single keys, of every meaning the page gives one: in a match and on the menu.
KEYS = (list("abcdefgABCDEFG0123456789") + list("mrRuUhHsSvVwWbBxXM") +
        [Keys.ESCAPE, Keys.BACKSPACE, Keys.ENTER, Keys.SPACE, "z", "y", "-", "/"])
CHORDS = {"Ctrl+Z": ([Keys.CONTROL], "z"), "Ctrl+Y": ([Keys.CONTROL], "y"),
          "Ctrl+Shift+Z": ([Keys.CONTROL, Keys.SHIFT], "z")}
JUNK = ["", " ", "hello", "d4", "h1", "a0", "a", "7", "a7-", "-d7", "a7xx", "a7-d7-g7",
        "xa7", "A7-D7", "é", "a7 d7", "g7xg7", "d2-d2", "9999999999", "a7" * 40, "<b>"]
DESKTOP_SIZES = [(1280, 800), (420, 860), (1000, 420), (640, 640), (360, 300), (1600, 1000)]
PHONE_SIZES = [PHONE, PHONE[::-1], (360, 640), (740, 360)]
# Every button of the page, as SHOWN_BUTTONS names them.
BUTTON_NAMES = ["key " + key for key in "WBHX12345URMSV"] + ["#hint", "#redo", "#copy"]
EPISODE = 25  # random events after each choice of a mode

# The buttons a person could press now: shown, within the window and not covered at their
# centre. The field's row (with Describe the board) shows only while the field has the keyboard.
SHOWN_BUTTONS = """
return [...document.querySelectorAll('button')].filter((button) => {
    const r = button.getBoundingClientRect();
    if (r.width < 2 || r.height < 2 || r.right > innerWidth || r.bottom > innerHeight)
        return false;
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return hit !== null && button.contains(hit);
}).map((button) => button.dataset.key ? 'key ' + button.dataset.key : '#' + button.id);"""


class Storm:
    """Random events on one page, each written to a log that a failure shows."""

    def __init__(self, page, rng, phone):
        self.page, self.rng, self.phone = page, rng, phone
        self.driver = page.driver
        self.log = []

    def note(self, what):
        self.log.append(what)

    def recent(self):
        return "\n  ".join(["the last events:"] + self.log[-20:])

    def script(self, text, *args):
        return self.driver.execute_script(text, *args)

    def game_status(self):
        return self.script("return document.getElementById('game-status').textContent")

    def turns_played(self):
        """The number of turns on the page's list: a number and a dot start each pair."""
        text = self.script("return document.getElementById('turns').textContent")
        return sum(1 for word in text.split() if not word.endswith("."))

    def leave_field(self):
        self.script("if (document.activeElement) document.activeElement.blur()")

    def key(self, key):
        self.note(f"key {key!r}")
        ActionChains(self.driver).send_keys(key).perform()

    def chord(self, name):
        held, key = CHORDS[name]
        self.note(f"key {name}")
        actions = ActionChains(self.driver)
        for modifier in held:
            actions.key_down(modifier)
        actions.send_keys(key)
        for modifier in reversed(held):
            actions.key_up(modifier)
        actions.perform()

    def press_at(self, x, y):
        """A tap on the phone, a click on the desktop, at (x, y) in CSS pixels of the page."""
        if self.phone:
            self.page.tap(x, y)
        else:
            actions = ActionBuilder(self.driver)
            actions.pointer_action.move_to_location(int(x), int(y)).click()
            actions.perform()

    def point(self):
        point = self.rng.randrange(24)
        self.note(f"press point {NAMES[point]}")
        self.press_at(*self.page.page_position(*point_layout(point)))

    def anywhere(self):
        left, top, width, height = self.page.canvas_box()
        x, y = left + self.rng.random() * (width - 1), top + self.rng.random() * (height - 1)
        self.note(f"press canvas at ({x:.0f}, {y:.0f})")
        self.press_at(x, y)

    def button(self, name=None):
        """A button (or the one named, 'key W' or '#hint'), pressed at its centre if the page
        shows it; Describe the board with the keyboard in the field, where it shows."""
        if name is None:
            name = self.rng.choice(BUTTON_NAMES)
            if name == "key V":
                self.script("document.getElementById('your-turn').focus()")
            if name not in self.script(SHOWN_BUTTONS):
                self.note(f"no button {name} to press")
                return
        selector = (f'button[data-key="{name[4:]}"]' if name.startswith("key ") else name)
        left, top, width, height = self.page.box(selector)
        self.note(f"press button {name}")
        self.press_at(left + width / 2, top + height / 2)

    def some_turn(self):
        """Text for the "Your turn" field: a placement, a move or a removal made of points'
        names (legal or not), or junk."""
        names = [self.rng.choice(NAMES) for _ in range(3)]
        if self.rng.random() < 0.3:
            names = [name.upper() for name in names]
        return self.rng.choice([names[0], names[0], f"{names[0]}-{names[1]}",
                                f"{names[0]}-{names[1]}x{names[2]}", f"{names[0]}x{names[1]}",
                                f" {names[0]} ", self.rng.choice(JUNK)])

    def write(self):
        text = self.some_turn()
        self.note(f"write {text!r} and Enter")
        field = self.driver.find_element("id", "your-turn")
        self.script("arguments[0].focus(); arguments[0].value = ''", field)
        ActionChains(self.driver).send_keys(text + Keys.ENTER).perform()
        if self.rng.random() < 0.7:  # else the keys that follow go to the field
            self.leave_field()

    def resize(self):
        if self.phone:
            width, height = self.rng.choice(PHONE_SIZES)
            self.note(f"phone of {width} by {height}")
            self.page.emulate_phone(width, height)
        else:
            width, height = self.rng.choice(DESKTOP_SIZES)
            self.note(f"window of {width} by {height}")
            self.page.resize(width, height)

    def name(self):
        name = self.rng.choice(NAMES)
        self.key(name.upper() if self.rng.random() < 0.3 else name)

    def burst(self):
        """Keys and points' names typed faster than any hand, in one go."""
        keys = [self.rng.choice(KEYS + NAMES) for _ in range(self.rng.randrange(3, 12))]
        self.key("".join(keys))

    def event(self):
        kind = self.rng.choices(
            ["key", "name", "chord", "point", "anywhere", "button", "write", "resize", "pause",
             "burst"], [28, 16, 6, 16, 6, 22, 10, 1, 3, 3])[0]
        if kind == "key":
            self.key(self.rng.choice(KEYS))
        elif kind == "name":
            self.name()
        elif kind == "chord":
            self.chord(self.rng.choice(list(CHORDS)))
        elif kind == "pause":
            self.note("pause")
            time.sleep(0.3)
        else:
            getattr(self, kind)()

    def to_menu(self):
        """M from a match or from the screen without one; on the menu, M leaves it for that
        screen. The status is read once the game has shown the last event."""
        self.leave_field()
        time.sleep(0.3)
        for _ in range(2):
            before = self.game_status()
            if before.startswith("Main menu"):
                return
            if self.rng.random() < 0.5:
                self.key(self.rng.choice("mM"))
            else:
                self.button("key M")
            self.page.wait_until("the menu or the screen without a match", lambda: (
                self.game_status() != before and self.game_status().startswith(
                    ("Main menu", "No match"))))
        self.page.wait_until("the menu", lambda: self.game_status().startswith("Main menu"))

    def start_match(self):
        """Back to the menu, a strength and a mode, each by its key or its button."""
        self.to_menu()
        strength, mode = self.rng.choice("12345"), self.rng.choice("WBHX")
        for key in (strength, mode):
            if self.rng.random() < 0.5:
                self.key(key if key.isdigit() or self.rng.random() < 0.5 else key.lower())
            else:
                self.button("key " + key)
        self.page.wait_until("the match", lambda: " phase. " in self.game_status())


class StormCase(unittest.TestCase):
    phone = False
    episodes = 0

    def setUp(self):
        self.page = Page(URL, phone=self.phone)
        self.addCleanup(self.page.close)
        self.driver = self.page.driver

    def errors(self):
        return [entry["message"] for entry in self.page.collect_console()
                if entry["level"] == "SEVERE"]

    def assert_well(self, storm):
        """No error in the console, nothing on the status line, the game running."""
        state = self.driver.execute_script(
            "return [document.getElementById('status').textContent, running]")
        self.assertEqual(self.errors(), [], storm.recent())
        self.assertEqual(state, ["", True], storm.recent())

    def test_random_input_leaves_the_page_playing(self):
        # Each case its own stream, the same for a seed however many events the other takes.
        rng = random.Random(f"{SEED} {type(self).__name__}")
        storm = Storm(self.page, rng, self.phone)
        played = 0
        for episode in range(self.episodes):
            storm.note(f"-- episode {episode}")
            storm.start_match()
            # The longest list an episode showed: it may well end on the menu, or just after
            # a new match, with none.
            longest = 0
            for _ in range(EPISODE):
                storm.event()
                longest = max(longest, storm.turns_played())
            self.assert_well(storm)
            played += longest
        print(f"\n  {len(storm.log)} events, {played} turns on the episodes' longest lists",
              end=" ", flush=True)
        # Else the storm's events never reached a match.
        self.assertGreater(played, 0, "no turn played in the whole storm")

        # The page answers as at first: the menu, two players, White's placement by a press.
        if self.phone:
            self.page.emulate_phone(*PHONE)
        else:
            self.page.resize(*DESKTOP)
        storm.note("-- the check")
        storm.to_menu()
        storm.key("h")
        self.page.wait_until("a new two-player match", lambda: storm.game_status().startswith(
            "White's turn. Placing phase. White: 9 in hand, 0 on the board."))
        self.assertIn("Black: 9 in hand, 0 on the board.", storm.game_status(), storm.recent())
        self.driver.execute_script("document.getElementById('announcer').textContent = ''")
        storm.press_at(*self.page.page_position(*point_layout(0)))
        self.page.wait_until("White on a7", lambda: self.page.shows(*point_layout(0), WHITE))
        self.page.wait_until("the placement told", lambda: self.driver.execute_script(
            "return document.getElementById('announcer').textContent") ==
            "White places a piece on a7.")
        self.page.wait_until("the status to follow",
                             lambda: "White: 8 in hand, 1 on the board." in storm.game_status())
        self.assert_well(storm)


class DesktopStormTest(StormCase):
    episodes = 10


class PhoneStormTest(StormCase):
    phone = True
    episodes = 5


def main():
    global URL, SEED
    URL = sys.argv[1]
    SEED = int(sys.argv[2]) if len(sys.argv) > 2 else random.SystemRandom().randrange(10**6)
    print(f"Storm seed {SEED}: storm_test.py {URL} {SEED} replays it")
    started = time.monotonic()
    loader = unittest.defaultTestLoader
    suite = (loader.loadTestsFromNames(sys.argv[3:], sys.modules[__name__]) if len(sys.argv) > 3
             else unittest.TestSuite(loader.loadTestsFromTestCase(case)
                                     for case in (DesktopStormTest, PhoneStormTest)))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    print(f"Storm tests took {time.monotonic() - started:.0f} s (seed {SEED})")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
