"""The game's page in headless Chromium, driven through Selenium: what a person sees on the canvas
and what they can do with keys, clicks, taps on the buttons and the window's size."""

import io
import tempfile
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.by import By

LAYOUT_WIDTH, LAYOUT_HEIGHT = 700, 500
BOARD_BG = (0xF7, 0xE4, 0xD2)
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0x00, 0x00, 0x00)
EMPTY = (0x9B, 0x9B, 0x9B)
# Each point's grid column and row; the layout puts column 0 at 57 and column 6 at 442.
GRID = [(0, 0), (3, 0), (6, 0), (1, 1), (3, 1), (5, 1), (2, 2), (3, 2), (4, 2), (0, 3), (1, 3),
        (2, 3), (4, 3), (5, 3), (6, 3), (2, 4), (3, 4), (4, 4), (1, 5), (3, 5), (5, 5), (0, 6),
        (3, 6), (6, 6)]


def point_layout(point):
    """The layout position (700 by 500 frame) of one of the 24 points."""
    column, row = GRID[point]
    return int(57 + column * 385 / 6 + 0.5), int(57 + row * 385 / 6 + 0.5)


class Page:
    """One browser window with the game's page loaded from `url`."""

    def __init__(self, url, width=1280, height=800, extra_flags=()):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        self._profile = tempfile.TemporaryDirectory()
        # Software WebGL, and none of the network traffic a closed machine would refuse.
        for flag in ("--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                     "--enable-unsafe-swiftshader", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-default-apps", "--hide-scrollbars",
                     f"--user-data-dir={self._profile.name}", *extra_flags):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = ChromeService(executable_path="/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(options=options, service=service)
        self.resize(width, height)
        self.console = []
        try:
            self.driver.get(url)
            self.wait_until_running()
        except BaseException:
            self.close()
            raise

    def wait_until_running(self):
        self.wait_until("the game to start", lambda: self.driver.execute_script(
            "return typeof running !== 'undefined' && running"))

    def become_touch_screen(self):
        """Reloads the page as a touch screen's browser shows it, with touch events."""
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 1})
        self.driver.refresh()
        self.wait_until_running()

    def tap(self, x, y):
        """A finger's tap at (x, y) in CSS pixels of the page."""
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})

    def tap_element(self, selector):
        x, y = self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];", selector)
        self.tap(x, y)

    def tap_point(self, point):
        left, top, width, height = self.canvas_box()
        x, y = point_layout(point)
        self.tap(left + x * width / LAYOUT_WIDTH, top + y * height / LAYOUT_HEIGHT)

    def close(self):
        self.driver.quit()
        self._profile.cleanup()

    def wait_until(self, what, check, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if check():
                return
            time.sleep(0.1)
        raise AssertionError(f"Gave up waiting for {what}")

    def resize(self, width, height):
        """Sets the size of the page's viewport in CSS pixels."""
        self.driver.set_window_size(width, height)
        inner = self.driver.execute_script("return [window.innerWidth, window.innerHeight]")
        self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])

    def canvas(self):
        return self.driver.find_element(By.ID, "canvas")

    def canvas_box(self):
        """The canvas's left, top, width and height in CSS pixels."""
        return self.driver.execute_script(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")

    def picture(self):
        """What the canvas shows, scaled to the 700 by 500 layout."""
        png = self.canvas().screenshot_as_png
        return Image.open(io.BytesIO(png)).convert("RGB").resize(
            (LAYOUT_WIDTH, LAYOUT_HEIGHT), Image.NEAREST)

    def colour_at(self, x, y):
        return self.picture().getpixel((x, y))

    def shows(self, x, y, colour, tolerance=8):
        got = self.colour_at(x, y)
        return all(abs(a - b) <= tolerance for a, b in zip(got, colour))

    def dark_pixels(self, box):
        """The number of near-black pixels of the layout box (x0, y0, x1, y1)."""
        picture = self.picture().crop(box)
        return sum(1 for p in picture.getdata() if max(p) < 60)

    def press(self, key):
        """Types a key without clicking anything first."""
        ActionChains(self.driver).send_keys(key).perform()

    def tap_button(self, key):
        self.driver.find_element(By.CSS_SELECTOR, f'button[data-key="{key}"]').click()

    def click_layout(self, x, y):
        """Clicks the canvas where the layout position (x, y) is shown."""
        left, top, width, height = self.canvas_box()
        canvas = self.canvas()
        # Offsets from the element's centre.
        dx = x * width / LAYOUT_WIDTH - width / 2
        dy = y * height / LAYOUT_HEIGHT - height / 2
        ActionChains(self.driver).move_to_element_with_offset(canvas, int(dx), int(dy)) \
            .click().perform()

    def click_point(self, point):
        self.click_layout(*point_layout(point))

    def collect_console(self):
        self.console += self.driver.get_log("browser")
        return self.console

    def save(self, path):
        self.driver.save_screenshot(path)
