"""The page by the keyboard alone, with the real Tab key: nothing is focused from a script. Tab
and Shift+Tab go through every control in reading order, each shown with a focus ring at 3 to 1
or more against what is around it; Enter and Space press a focused button once, and never also
reach the game as keys; Escape in the "Your turn" field gives the keys back to the board; and a
whole match against the computer (mode W) is played from the field, reached by Tab, with the
hint asked for from its button. In headless Chromium; the order and a button's press also in
Firefox ESR and WebKitGTK, which need an X display.
Usage: keyboard_test.py URL [TEST...]   (e.g. KeyboardTest ForeignEnginesTest.test_firefox)"""

import re
import sys
import time
import unittest

import webkit
from browser import wait_until
from engines_test import Chromium
from firefox import Firefox

URL = None
# WebDriver's codes for the keys.
TAB, SHIFT, ENTER, ESCAPE, SPACE = "\ue004", "\ue008", "\ue007", "\ue00c", " "

# The page's controls in reading order, by the names focused() gives them: the board, the four
# modes, the five strengths, the match's buttons and the language list, and "Your turn" with
# "Describe the board". Once turns are played, their list and Copy come after the language list.
BEFORE_TURNS = ["board", "W", "B", "H", "X", "1", "2", "3", "4", "5", "U", "R", "M", "S",
                "hint", "redo", "language"]
FIELD_ROW = ["your-turn", "V"]
MENU_ORDER = BEFORE_TURNS + FIELD_ROW
MATCH_ORDER = BEFORE_TURNS + ["turns", "copy"] + FIELD_ROW

# The focused element's name: the board, a button's key or the id of the control; "body" when
# the focus is on no control.
FOCUSED = """(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return 'body';
    if (e.id === 'canvas') return 'board';
    return (e.dataset && e.dataset.key) || e.id || e.tagName; })()"""
STATUS = "document.getElementById('game-status').textContent"
ANNOUNCED = "document.getElementById('announcer').textContent"
TURNS = "document.getElementById('turns').textContent"
SOUND = "document.getElementById('sound').getAttribute('aria-pressed')"
# The box of the focused element, in CSS pixels of the viewport.
FOCUSED_BOX = """(() => { const r = document.activeElement.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, devicePixelRatio]; })()"""


class ForeignFirefox(Firefox):
    def chord(self, modifier, key):
        """`key` pressed while `modifier` is held."""
        self.command("input.performActions", {"context": self.context, "actions": [{
            "type": "key", "id": "keyboard",
            "actions": [{"type": "keyDown", "value": modifier}, {"type": "keyDown", "value": key},
                        {"type": "keyUp", "value": key}, {"type": "keyUp", "value": modifier}]}]})


class ForeignWebKit(webkit.WebKit):
    def __init__(self):
        super().__init__(shared_array_buffer=True)


class Keyboard:
    """A person at a keyboard on the page, in any engine."""

    def __init__(self, engine):
        self.engine = engine

    def open(self):
        self.engine.get(URL)
        self.wait_until("the game to run", lambda: self.engine.script("running"))
        self.wait_until("the menu's words", lambda: self.status().startswith("Main menu"))

    def wait_until(self, what, check, timeout=60):
        wait_until(what, check, timeout, interval=0.1)

    def focused(self):
        return self.engine.script(FOCUSED)

    def status(self):
        return self.engine.script(STATUS)

    def tab(self, backwards=False):
        if backwards:
            self.engine.chord(SHIFT, TAB)
        else:
            self.engine.press(TAB)
        return self.focused()

    def tab_to(self, name, backwards=False, most=40):
        """Presses Tab (or Shift+Tab) until `name` has the focus."""
        for _ in range(most):
            if self.focused() == name:
                return
            self.tab(backwards)
        raise AssertionError(f"{most} presses of Tab did not reach {name}")

    def tab_order(self, count, backwards=False):
        return [self.tab(backwards) for _ in range(count)]


class KeyboardTest(unittest.TestCase):
    """In headless Chromium."""

    def setUp(self):
        self.engine = Chromium()
        self.keys = Keyboard(self.engine)
        self.keys.open()

    def tearDown(self):
        self.engine.close()

    def start_two_player_match_with_a_turn(self):
        """Mode H chosen by its button, reached by Tab, and d2 typed on the board."""
        self.keys.tab_to("H")
        self.engine.press(ENTER)
        self.keys.wait_until("a two-player match", lambda: self.keys.status().startswith(
            "White's turn. Placing phase."))
        self.keys.tab_to("board", backwards=True)
        self.engine.press("d2")
        self.keys.wait_until("d2 in the list", lambda: "d2" in self.engine.script(TURNS))

    def test_tab_goes_through_every_control_in_order_and_shift_tab_back(self):
        for where, order, prepare in (("the menu", MENU_ORDER, lambda: None),
                                      ("a match", MATCH_ORDER,
                                       self.start_two_player_match_with_a_turn)):
            with self.subTest(where=where):
                prepare()
                self.keys.tab_to("board", backwards=True)
                self.assertEqual(self.keys.tab_order(len(order) - 1), order[1:])
                self.assertEqual(self.keys.tab_order(len(order) - 1, backwards=True),
                                 order[-2::-1])

    def test_every_control_shows_a_focus_ring_of_three_to_one_or_more(self):
        self.start_two_player_match_with_a_turn()
        self.keys.tab_to("board", backwards=True)
        for index, name in enumerate(MATCH_ORDER):
            with self.subTest(control=name):
                self.assertEqual(self.keys.focused(), name)
                box = self.engine.script(FOCUSED_BOX)
                focused = self.engine.screenshot()
                # The same view with the focus one control on (back, from the last), which
                # leaves the field's row in view.
                last = index == len(MATCH_ORDER) - 1
                self.keys.tab(backwards=last)
                unfocused = self.engine.screenshot()
                if last:
                    self.keys.tab()
                pixels, contrast = ring(focused, unfocused, box, inside=name == "board")
                left, top, width, height, ratio = box
                perimeter = 2 * (width + height) * ratio
                self.assertGreater(pixels, 2 * perimeter, "a ring all around, two pixels wide")
                self.assertGreaterEqual(contrast, 3.0)
                if not last:
                    self.assertEqual(self.keys.focused(), MATCH_ORDER[index + 1])

    def test_enter_and_space_press_a_focused_button_once_and_reach_no_game(self):
        # The Sound button switches on each press: one press each, never two or none.
        self.keys.tab_to("S")
        for key, expected in ((ENTER, "false"), (SPACE, "true"), (ENTER, "false")):
            self.engine.press(key)
            time.sleep(0.3)
            self.assertEqual(self.engine.script(SOUND), expected, f"after {key!r}")
        self.assertTrue(self.keys.status().startswith("Main menu"), "no key reached the menu")
        # In a match: Undo takes back one turn of two, and Redo plays it again.
        self.start_two_player_match_with_a_turn()
        self.engine.press("g1")
        self.keys.wait_until("g1 in the list", lambda: "g1" in self.engine.script(TURNS))
        for button, key, expected in (("U", ENTER, "1. d2"), ("redo", SPACE, "1. d2 g1")):
            self.keys.tab_to(button)
            self.engine.press(key)
            self.keys.wait_until(f"{expected!r} in the list",
                                 lambda: self.engine.script(TURNS).strip() == expected)
            time.sleep(0.3)
            self.assertEqual(self.engine.script(TURNS).strip(), expected, "pressed once")

    def test_escape_in_the_field_gives_the_keys_back_to_the_board(self):
        self.start_two_player_match_with_a_turn()
        self.keys.tab_to("your-turn")
        self.engine.press("g1")
        self.engine.press(ESCAPE)
        self.assertEqual(self.keys.focused(), "board")
        time.sleep(0.3)
        self.assertEqual(self.engine.script(TURNS).strip(), "1. d2", "the field played nothing")
        self.engine.press("a1")
        self.keys.wait_until("a1 played from the board",
                             lambda: self.engine.script(TURNS).strip() == "1. d2 a1")

    def test_a_whole_match_against_the_computer_by_tab_hint_and_the_field(self):
        # The weakest computer, and White plays the hint, so that the match ends soon.
        for button in ("1", "W"):
            self.keys.tab_to(button)
            self.engine.press(ENTER)
        self.keys.wait_until("the match", lambda: self.keys.status().startswith("White's turn."))
        for _ in range(150):
            self.keys.wait_until("White's turn or the end", lambda: re.match(
                r"(White's turn|\w+ won\.)", self.keys.status()))
            if " won." in self.keys.status():
                break
            self.keys.tab_to("hint", backwards=True)
            self.engine.press(ENTER)
            self.keys.wait_until("the hint", lambda: "Hint:" in self.engine.script(ANNOUNCED))
            turn = notation(self.engine.script(ANNOUNCED))
            played = self.engine.script(TURNS)
            self.keys.tab_to("your-turn")
            self.engine.press(turn + ENTER)
            self.keys.wait_until(f"{turn} in the list",
                                 lambda: self.engine.script(TURNS) != played)
            # The computer's turn shows half a second after it starts, at the least.
            self.keys.wait_until("White's turn to end", lambda: not self.keys.status().startswith(
                "White's turn"))
        self.assertTrue(self.keys.status().startswith("White won."), self.keys.status())


class ForeignEnginesTest(unittest.TestCase):
    """The order of the controls and a button's press in the other engines. Firefox's WebDriver
    BiDi sends the keys' events but does not press a focused button with them, even on a page of
    one button, so there the keys are only checked not to reach the game."""

    def check(self, engine, presses_buttons):
        keys = Keyboard(engine)
        try:
            keys.open()
            self.assertEqual(keys.tab_order(len(MENU_ORDER)), MENU_ORDER)
            self.assertEqual(keys.tab_order(len(MENU_ORDER) - 1, backwards=True),
                             MENU_ORDER[-2::-1])
            keys.tab_to("S")
            for key, expected in ((ENTER, "false"), (SPACE, "true")):
                engine.press(key)
                if presses_buttons:
                    keys.wait_until(f"the sound's switch to {expected}",
                                    lambda: engine.script(SOUND) == expected)
            time.sleep(0.3)
            self.assertEqual(engine.script(SOUND), "true", "each key pressed it once, or none")
            self.assertTrue(keys.status().startswith("Main menu"), "no key reached the menu")
        finally:
            engine.close()

    def test_firefox(self):
        self.check(ForeignFirefox(), presses_buttons=False)

    def test_webkitgtk(self):
        self.check(ForeignWebKit(), presses_buttons=True)


HINT = re.compile(r"Hint: White(?: places a piece on (?P<to>\w\d)| moves from (?P<from>\w\d) "
                  r"to (?P<step>\w\d))?(?: and)?(?: removes the piece on (?P<removed>\w\d))?")


def notation(words):
    """The turn of the hint's words in the notation of the list ("b6-a7xd7")."""
    found = HINT.search(words)
    if not found:
        raise AssertionError(f"no turn in {words!r}")
    turn = found["to"] or (f"{found['from']}-{found['step']}" if found["from"] else "")
    return turn + (f"x{found['removed']}" if found["removed"] else "")


def luminance(colour):
    def linear(channel):
        channel /= 255
        return channel / 12.92 if channel <= 0.04045 else ((channel + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(c) for c in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(one, other):
    light, dark = sorted((luminance(one), luminance(other)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def ring(focused, unfocused, box, inside):
    """The focus ring of the element in `box` (CSS pixels and the device pixel ratio): the
    pixels that differ between the two pictures in a band of 8 CSS pixels outside its edge (or
    inside it), and the median contrast of each such pixel with the same pixel unfocused."""
    left, top, width, height, ratio = box
    outer = 0 if inside else 8
    inner = 8 if inside else 0
    x0, y0 = round((left - outer) * ratio), round((top - outer) * ratio)
    x1, y1 = round((left + width + outer) * ratio), round((top + height + outer) * ratio)
    hole = (round((left + inner) * ratio), round((top + inner) * ratio),
            round((left + width - inner) * ratio), round((top + height - inner) * ratio))
    ratios = []
    for y in range(max(0, y0), min(focused.height, y1)):
        for x in range(max(0, x0), min(focused.width, x1)):
            if hole[0] <= x < hole[2] and hole[1] <= y < hole[3]:
                continue
            a, b = focused.getpixel((x, y)), unfocused.getpixel((x, y))
            if max(abs(p - q) for p, q in zip(a, b)) > 24:
                ratios.append(contrast(a, b))
    ratios.sort()
    return len(ratios), (ratios[len(ratios) // 2] if ratios else 1.0)


def main():
    global URL
    URL = sys.argv[1]
    started = time.monotonic()
    names = sys.argv[2:] or ["KeyboardTest"]
    suite = unittest.defaultTestLoader.loadTestsFromNames(names, sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    print(f"Keyboard tests took {time.monotonic() - started:.0f} s")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
