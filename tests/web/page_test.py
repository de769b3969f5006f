"""End-to-end tests of the game's page in headless Chromium: the menu, a match against the
computer by keys and clicks, a match by the page's buttons alone, one by taps on a touch screen,
the strength and take-back buttons, resized windows, a host that sends no isolation headers,
and a console free of errors.
Usage: page_test.py URL PLAIN_URL: the page served with its headers (scripts/web-serve.sh), and
served without them.
"""

import sys
import time
import unittest

from browser import BLACK, BOARD_BG, EMPTY, LAYOUT_HEIGHT, LAYOUT_WIDTH, WHITE, Page, point_layout

URL = None
PLAIN_URL = None  # the same page from a host that sends no isolation headers
TITLE_BAND = (120, 60, 580, 105)  # "Nine Men's Morris" on the menu


class PageTest(unittest.TestCase):
    def setUp(self):
        self.page = Page(URL)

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

    def wait_for_menu(self):
        self.page.wait_until("the menu's title",
                             lambda: self.page.dark_pixels(TITLE_BAND) > 500)
        self.assertTrue(self.page.shows(250, 250, WHITE), "the board is not drawn on the menu")

    def wait_for_board(self):
        self.wait_for("the board", 250, 250, BOARD_BG)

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
        self.page.tap_button("H")
        self.wait_for_board()
        for point, colour in ((0, WHITE), (9, BLACK), (1, WHITE), (10, BLACK)):
            self.page.click_point(point)
            self.wait_for_point(point, colour)
        self.page.tap_button("R")
        for point in (0, 9, 1, 10):
            self.wait_for_point(point, EMPTY)
        self.page.click_point(23)
        self.wait_for_point(23, WHITE)
        self.page.tap_button("M")
        self.wait_for_menu()

    def test_taps_alone_play_on_a_touch_screen(self):
        self.page.resize(390, 844)
        self.page.become_touch_screen()
        self.wait_for_menu()
        self.page.tap_element('button[data-key="H"]')
        self.wait_for_board()
        for point, colour in ((21, WHITE), (22, BLACK)):
            self.page.tap_point(point)
            self.wait_for_point(point, colour)
        self.page.tap_element('button[data-key="M"]')
        self.wait_for_menu()

    def test_a_resized_window_keeps_the_aspect_and_clicks_land_on_their_points(self):
        self.wait_for_menu()
        for width, height in ((420, 860), (1000, 420)):
            with self.subTest(size=f"{width} by {height}"):
                before = self.page.canvas_box()
                self.page.resize(width, height)
                self.page.wait_until("the canvas to follow the window",
                                     lambda: self.page.canvas_box() != before)
                left, top, canvas_width, canvas_height = self.page.canvas_box()
                self.assertAlmostEqual(canvas_width / canvas_height,
                                       LAYOUT_WIDTH / LAYOUT_HEIGHT, delta=0.01)
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(left + canvas_width, width)
                self.assertLessEqual(top + canvas_height, height)
                # Large enough to play on: the window's full width or the stage's full height.
                self.assertTrue(canvas_width >= width - 2 or canvas_height >= height * 0.5,
                                f"the canvas is {canvas_width} by {canvas_height}")
                self.page.tap_button("H")
                self.wait_for_board()
                self.page.click_point(23)
                self.wait_for_point(23, WHITE)
                self.page.click_point(20)
                self.wait_for_point(20, BLACK)
                self.page.tap_button("M")
                self.wait_for_menu()

    def test_the_strength_and_take_back_buttons(self):
        self.wait_for_menu()
        line = (0, 449, LAYOUT_WIDTH, LAYOUT_HEIGHT)  # "1-5: Computer strength (now N)"
        at_three = self.page.picture().crop(line).tobytes()
        self.page.tap_button("1")
        self.page.wait_until("the menu to show another strength",
                             lambda: self.page.picture().crop(line).tobytes() != at_three)
        self.wait_for_menu()  # a strength starts no match
        self.page.tap_button("W")
        self.wait_for_board()
        self.page.click_point(0)
        self.wait_for_point(0, WHITE)
        self.page.wait_until("the computer's reply", lambda: self.black_points() == 1)
        self.page.tap_button("U")
        self.wait_for_point(0, EMPTY)
        self.page.wait_until("the reply taken back too", lambda: self.black_points() == 0)
        self.page.click_point(23)
        self.wait_for_point(23, WHITE)
        self.page.wait_until("a new reply", lambda: self.black_points() == 1)

    def black_points(self):
        picture = self.page.picture()
        return sum(1 for point in range(24) if picture.getpixel(point_layout(point)) == BLACK)


def main():
    global URL, PLAIN_URL
    URL, PLAIN_URL = sys.argv[1], sys.argv[2]
    started = time.monotonic()
    result = unittest.TextTestRunner(verbosity=2).run(
        unittest.defaultTestLoader.loadTestsFromTestCase(PageTest))
    # A failed subtest counts its test as failed, once.
    failed = len({getattr(test, "test_case", test).id()
                  for test, _ in result.failures + result.errors})
    print(f"Browser tests took {time.monotonic() - started:.0f} s")
    print(f"browser: {result.testsRun - failed} passed, {failed} failed")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
