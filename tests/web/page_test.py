"""End-to-end tests of the game's page in headless Chromium. In a desktop window: the menu, a
match against the computer by keys and clicks, a match by the page's buttons alone, the strength
and take-back buttons, resized windows, a host that sends no isolation headers, the hint's exact
verdict from the endgame tables the page makes. On a phone
(Chromium's emulation of a 390 by 844 touch screen at three device pixels to one, served by a
host without the isolation headers): the page within the screen in portrait and landscape with a
large board, forgiving taps, an opening by taps alone, touch comfort, installability, and play
without a connection after a first visit. Every page's console stays free of errors.
Usage: page_test.py URL PLAIN_URL: the page served with its headers (scripts/web-serve.sh), and
served without them.
"""

import functools
import gzip
import re
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from browser import (BLACK, BOARD_BG, EMPTY, PHONE, WHITE, WIDE, Page, board_box, board_span,
                     point_layout)

URL = None
PLAIN_URL = None  # the same page from a host that sends no isolation headers
SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "web",
                    "site")
TITLE_BAND = (120, 60, 580, 105)  # "Nine Men's Morris" on the wide layout's menu
# The board's outer square at least this share of the screen's width in portrait and of its
# height in landscape.
PORTRAIT_SHARE, LANDSCAPE_SHARE = 0.70, 0.60
MIN_BUTTON_HEIGHT = 44  # CSS pixels, a fingertip's target
# A fingertip lands some way off where its owner aims: this far off a point, a tap is on it.
TAP_OFFSET = 17  # CSS pixels
HIT_RADIUS = 32  # layout pixels, half the closest points' spacing: the game's own, for figures

# The page's key buttons that it shows (the game with a friend shows only where a server holds
# games).
BUTTONS = "document.querySelectorAll('button[data-key]:not([hidden])')"


class PageCase(unittest.TestCase):
    """A page of its own for each test, closed with a check of the browser's console."""

    page_url = None
    phone = False

    def setUp(self):
        self.page = Page(self.page_url(), phone=self.phone)

    def tearDown(self):
        if self.page is None:
            return
        errors = [entry for entry in self.page.collect_console() if entry["level"] == "SEVERE"]
        self.page.close()
        self.assertEqual(errors, [], "errors in the browser's console")

    def wait_for(self, what, x, y, colour, timeout=30):
        self.page.wait_until(f"{what}: {colour} at ({x}, {y})",
                             lambda: self.page.shows(x, y, colour), timeout)

    def wait_for_point(self, point, colour, timeout=30):
        self.wait_for(f"point {point}", *point_layout(point), colour, timeout)

    def wait_for_board(self):
        self.wait_for("the board", 250, 250, BOARD_BG)

    def black_points(self):
        picture = self.page.picture()
        return sum(1 for point in range(24) if picture.getpixel(point_layout(point)) == BLACK)

    def assert_fits(self):
        self.assertEqual(self.page.layout_faults(), [])

    def board_share(self):
        """The board's outer square (point 0 to point 2), measured on a screenshot, as a share
        of the screen's width and of its height."""
        image, ratio = self.page.screenshot()
        left, top, width, height = self.page.canvas_box()
        canvas = image.crop((round(left * ratio), round(top * ratio),
                             round((left + width) * ratio), round((top + height) * ratio)))
        board = canvas.crop(board_box(canvas))
        span = board_span(board)
        return span / image.width, span / image.height


HINT_VIOLET = (0x88, 0x00, 0xFF)
# Two people play a mill and its removal: the list as it must read, the judge's marks aside.
LEARNING_CLICKS = ((0, WHITE), (9, BLACK), (1, WHITE), (10, BLACK), (2, WHITE), (9, EMPTY),
                   (3, BLACK))
LEARNING_TURNS = "1. a7 a4 2. d7 b4 3. g7xa4 b6"


class Learning:
    """The turns played, Copy, Hint and Redo, for a page case that defines press_point,
    press_call and start_two_player_match."""

    def turns(self):
        return self.page.driver.execute_script(
            "return document.getElementById('turns').textContent")

    def wait_for_turns(self, expected):
        self.page.wait_until(f"the list to read {expected!r}",
                             lambda: re.sub(r"\?+", "", self.turns()) == expected)

    def hinted(self):
        picture = self.page.picture().crop((0, 0, 500, 500))
        return any(all(abs(a - b) <= 24 for a, b in zip(p, HINT_VIOLET))
                   for p in picture.getdata())

    def test_the_turns_copy_hint_and_redo(self):
        self.start_two_player_match()
        for point, colour in LEARNING_CLICKS:
            self.press_point(point)
            self.wait_for_point(point, colour)
        self.wait_for_turns(LEARNING_TURNS)
        self.assert_fits()

        # Copy hands the whole list to the clipboard, as the list reads; the judge's marks may
        # come in between the copy and the look, so they are set aside here too.
        self.page.driver.execute_script("""
            window.copied = null;
            navigator.clipboard.writeText = (text) => { window.copied = text;
                                                        return Promise.resolve(); };""")
        self.press_call("copy")
        copied = lambda: self.page.driver.execute_script("return window.copied") or ""
        self.page.wait_until("the list copied",
                             lambda: re.sub(r"\?+", "", copied()) == LEARNING_TURNS)

        self.assertFalse(self.hinted(), "a hint before the button")
        self.press_call("hint")
        self.page.wait_until("the hint's mark", self.hinted)

        self.press_key_button("U")
        self.wait_for_point(3, EMPTY)
        self.wait_for_turns("1. a7 a4 2. d7 b4 3. g7xa4")
        self.press_call("redo")
        self.wait_for_point(3, BLACK)
        self.wait_for_turns(LEARNING_TURNS)


# A game typed turn by turn down to three pieces each, White to move and winning in 23 turns of
# both sides with best play: far beyond any search of the hint's, within the page's endgame
# tables.
TABLE_GAME = ("1. d5 b2 2. f6 d6 3. a4 d2 4. c5 f2xf6 5. e5xd6 d1 6. e4 d3xe4 7. e4 a7 "
              "8. e3xa7 f4 9. b6 f6xb6 10. a4-a1 f4-g4 11. e4-f4 g4-g7 12. f4-e4xg7 d3-c3 "
              "13. e4-f4 c3-d3xe3 14. a1-a4 f6-d6 15. a4-a1 d6-d7 16. d5-d6 b2-b4 "
              "17. d6-d5xb4 d7-g7 18. e5-e4 g7-d7 19. e4-e5xd7 d2-b2 20. d5-d6 f2-d2xc5 "
              "21. f4-f2 d3-c3 22. e5-e4 c3-d3xd6 23. f2-g4 b2-b4 24. a1-f4xb4 d2-f2")


class DesktopTest(Learning, PageCase):
    page_url = staticmethod(lambda: URL)

    def start_two_player_match(self):
        self.wait_for_menu()
        self.page.click_button("H")
        self.wait_for_board()

    def press_point(self, point):
        self.page.click_point(point)

    def press_call(self, name):
        self.page.driver.find_element(By.ID, name).click()

    def press_key_button(self, key):
        self.page.click_button(key)

    def wait_for_menu(self):
        self.page.wait_until("the menu's title",
                             lambda: self.page.dark_pixels(TITLE_BAND) > 500)
        self.assertTrue(self.page.shows(250, 250, WHITE), "the board is not drawn on the menu")

    def test_the_hint_gives_the_endgame_tables_exact_verdict(self):
        self.start_two_player_match()
        field = self.page.driver.find_element(By.ID, "your-turn")
        announced = lambda: self.page.driver.execute_script(
            "return document.getElementById('announcer').textContent")
        for turn in re.sub(r"\d+\.", "", TABLE_GAME).split():
            field.send_keys(turn + Keys.ENTER)
            self.page.wait_until(f"{turn} taken ({announced()!r})",
                                 lambda: field.get_attribute("value") == "")
        self.page.wait_until("the whole game in the list",
                             lambda: " ".join(re.sub(r"\?+", "", self.turns()).split())
                             == TABLE_GAME)
        # The first search this near the end has the page make the tables, on a worker of
        # their own; the hint asked once they are made reads them.
        self.press_call("hint")
        asked = time.monotonic()
        self.page.wait_until("the endgame tables", lambda: self.page.driver.execute_script(
            "return Module._ninemen_tables_ready()") == 1, timeout=120)
        print(f"\n  the page made its endgame tables {time.monotonic() - asked:.1f} s after the "
              "hint was asked, its judge of the game's turns first", file=sys.stderr)
        self.press_call("hint")
        self.page.wait_until("the hint's verdict", lambda: "wins in" in announced())
        self.assertIn("wins in 12", announced())

    def test_menu_is_drawn_and_the_page_is_titled(self):
        self.wait_for_menu()
        self.assertEqual(self.page.driver.title, "Nine Men's Morris")

    def test_a_host_without_the_headers_gets_them_from_the_service_worker(self):
        self.page.close()
        self.page = None
        self.page = Page(PLAIN_URL)  # waits for the game, after the service worker's reload
        self.assertTrue(self.page.driver.execute_script("return crossOriginIsolated"))
        self.wait_for_menu()
        self.page.press("h")
        self.wait_for_board()
        self.page.click_point(0)
        self.wait_for_point(0, WHITE)

    def test_w_and_a_click_place_white_and_the_computer_replies(self):
        self.wait_for_menu()
        self.page.press("w")  # no click into the page first
        self.wait_for_board()
        self.page.click_point(0)
        self.wait_for_point(0, WHITE)
        self.page.wait_until("the computer's reply", lambda: self.black_points() == 1)
        self.assertEqual(self.page.colour_at(*point_layout(0)), WHITE)

    def test_r_and_m_keys_restart_and_leave_the_match(self):
        self.wait_for_menu()
        self.page.press("h")
        self.wait_for_board()
        self.page.click_point(4)
        self.wait_for_point(4, WHITE)
        self.page.press("r")
        self.wait_for_point(4, EMPTY)
        self.page.press("m")
        self.wait_for_menu()

    def test_two_people_play_by_the_buttons_alone(self):
        self.wait_for_menu()
        self.page.click_button("H")
        self.wait_for_board()
        for point, colour in ((0, WHITE), (9, BLACK), (1, WHITE), (10, BLACK)):
            self.page.click_point(point)
            self.wait_for_point(point, colour)
        self.page.click_button("R")
        for point in (0, 9, 1, 10):
            self.wait_for_point(point, EMPTY)
        self.page.click_point(23)
        self.wait_for_point(23, WHITE)
        self.page.click_button("M")
        self.wait_for_menu()

    def test_a_resized_window_fits_with_a_large_board_and_clicks_land(self):
        self.wait_for_menu()
        self.page.click_button("H")
        self.wait_for_board()
        for width, height in ((420, 860), (1000, 420)):
            with self.subTest(size=f"{width} by {height}"):
                before = self.page.canvas_box()
                self.page.resize(width, height)
                self.page.wait_until("the canvas to follow the window",
                                     lambda: self.page.canvas_box() != before)
                self.assert_fits()
                self.page.click_button("R")
                self.wait_for_point(23, EMPTY)
                across, down = self.board_share()
                if height > width:
                    self.assertGreaterEqual(across, PORTRAIT_SHARE)
                else:
                    self.assertGreaterEqual(down, LANDSCAPE_SHARE)
                self.page.click_point(23)
                self.wait_for_point(23, WHITE)
                self.page.click_point(20)
                self.wait_for_point(20, BLACK)

    def test_the_strength_and_take_back_buttons(self):
        self.wait_for_menu()
        line = (0, 449, WIDE[0], WIDE[1])  # "1-5: Computer strength (now N)"
        at_three = self.page.picture().crop(line).tobytes()
        self.page.click_button("1")
        self.page.wait_until("the menu to show another strength",
                             lambda: self.page.picture().crop(line).tobytes() != at_three)
        self.wait_for_menu()  # a strength starts no match
        self.page.click_button("W")
        self.wait_for_board()
        self.page.click_point(0)
        self.wait_for_point(0, WHITE)
        self.page.wait_until("the computer's reply", lambda: self.black_points() == 1)
        self.page.click_button("U")
        self.wait_for_point(0, EMPTY)
        self.page.wait_until("the reply taken back too", lambda: self.black_points() == 0)
        self.page.click_point(23)
        self.wait_for_point(23, WHITE)
        self.page.wait_until("a new reply", lambda: self.black_points() == 1)


class PhoneTest(Learning, PageCase):
    """The page on a phone, from a host that sends no isolation headers."""

    page_url = staticmethod(lambda: PLAIN_URL)
    phone = True

    def start_two_player_match(self):
        self.page.tap_button("H")
        self.wait_for_board()

    def press_point(self, point):
        self.page.tap_point(point)

    def press_call(self, name):
        self.page.tap_element(f"#{name}")

    def press_key_button(self, key):
        self.page.tap_button(key)

    def test_the_page_fits_the_screen_in_portrait_and_landscape_with_a_large_board(self):
        self.start_two_player_match()
        for orientation, (width, height) in (("portrait", PHONE), ("landscape", PHONE[::-1])):
            with self.subTest(orientation=orientation):
                self.page.emulate_phone(width, height)
                self.page.wait_until("the canvas within the screen", lambda: self.within(
                    self.page.canvas_box(), width, height))
                self.wait_for_board()
                self.assert_fits()
                heights = self.page.driver.execute_script(
                    f"return [...{BUTTONS}].map((b) => b.getBoundingClientRect().height)")
                self.assertGreaterEqual(min(heights), MIN_BUTTON_HEIGHT)
                across, down = self.board_share()
                print(f"\n  {orientation}: the board spans {across:.0%} of the width, "
                      f"{down:.0%} of the height; a tap counts up to "
                      f"{HIT_RADIUS * self.page.scale():.0f} CSS pixels off a point",
                      end=" ", flush=True)
                if orientation == "portrait":
                    self.assertGreaterEqual(across, PORTRAIT_SHARE)
                else:
                    self.assertGreaterEqual(down, LANDSCAPE_SHARE)

    @staticmethod
    def within(box, width, height):
        left, top, box_width, box_height = box
        return left >= 0 and top >= 0 and left + box_width <= width and top + box_height <= height

    def test_taps_off_a_point_land_on_it(self):
        self.start_two_player_match()
        # Across and along the grid's lines, each TAP_OFFSET from the centre.
        diagonal = TAP_OFFSET / 2 ** 0.5
        for point, colour, dx, dy in ((0, WHITE, TAP_OFFSET, 0),
                                      (13, BLACK, -diagonal, diagonal)):
            with self.subTest(point=point):
                self.page.tap_point(point, dx, dy)
                self.wait_for_point(point, colour)

    def test_an_opening_by_taps_alone_and_a_take_back(self):
        self.start_two_player_match()
        opening = [(0, WHITE), (1, BLACK), (4, WHITE), (3, BLACK), (14, WHITE), (22, BLACK),
                   (18, WHITE), (12, BLACK)]
        for point, colour in opening:
            self.page.tap_point(point)
            self.wait_for_point(point, colour)
        self.page.tap_button("U")
        self.wait_for_point(12, EMPTY)
        picture = self.page.picture()
        for point, colour in opening[:-1]:
            self.assertEqual(picture.getpixel(point_layout(point)), colour, f"point {point}")
        # Black's turn again, elsewhere.
        self.page.tap_point(17)
        self.wait_for_point(17, BLACK)

    def test_touch_leaves_the_board_and_buttons_to_the_game(self):
        styles = self.page.driver.execute_script(f"""
            const style = (element, name) => getComputedStyle(element).getPropertyValue(name);
            const canvas = document.getElementById('canvas');
            const controls = [canvas, ...{BUTTONS}];
            // A long press: the browser's menu stays shut if the page cancels the event.
            const menus = controls.filter((element) => element.dispatchEvent(
                new MouseEvent('contextmenu', {{bubbles: true, cancelable: true}})));
            return {{
                canvas: style(canvas, 'touch-action'),
                buttons: [...new Set([...{BUTTONS}].map((b) => style(b, 'touch-action')))],
                select: [...new Set(controls.map((e) => style(e, 'user-select')))],
                overscroll: [style(document.documentElement, 'overscroll-behavior-y'),
                             style(document.body, 'overscroll-behavior-y')],
                menus: menus.map((element) => element.dataset.key || element.id),
            }};""")
        # No pan or zoom on the board; a button's tap is a click at once, never a double tap's
        # zoom.
        self.assertEqual(styles["canvas"], "none")
        self.assertEqual(styles["buttons"], ["manipulation"])
        self.assertEqual(styles["select"], ["none"])
        self.assertEqual(styles["overscroll"], ["none", "none"])  # no pull-to-refresh
        self.assertEqual(styles["menus"], [])

    def test_the_page_is_installable(self):
        self.page.wait_until("the service worker", lambda: self.page.driver.execute_script(
            "return navigator.serviceWorker.controller !== null"))
        errors = self.page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors.get("installabilityErrors"), [])
        # The icons are drawn at their stated sizes.
        sizes = self.page.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch('manifest.webmanifest').then((r) => r.json()).then((manifest) =>
                Promise.all(manifest.icons.filter((icon) => icon.type === 'image/png')
                    .map((icon) => new Promise((resolve) => {
                        const image = new Image();
                        image.onload = () => resolve(
                            [icon.sizes, image.naturalWidth + 'x' + image.naturalHeight]);
                        image.onerror = () => resolve([icon.sizes, 'none']);
                        image.src = icon.src;
                    })))).then(done);""")
        self.assertEqual(sorted(sizes), [["192x192", "192x192"], ["512x512", "512x512"]])

# Watches the page's sound from before its own scripts run: every audio source started (when,
# how long its buffer is, whether it was stopped), every vibration asked for; `onStart`, if
# set, runs once shortly after the next source starts.
HEARING = """
window.heard = {sources: [], vibrations: [], onStart: null};
const startSource = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...args) {
    const source = {length: this.buffer ? this.buffer.duration : 0, stopped: false};
    heard.sources.push(source);
    const stopSource = this.stop;
    this.stop = function (...stopArgs) {
        source.stopped = true;
        return stopSource.apply(this, stopArgs);
    };
    const then = heard.onStart;
    heard.onStart = null;
    if (then) setTimeout(then, 20);
    return startSource.apply(this, args);
};
Navigator.prototype.vibrate = function (pattern) {
    heard.vibrations.push(pattern);
    return true;
};
"""


class SoundCase(PageCase):
    """A page whose sounds and vibrations are watched."""

    def setUp(self):
        self.page = Page(None, phone=self.phone, before_scripts=HEARING)
        self.page.open(self.page_url())

    def heard(self):
        return self.page.driver.execute_script("return heard")

    def sound_button(self):
        return self.page.driver.execute_script(
            "const b = document.getElementById('sound');"
            "return [b.textContent, b.getAttribute('aria-pressed')]")

    def place(self, point, colour, tap=False):
        if tap:
            self.page.tap_point(point)
        else:
            self.page.click_point(point)
        self.wait_for_point(point, colour)


class DesktopSoundTest(SoundCase):
    page_url = staticmethod(lambda: URL)

    def test_after_the_first_key_a_placement_sounds_and_s_stops_it(self):
        self.wait_for_board_or_menu()
        self.assertEqual(self.heard()["sources"], [], "sound before any key")
        self.assertEqual(self.sound_button(), ["SSound on", "true"])
        self.page.click_button("H")
        self.wait_for_board()
        self.place(0, WHITE)
        self.page.wait_until("the placement's knock", lambda: len(self.heard()["sources"]) == 1)

        # The Sound button switches sound off while Black's knock still plays.
        self.page.driver.execute_script(
            "heard.onStart = () => document.getElementById('sound').click()")
        self.place(9, BLACK)
        self.page.wait_until("sound off", lambda: self.sound_button() == ["SSound off", "false"])
        sources = self.heard()["sources"]
        self.assertEqual(len(sources), 2)
        self.assertTrue(sources[1]["stopped"], "the knock played on after S")

        # Off, a placement is silent; the S key switches sound on again, and the next sounds.
        self.place(1, WHITE)
        time.sleep(0.5)
        self.assertEqual(len(self.heard()["sources"]), 2, "a sound with sound off")
        self.page.press("s")
        self.page.wait_until("sound on", lambda: self.sound_button() == ["SSound on", "true"])
        self.place(10, BLACK)
        self.page.wait_until("Black's knock", lambda: len(self.heard()["sources"]) == 3)

    def wait_for_board_or_menu(self):
        self.page.wait_until("the menu's title",
                             lambda: self.page.dark_pixels(TITLE_BAND) > 500)


class PhoneSoundTest(SoundCase):
    page_url = staticmethod(lambda: PLAIN_URL)
    phone = True

    def test_a_mill_vibrates_the_phone_unless_sound_is_off(self):
        self.page.tap_button("H")
        self.wait_for_board()
        # White closes the top row: one short vibration.
        for point, colour in ((0, WHITE), (9, BLACK), (1, WHITE), (10, BLACK), (2, WHITE)):
            self.place(point, colour, tap=True)
        self.page.wait_until("a vibration", lambda: self.heard()["vibrations"] != [])
        self.assertEqual(len(self.heard()["vibrations"]), 1)
        # White takes 9; with sound off, Black's mill on the left column is felt no more.
        self.place(9, EMPTY, tap=True)
        self.page.tap_button("S")
        self.page.wait_until("sound off", lambda: self.sound_button()[1] == "false")
        for point, colour in ((11, BLACK), (21, WHITE), (9, BLACK)):
            self.place(point, colour, tap=True)
        time.sleep(0.5)
        self.assertEqual(len(self.heard()["vibrations"]), 1, "a vibration with sound off")


class Site:
    """A copy of the built site, served without the isolation headers by a server that the test
    can stop, on a free port of 127.0.0.1."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.folder.name, "site")
        shutil.copytree(SITE, self.root)
        handler = functools.partial(Quiet, directory=self.root)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def close(self):
        self.stop()
        self.folder.cleanup()


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class KeptSiteTest(PageCase):
    """The copy of the site that the service worker keeps: on a phone, from a host of the
    test's own without the isolation headers."""

    phone = True

    def setUp(self):
        self.site = Site()
        self.addCleanup(self.site.close)
        self.page_url = lambda: self.site.url
        super().setUp()
        self.page.wait_until("the site's copy", lambda: self.page.driver.execute_script(
            "return navigator.serviceWorker.controller !== null"))

    def test_after_a_first_visit_the_game_plays_without_its_host(self):
        self.site.stop()
        with self.assertRaises(urllib.error.URLError):
            urllib.request.urlopen(self.site.url, timeout=5)
        self.page.open(self.site.url)
        self.page.tap_button("W")
        self.wait_for_board()
        self.page.tap_point(0)
        self.wait_for_point(0, WHITE)
        self.page.wait_until("the computer's reply", lambda: self.black_points() == 1)

    def test_a_new_version_replaces_the_copy(self):
        worker = os.path.join(self.site.root, "service-worker.js")
        with open(worker, encoding="utf-8") as file:
            script = file.read()
        old = self.page.driver.execute_async_script(
            "caches.keys().then(arguments[arguments.length - 1])")
        self.assertEqual(len(old), 1)
        self.assertIn(f"const CACHE = '{old[0]}';", script)
        new = old[0] + "-next"
        with open(worker, "w", encoding="utf-8") as file:
            file.write(script.replace(f"'{old[0]}'", f"'{new}'"))
        index = os.path.join(self.site.root, "index.html")
        with open(index, encoding="utf-8") as file:
            page = file.read()
        with open(index, "w", encoding="utf-8") as file:
            file.write(page.replace("<title>Nine Men's Morris", "<title>Nine Men's Morris next"))
        # The browser looks for a new worker on each visit; the copy it keeps then is the new
        # version's alone, and the next visit shows it, with or without the host.
        self.page.open(self.site.url, wait=False)
        self.page.wait_until("the new copy", lambda: self.page.driver.execute_async_script(
            "caches.keys().then(arguments[arguments.length - 1])") == [new])
        self.site.stop()
        self.page.open(self.site.url)
        self.assertEqual(self.page.driver.title, "Nine Men's Morris next")


class CompressedHostTest(unittest.TestCase):
    """The served site (scripts/web-serve.sh) sends each file as its Brotli or gzip copy where
    the request accepts that encoding, and as it is otherwise: the same bytes once decoded, its
    own type, and a 304 for a copy the browser has as it is."""

    FILES = (("index.html", "text/html"), ("index.js", "text/javascript"),
             ("index.wasm", "application/wasm"), ("index.worker.js", "text/javascript"),
             ("service-worker.js", "text/javascript"))
    ENCODINGS = (("br, gzip, deflate", "br"), ("gzip", "gzip"), ("", None),
                 ("identity", None))

    @staticmethod
    def get(name, headers):
        try:
            with urllib.request.urlopen(urllib.request.Request(URL + name, headers=headers),
                                        timeout=10) as answer:
                return answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, b""

    def test_each_file_goes_compressed_where_accepted_and_is_the_same_decoded(self):
        decode = {"br": lambda body: subprocess.run(["brotli", "-d", "-c"], input=body,
                                                    capture_output=True, check=True).stdout,
                  "gzip": gzip.decompress, None: lambda body: body}
        for name, kind in self.FILES:
            with open(os.path.join(SITE, name), "rb") as file:
                original = file.read()
            for accepted, encoding in self.ENCODINGS:
                with self.subTest(file=name, accepted=accepted):
                    status, headers, body = self.get(name, {"Accept-Encoding": accepted})
                    self.assertEqual(status, 200)
                    self.assertEqual(headers.get("Content-Encoding"), encoding)
                    self.assertEqual(headers.get("Content-Type").split(";")[0], kind)
                    self.assertEqual(headers.get("Vary"), "Accept-Encoding")
                    self.assertEqual(headers.get("Cross-Origin-Embedder-Policy"), "require-corp")
                    self.assertEqual(decode[encoding](body), original)
                    if encoding:
                        self.assertLess(len(body), len(original) * 0.6, "compressed")
            with self.subTest(file=name, revalidated=True):
                _, headers, _ = self.get(name, {"Accept-Encoding": "br"})
                status, _, body = self.get(name, {"Accept-Encoding": "br", "If-Modified-Since":
                                                  headers.get("Last-Modified")})
                self.assertEqual((status, body), (304, b""))

    def test_the_next_visit_runs_from_the_copy_of_the_compressed_files(self):
        page = Page(URL)
        try:
            page.wait_until("the site's copy", lambda: page.driver.execute_script(
                "return navigator.serviceWorker.controller !== null"))
            # Reading a body by the wrong length fails some of the time, not always.
            for visit in range(2, 5):
                with self.subTest(visit=visit):
                    page.open(URL)
                    self.assertEqual(page.driver.execute_script("""
                        return performance.getEntriesByType('resource')
                            .filter((e) => e.name.endsWith('/index.wasm'))
                            .map((e) => [e.workerStart > 0, e.decodedBodySize]);"""),
                        [[True, os.path.getsize(os.path.join(SITE, "index.wasm"))]],
                        "the wasm whole, from the service worker")
        finally:
            page.close()

    def test_a_file_that_is_not_there_is_not_found(self):
        for name in ("missing.js", "index.wasm.zst", "../CMakeLists.txt"):
            with self.subTest(file=name):
                self.assertEqual(self.get(name, {"Accept-Encoding": "br, gzip"})[0], 404)


def main():
    global URL, PLAIN_URL
    URL, PLAIN_URL = sys.argv[1], sys.argv[2]
    started = time.monotonic()
    loader = unittest.defaultTestLoader
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(case)
                               for case in (DesktopTest, PhoneTest, DesktopSoundTest,
                                            PhoneSoundTest, KeptSiteTest, CompressedHostTest))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    # A failed subtest counts its test as failed, once.
    failed = len({getattr(test, "test_case", test).id()
                  for test, _ in result.failures + result.errors})
    print(f"Browser tests took {time.monotonic() - started:.0f} s")
    print(f"browser: {result.testsRun - failed} passed, {failed} failed")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
