"""The page for people who play by keyboard and by ear, in headless Chromium: a whole match
through the "Your turn" field alone, each turn read back from the live region as the
accessibility tree gives it to a screen reader, bad text answered without a change, the board
described, points named by typed keys, turns shown without motion when the system asks for less,
and axe-core's checks in the menu, a match and a decided match.
Usage: access_test.py URL AXE_SCRIPT"""

import sys
import time
import unittest

from browser import EMPTY, WHITE, Page, point_layout

URL = None
AXE_SCRIPT = None

# The points' names in the order of their numbers: row by row from the top, a7 first.
NAMES = ["a7", "d7", "g7", "b6", "d6", "f6", "c5", "d5", "e5", "a4", "b4", "c4", "e4", "f4",
         "g4", "c3", "d3", "e3", "b2", "d2", "f2", "a1", "d1", "g1"]

# Eighteen placements without a mill that leave White hemmed in: Black's last one wins.
WHITE_POINTS = [8, 11, 12, 15, 16, 19, 20, 21, 23]
BLACK_POINTS = [6, 7, 9, 10, 13, 14, 17, 18, 22]


class AccessTest(unittest.TestCase):

    def setUp(self):
        self.page = Page(URL)
        self.driver = self.page.driver

    def tearDown(self):
        self.page.close()

    def start_match(self, key):
        self.page.wait_until("the menu's status", lambda: self.status().startswith("Main menu"))
        self.page.press(key)
        self.page.wait_until("the match's status", lambda: "Placing phase" in self.status())

    def status(self):
        return self.driver.execute_script(
            "return document.getElementById('game-status').textContent")

    def announced(self):
        """The live region's text as the accessibility tree hands it to a screen reader."""
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        by_id = {node["nodeId"]: node for node in nodes}

        def text(node):
            if node.get("role", {}).get("value") in ("StaticText", "InlineTextBox"):
                return node.get("name", {}).get("value", "")
            return "".join(text(by_id[child]) for child in node.get("childIds", [])
                           if child in by_id and by_id[child].get("role", {}).get("value")
                           != "InlineTextBox")

        live = [node for node in nodes
                if any(p["name"] == "live" and p["value"]["value"] == "polite"
                       for p in node.get("properties", []))
                and not node.get("ignored")]
        return " ".join(text(node) for node in live).replace("\u00a0", "").strip()

    def wait_for_words(self, words):
        self.page.wait_until(f'the live region to say "{words}"',
                             lambda: self.announced() == words)

    def write_turn(self, text):
        """Writes `text` in the field and presses Enter, the live region cleared first so that
        the next words heard are the answer to it."""
        self.driver.execute_script("document.getElementById('announcer').textContent = '';"
                                   "document.getElementById('your-turn').focus()")
        field = self.driver.find_element("id", "your-turn")
        field.clear()
        field.send_keys(text + "\n")

    def play_to_blacks_win(self):
        """The eighteen placements from the field, each heard in the live region."""
        for i, (white, black) in enumerate(zip(WHITE_POINTS, BLACK_POINTS)):
            for side, point in (("White", white), ("Black", black)):
                with self.subTest(turn=f"{side} {NAMES[point]}"):
                    self.write_turn(NAMES[point])
                    words = f"{side} places a piece on {NAMES[point]}."
                    if i == len(WHITE_POINTS) - 1 and side == "Black":
                        words += " Black wins."
                    self.wait_for_words(words)
        self.page.wait_until("the winner in the status",
                             lambda: self.status().startswith("Black won."))

    def test_a_whole_match_through_the_your_turn_field_is_told_turn_by_turn(self):
        self.start_match("h")
        self.play_to_blacks_win()

    def test_bad_text_is_answered_and_changes_nothing(self):
        self.start_match("h")
        self.write_turn("d2")
        self.wait_for_words("White places a piece on d2.")
        # The placement is told as it starts; the board is compared once it has come to rest.
        self.page.wait_until("the placement at rest", lambda: self.driver.execute_script(
            "return Module._ninemen_moving()") == 0)
        time.sleep(0.3)
        before = (self.status(), self.page.picture().tobytes())
        for text in ("d4", "d2", "a7-d7", "hello"):
            with self.subTest(text=text):
                self.write_turn(text)
                self.page.wait_until("an answer", lambda: self.announced() != "")
                self.assertNotIn("places", self.announced())
                self.assertEqual(self.driver.execute_script(
                    "return document.getElementById('your-turn').value"), text,
                    "the text stays to be corrected")
                self.write_turn("")  # clears the field; an empty turn is answered too
                time.sleep(0.3)
                self.assertEqual((self.status(), self.page.picture().tobytes()), before)

    def test_the_board_is_described_piece_by_piece(self):
        self.start_match("h")
        for name, side in (("a7", "White"), ("g1", "Black"), ("d2", "White")):
            self.write_turn(name)
            self.wait_for_words(f"{side} places a piece on {name}.")
        # The field's row, with the button, shows while the keyboard is in it.
        self.driver.execute_script("document.getElementById('your-turn').focus()")
        self.driver.find_element("css selector", "button[data-key='V']").click()
        self.wait_for_words("White has 2 pieces: a7, d2. Black has 1 piece: g1.")

    def test_typed_names_play_on_the_canvas_and_backspace_drops_a_letter(self):
        self.start_match("h")
        for key in ("d", "\b", "2"):  # the letter dropped: no d2
            self.page.press(key)
        time.sleep(0.3)
        self.assertTrue(self.page.shows(*point_layout(19), EMPTY))
        for key in ("d", "4"):
            self.page.press(key)
        self.wait_for_words("d4 is no point.")
        for key in ("d", "2"):
            self.page.press(key)
        self.page.wait_until("White on d2", lambda: self.page.shows(*point_layout(19), WHITE))
        self.wait_for_words("White places a piece on d2.")

    def longest_motion_after(self, name):
        """Plays `name` from the field and samples, every animation frame for half a second,
        whether the game shows a turn in motion; the count of frames that did."""
        return self.driver.execute_async_script("""
            const [name, done] = arguments;
            const field = document.getElementById('your-turn');
            field.value = name;
            field.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));
            let moving = 0;
            const end = performance.now() + 500;
            const sample = () => {
                moving += Module._ninemen_moving();
                if (performance.now() < end) requestAnimationFrame(sample);
                else done(moving);
            };
            requestAnimationFrame(sample);""", name)

    def test_reduced_motion_shows_each_turn_at_its_end(self):
        self.start_match("h")
        # Without the setting, placements grow in motion: seen in one of three at least, however
        # busy the machine.
        self.assertGreater(sum(self.longest_motion_after(name) for name in ("a7", "g7", "a1")),
                           0, "placements grow in motion")
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        self.page.wait_until("the page to see the setting", lambda: self.driver.execute_script(
            "return matchMedia('(prefers-reduced-motion: reduce)').matches"))
        for name in ("g1", "d2", "d6"):
            self.assertEqual(self.longest_motion_after(name), 0, name)
        self.wait_for_words("Black places a piece on d6.")

    def axe_violations(self):
        return self.page.axe_violations(AXE_SCRIPT)

    def test_axe_finds_no_violation_in_the_menu_a_match_and_a_decided_match(self):
        self.page.wait_until("the menu's status", lambda: self.status().startswith("Main menu"))
        self.assertEqual(self.axe_violations(), [], "in the menu")
        self.start_match("h")
        self.write_turn("d2")
        self.wait_for_words("White places a piece on d2.")
        self.assertEqual(self.axe_violations(), [], "in a match")
        self.page.click_button("R")  # the field keeps its own keys
        self.page.wait_until("a fresh match", lambda: "White: 9 in hand" in self.status())
        self.play_to_blacks_win()
        self.assertEqual(self.axe_violations(), [], "in a decided match")


def main():
    global URL, AXE_SCRIPT
    URL, AXE_SCRIPT = sys.argv[1], sys.argv[2]
    started = time.monotonic()
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(AccessTest)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    print(f"Access tests took {time.monotonic() - started:.0f} s")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
