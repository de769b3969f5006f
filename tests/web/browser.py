"""The game's page in headless Chromium, driven through Selenium: what a person sees on the canvas
and what they can do with keys, clicks, taps on the buttons and the window's size, on a desktop
or on an emulated phone."""

import io
import tempfile
import time

from PIL import Image, ImageChops
from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.by import By

WIDE = (700, 500)  # the layout of a drawing area at least as wide as tall
TALL = (500, 700)  # the layout of a taller one: the side panel's contents below the board
BOARD_BG = (0xF7, 0xE4, 0xD2)
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0x00, 0x00, 0x00)
EMPTY = (0x6E, 0x60, 0x54)  # an empty point's dot
GRID = (0x85, 0x75, 0x67)  # the board's lines
# Each point's grid column and row; both layouts put column 0 at 57 and column 6 at 442.
GRID_CELLS = [(0, 0), (3, 0), (6, 0), (1, 1), (3, 1), (5, 1), (2, 2), (3, 2), (4, 2), (0, 3),
              (1, 3), (2, 3), (4, 3), (5, 3), (6, 3), (2, 4), (3, 4), (4, 4), (1, 5), (3, 5),
              (5, 5), (0, 6), (3, 6), (6, 6)]
# A phone as Chromium's device emulation shows one: its screen in CSS pixels, portrait.
PHONE = (390, 844)
DESKTOP = (1280, 800)
PHONE_PIXEL_RATIO = 3


def point_layout(point):
    """The layout position of one of the 24 points, the same in both layouts."""
    column, row = GRID_CELLS[point]
    return int(57 + column * 385 / 6 + 0.5), int(57 + row * 385 / 6 + 0.5)


def layout_frame(width, height):
    """Where a canvas of width by height CSS pixels shows its layout: (left, top, scale, layout
    size). The game picks the layout from the canvas's shape and fits it uniformly, centred."""
    size = WIDE if width >= height else TALL
    scale = min(width / size[0], height / size[1])
    return (width - size[0] * scale) / 2, (height - size[1] * scale) / 2, scale, size



def wait_until(what, check, timeout=30, interval=0.1):
    """Polls `check` until it holds; fails naming `what` once `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(interval)
    raise AssertionError(f"Gave up waiting for {what}")


class Page:
    """One browser window with the game's page loaded from `url`. A phone's page is the window
    emulated as PHONE (or `width` by `height` if given) at three device pixels to one CSS pixel,
    with touch events and the page's own viewport rules."""

    def __init__(self, url, width=None, height=None, phone=False, wait=True,
                 extra_flags=(), before_scripts=None):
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
        self.console = []
        try:
            if phone:
                self.emulate_phone(*((width, height) if width else PHONE))
            else:
                self.resize(*((width, height) if width else DESKTOP))
            if before_scripts:
                # Runs in every document of the page before the page's own scripts.
                self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": before_scripts})
            if url:
                self.open(url, wait)
        except BaseException:
            self.close()
            raise

    def open(self, url, wait=True):
        self.driver.get(url)
        if wait:
            self.wait_until_running()

    def wait_until_running(self):
        self.wait_until("the game to start", lambda: self.driver.execute_script(
            "return typeof running !== 'undefined' && running"))

    def emulate_phone(self, width, height):
        """Makes the window a phone's screen of width by height CSS pixels (wider than tall is
        the phone in landscape)."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": PHONE_PIXEL_RATIO,
            "mobile": True,
            "screenOrientation": {"type": "portraitPrimary", "angle": 0} if height > width
            else {"type": "landscapePrimary", "angle": 90}})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})

    def tap(self, x, y):
        """A finger's tap at (x, y) in CSS pixels of the page."""
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})

    def box(self, selector):
        """An element's left, top, width and height in CSS pixels of the viewport."""
        return self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];", selector)

    def tap_element(self, selector):
        left, top, width, height = self.box(selector)
        self.tap(left + width / 2, top + height / 2)

    def tap_button(self, key):
        self.tap_element(f'button[data-key="{key}"]')

    def page_position(self, x, y):
        """The CSS pixel of the page where layout position (x, y) is shown."""
        left, top, width, height = self.canvas_box()
        frame_left, frame_top, scale, _ = layout_frame(width, height)
        return left + frame_left + x * scale, top + frame_top + y * scale

    def scale(self):
        """CSS pixels to one layout pixel."""
        return layout_frame(*self.canvas_box()[2:])[2]

    def tap_point(self, point, dx=0, dy=0):
        """Taps a point, or (dx, dy) CSS pixels off its centre."""
        x, y = self.page_position(*point_layout(point))
        self.tap(x + dx, y + dy)

    def close(self):
        self.driver.quit()
        self._profile.cleanup()

    def wait_until(self, what, check, timeout=30):
        wait_until(what, check, timeout)

    def resize(self, width, height):
        """Sets the size of the page's viewport in CSS pixels."""
        self.driver.set_window_size(width, height)
        inner = self.driver.execute_script("return [window.innerWidth, window.innerHeight]")
        self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])
        # The page sizes itself to the viewport on each resize event, the first of which may
        # have come for the window's first, smaller size: wait for its last.
        self.wait_until("the page to fit its new viewport", lambda: self.driver.execute_script("""
            const body = document.body, root = document.documentElement;
            return !body || !body.style.height
                || (body.style.width === root.clientWidth + 'px'
                    && body.style.height === root.clientHeight + 'px');"""))

    def canvas(self):
        return self.driver.find_element(By.ID, "canvas")

    def layout_faults(self):
        """What of the page lies beyond the visible viewport, or has made the browser widen its
        layout viewport past the screen (as a phone does for wide content): [] when nothing."""
        view = self.driver.execute_script("""
            const root = document.documentElement;
            const boxes = [...document.querySelectorAll('canvas, button')]
                .filter((element) => element.getClientRects().length > 0)
                .map((element) => {
                    const r = element.getBoundingClientRect();
                    return [element.dataset.key || element.id, r.left, r.top, r.right, r.bottom];
                });
            return {client: [root.clientWidth, root.clientHeight],
                    scroll: [root.scrollWidth, root.scrollHeight],
                    inner: [window.innerWidth, window.innerHeight], boxes};""")
        width, height = view["client"]
        faults = []
        if view["scroll"][0] > width:
            faults.append("wider than the screen")
        if view["scroll"][1] > height:
            faults.append("taller than the screen")
        if view["inner"][0] != width:
            faults.append("the layout viewport grew past the screen")
        for name, left, top, right, bottom in view["boxes"]:
            if not (left >= 0 and top >= 0 and right <= width + 0.5 and bottom <= height + 0.5):
                faults.append(f"{name} at ({left}, {top})-({right}, {bottom}) is off a "
                              f"{width} by {height} screen")
        return faults

    def canvas_box(self):
        """The canvas's left, top, width and height in CSS pixels."""
        return self.box("#canvas")

    def screenshot(self):
        """The whole viewport as the screen shows it, in device pixels, and the number of
        device pixels to a CSS pixel."""
        image = Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")
        return image, image.width / self.driver.execute_script(
            "return document.documentElement.clientWidth")

    def picture(self):
        """What the canvas shows of the game's layout, scaled to the layout's size."""
        image, ratio = self.screenshot()
        left, top, width, height = self.canvas_box()
        frame_left, frame_top, scale, size = layout_frame(width, height)
        x, y = (left + frame_left) * ratio, (top + frame_top) * ratio
        return image.crop((round(x), round(y), round(x + size[0] * scale * ratio),
                           round(y + size[1] * scale * ratio))).resize(size, Image.NEAREST)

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

    def click_button(self, key):
        self.driver.find_element(By.CSS_SELECTOR, f'button[data-key="{key}"]').click()

    def click_layout(self, x, y):
        """Clicks the canvas where the layout position (x, y) is shown."""
        left, top, width, height = self.canvas_box()
        page_x, page_y = self.page_position(x, y)
        # Offsets from the element's centre.
        ActionChains(self.driver).move_to_element_with_offset(
            self.canvas(), int(page_x - left - width / 2), int(page_y - top - height / 2)) \
            .click().perform()

    def click_point(self, point):
        self.click_layout(*point_layout(point))

    def axe_violations(self, axe_script):
        """axe-core's findings on the page as it stands, one line each ("rule: elements"); the
        script at `axe_script` is injected first."""
        with open(axe_script, encoding="utf-8") as script:
            self.driver.execute_script(script.read())
        return self.driver.execute_async_script("""
            const done = arguments[0];
            axe.run(document).then((r) => done(r.violations.map(
                (v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))),
                (error) => done(['axe failed: ' + error]));""")

    def collect_console(self):
        self.console += self.driver.get_log("browser")
        return self.console

    def save(self, path):
        self.driver.save_screenshot(path)


def board_span(image):
    """The distance between the outer square's two vertical lines (point 0's and point 2's
    columns), in the image's pixels, measured on a picture of the board: among the rows that
    the grid's lines cross only as thin vertical lines, the widest gap between the first and
    the last line's middles. Rows through a point's disc or a horizontal line do not count."""
    x0, y0, x1, y1 = 0, 0, image.width, image.height
    pixels = image.load()
    widest = 0
    for y in range(y0, y1):
        runs, start = [], None
        for x in range(x0, x1 + 1):
            grid = x < x1 and all(abs(a - b) <= 12 for a, b in zip(pixels[x, y], GRID))
            if grid and start is None:
                start = x
            elif not grid and start is not None:
                runs.append((start, x))
                start = None
        if len(runs) < 2:
            continue
        # A vertical line is a few layout pixels wide; anything wider is a disc or a line
        # along the row.
        thin = (x1 - x0) / 60
        if all(end - begin <= thin for begin, end in runs):
            widest = max(widest, (runs[-1][0] + runs[-1][1]) / 2 - (runs[0][0] + runs[0][1]) / 2)
    return widest


def board_box(image):
    """The box (x0, y0, x1, y1) of the board's background colour in the image."""
    difference = ImageChops.difference(image, Image.new("RGB", image.size, BOARD_BG))
    red, green, blue = difference.split()
    mask = ImageChops.lighter(ImageChops.lighter(red, green), blue).point(
        lambda v: 255 if v <= 8 else 0)
    box = mask.getbbox()
    if box is None:
        raise AssertionError("no board on the screen")
    return box
