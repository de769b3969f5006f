"""The game's page in the three browser engines people open it in, and its words where it cannot
run. Firefox ESR (Gecko, through WebDriver BiDi) and WebKitGTK (WebKit, with SharedArrayBuffer
on as Safari has it) each play: the menu, W, a click, the computer's reply, the take-back
button, an empty status line; and a whole match written in the "Your turn" field, each turn told
in the live region, bad text answered without a change, the winner on the status. Where the page
cannot run, it says why on its status line, names the missing feature or file, and stays so:
Chromium without WebGL, a host missing one of the game's files (of either build), and a wasm
the browser cannot compile. A picture of each of these pages is saved to OUT. Where nothing
isolates the page (WebKitGTK as Debian ships it, without SharedArrayBuffer; a host without the
isolation headers or the service worker) it plays with its build without threads.
Needs an X display (Firefox has WebGL only there, not headless).
Usage: engines_test.py URL SITE OUT [TEST...]: the page served with its headers
(scripts/web-serve.sh), its folder (build/web/site), the folder for the pictures, and the tests
to run (all by default; e.g. PlayTest.test_firefox).
"""

import functools
import http.server
import os
import sys
import threading
import time
import unittest

from PIL import Image

import webkit
from access_test import BLACK_POINTS, NAMES, WHITE_POINTS
from browser import (BLACK, BOARD_BG, EMPTY, WHITE, Page, layout_frame, point_layout,
                     wait_until)
from driven import Driven
from firefox import Firefox

URL = SITE = OUT = None
TITLE_BAND = (120, 60, 580, 105)  # "Nine Men's Morris" on the menu
ENTER = "\ue007"  # WebDriver's Enter key
FIELD = "document.getElementById('your-turn').value"
TURNS = "document.getElementById('turns').textContent"


class Chromium(Driven, Page):
    """Headless Chromium as the page tests drive it, opened on about:blank."""

    def __init__(self, extra_flags=()):
        super().__init__("about:blank", extra_flags=extra_flags)

    def wait_until_running(self):
        """Nothing to wait for on about:blank; the tests wait for what they expect."""

    def errors(self):
        return [entry["message"] for entry in self.collect_console()
                if entry["level"] == "SEVERE"]


def near(colour, other, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, other))


class Game:
    """What a player sees and does on the page, in any engine."""

    def __init__(self, engine):
        self.engine = engine

    def wait_until(self, what, check, timeout=60):
        wait_until(what, check, timeout, interval=0.2)

    def status(self):
        return self.engine.script("document.getElementById('status').textContent")

    def canvas_box(self):
        """The canvas's left, top, width and height in CSS pixels, and the pixels' ratio."""
        return self.engine.script(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height, devicePixelRatio]; })()")

    def picture(self):
        """What the canvas shows of the game's layout, scaled to the layout's size."""
        left, top, width, height, ratio = self.canvas_box()
        frame_left, frame_top, scale, size = layout_frame(width, height)
        x, y = left + frame_left, top + frame_top
        box = tuple(round(v * ratio) for v in (x, y, x + size[0] * scale, y + size[1] * scale))
        return self.engine.screenshot().crop(box).resize(size, Image.NEAREST)

    def shows(self, point, colour, picture=None):
        return near((picture or self.picture()).getpixel(point_layout(point)), colour)

    def black_points(self):
        picture = self.picture()
        return sum(1 for point in range(24) if self.shows(point, BLACK, picture))

    def menu_drawn(self):
        picture = self.picture()
        title = sum(1 for p in picture.crop(TITLE_BAND).getdata() if max(p) < 60)
        return title > 500 and near(picture.getpixel((250, 250)), WHITE)

    def board_drawn(self):
        return near(self.picture().getpixel((250, 250)), BOARD_BG)

    def click_point(self, point):
        left, top, width, height, _ = self.canvas_box()
        frame_left, frame_top, scale, _ = layout_frame(width, height)
        x, y = point_layout(point)
        self.engine.click(left + frame_left + x * scale, top + frame_top + y * scale)

    def click_button(self, key):
        x, y = self.engine.script(
            f"(() => {{ const r = document.querySelector('button[data-key=\"{key}\"]')"
            ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        self.engine.click(x, y)


class PlayTest(unittest.TestCase):
    """A match against the computer and its take-back, in each engine besides Chromium (whose
    own tests are page_test.py)."""

    def play(self, engine, url=None, threads=True, expected_errors=None):
        """`expected_errors`: a word of the only errors the console may hold."""
        game = Game(engine)
        try:
            engine.get(url or URL)
            game.wait_until("the game to start", lambda: engine.script("running"))
            self.assertEqual(engine.script("BUILD.script"),
                             "index.js" if threads else "index-single.js")
            game.wait_until("the menu", game.menu_drawn)
            engine.press("w")
            game.wait_until("the board", game.board_drawn)
            game.click_point(0)
            game.wait_until("White on point 0", lambda: game.shows(0, WHITE))
            game.wait_until("the computer's reply", lambda: game.black_points() == 1)
            game.click_button("U")
            game.wait_until("point 0 taken back", lambda: game.shows(0, EMPTY))
            game.wait_until("the reply taken back", lambda: game.black_points() == 0)
            self.assertEqual(game.status(), "")
            errors = engine.errors()
        finally:
            engine.close()
        if errors is not None:
            errors = [error for error in errors
                      if not expected_errors or expected_errors not in error]
            self.assertEqual(errors, [], "errors in the browser's console")

    def test_firefox(self):
        self.play(Firefox())

    def test_webkitgtk_with_shared_array_buffer(self):
        self.play(webkit.WebKit(shared_array_buffer=True))

    def test_webkitgtk_without_shared_array_buffer_plays_without_threads(self):
        # WebKitGTK as Debian ships it, the page isolated but given no SharedArrayBuffer.
        self.play(webkit.WebKit(shared_array_buffer=False), threads=False)

    def test_chromium_where_nothing_isolates_the_page_plays_without_threads(self):
        # A secure page (127.0.0.1) whose host sends no isolation headers and has no service
        # worker to add them: the host's 404 for the worker is the console's only error.
        host = Host(isolating=False, missing=["service-worker.js"])
        try:
            self.play(Chromium(), host.url, threads=False, expected_errors="404")
        finally:
            host.close()


class SpokenMatchTest(unittest.TestCase):
    """A whole two-player match written in the "Your turn" field alone, as a screen reader's
    user plays, in each engine besides Chromium (whose own is access_test.py): each turn told in
    the live region, bad text answered without a change, the winner on the status. These
    engines give no accessibility tree to a test, so the live region is read from the page."""

    def play(self, engine, url=None, threads=True, expected_errors=None):
        """`expected_errors`: a word of the only errors the console may hold."""
        game = Game(engine)
        try:
            engine.get(url or URL)
            game.wait_until("the game to start", lambda: engine.script("running"))
            game.wait_until("the menu's words", lambda: self.spoken_status(engine).startswith(
                "Main menu"))
            # WebKitWebDriver keeps no console: the page's own uncaught errors are caught here.
            engine.script("(() => { window.caught = []; window.addEventListener('error',"
                          " (event) => caught.push(String(event.message))); })()")
            engine.press("h")
            game.wait_until("a two-player match", lambda: self.spoken_status(engine).startswith(
                "White's turn. Placing phase."))
            for i, (white, black) in enumerate(zip(WHITE_POINTS, BLACK_POINTS)):
                for side, point in (("White", white), ("Black", black)):
                    words = f"{side} places a piece on {NAMES[point]}."
                    if i == len(WHITE_POINTS) - 1 and side == "Black":
                        words += " Black wins."
                    self.write_turn(engine, NAMES[point])
                    game.wait_until(f'the live region to say "{words}"',
                                    lambda: self.announced(engine) == words)
                    self.assertEqual(engine.script(FIELD), "", "the field emptied")
                if i == 0:
                    self.bad_text_changes_nothing(engine, game)
            game.wait_until("the winner in the status", lambda: self.spoken_status(
                engine).startswith("Black won."))
            self.assertEqual(game.status(), "")
            self.assertEqual(engine.script("caught"), [], "uncaught errors in the page")
            errors = engine.errors()
        finally:
            engine.close()
        if errors is not None:
            self.assertEqual(errors, [], "errors in the browser's console")

    def bad_text_changes_nothing(self, engine, game):
        """A point taken, a point that is none and words: each answered, the text kept to be
        corrected, the match as it was."""
        before = (self.spoken_status(engine), engine.script(TURNS))
        for text, answer in (("e5", "e5 is taken"), ("d4", "d4 is no point"),
                             ("hello", "cannot read")):
            with self.subTest(text=text):
                self.write_turn(engine, text)
                game.wait_until(f"an answer to {text!r}", lambda: self.announced(engine) != "")
                self.assertIn(answer, self.announced(engine).lower())
                self.assertNotIn("places", self.announced(engine))
                self.assertEqual(engine.script(FIELD), text, "the text stays to be corrected")
                time.sleep(0.3)  # the list of turns follows the game a few times a second
                self.assertEqual((self.spoken_status(engine), engine.script(TURNS)), before)
        engine.script("document.getElementById('your-turn').value = ''")

    @staticmethod
    def write_turn(engine, text):
        """Writes `text` in the field, key by key, and presses Enter, the live region cleared
        first so that the next words in it are the answer."""
        engine.script("(() => { document.getElementById('announcer').textContent = '';"
                      " const field = document.getElementById('your-turn');"
                      " field.value = ''; field.focus(); })()")
        engine.press(text + ENTER)

    @staticmethod
    def announced(engine):
        """The live region's words; a space that makes the same words twice new is no word."""
        return engine.script("document.getElementById('announcer').textContent") \
            .replace("\u00a0", "").strip()

    @staticmethod
    def spoken_status(engine):
        return engine.script("document.getElementById('game-status').textContent")

    def test_firefox(self):
        self.play(Firefox())

    def test_webkitgtk_with_shared_array_buffer(self):
        self.play(webkit.WebKit(shared_array_buffer=True))


class Host:
    """The game's site served with the isolation headers or without them, with some files left
    out or replaced by garbage, as a broken host would."""

    def __init__(self, isolating=True, missing=(), garbage=()):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}

            def do_GET(self):
                name = self.path.split("?")[0].rsplit("/", 1)[-1]
                if name in missing:
                    self.send_error(404)
                elif name in garbage:
                    body = b"not what the browser expects" * 10
                    self.send_response(200)
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                else:
                    super().do_GET()

            def end_headers(self):
                if isolating:
                    self.send_header("Cross-Origin-Opener-Policy", "same-origin")
                    self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=SITE))
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}/"

    def close(self):
        self._server.shutdown()
        self._server.server_close()


# Each case: its name (and its picture's), how to open the engine, the host (None: the page as
# scripts/web-serve.sh serves it), the words the status line must hold, and whether the console
# must be free of errors (a host's 404 is one).
CANNOT_RUN = [
    ("no-webgl", lambda: Chromium(extra_flags=["--disable-webgl"]), None,
     ["WebGL", "current Chrome, Edge, Firefox or Safari"], True),
    ("no-single-script", Chromium,
     dict(isolating=False, missing=["service-worker.js", "index-single.js"]),
     ["index-single.js", "network or host error"], False),
    ("no-single-wasm", Chromium,
     dict(isolating=False, missing=["service-worker.js", "index-single.wasm"]),
     ["index-single.wasm", "404", "network or host error"], False),
    ("no-index-js", Chromium, dict(missing=["index.js"]),
     ["index.js", "network or host error"], False),
    ("no-index-wasm", Chromium, dict(missing=["index.wasm"]),
     ["index.wasm", "404", "network or host error"], False),
    ("no-worker-script", Chromium, dict(missing=["index.worker.js"]),
     ["index.worker.js", "404", "network or host error"], False),
    ("broken-wasm", Chromium, dict(garbage=["index.wasm"]),
     ["The game stopped"], False),
]


class CannotRunTest(unittest.TestCase):
    def test_the_page_says_why_it_cannot_run_and_keeps_saying_it(self):
        for name, open_engine, host, words, clean_console in CANNOT_RUN:
            with self.subTest(case=name):
                host = host and Host(**host)
                try:
                    self.check(name, open_engine, host, words, clean_console)
                finally:
                    if host:
                        host.close()

    def check(self, name, open_engine, host, words, clean_console):
        url = host.url if host else URL
        engine = open_engine()
        game = Game(engine)
        try:
            engine.get(url)
            game.wait_until("a word on the status line", lambda: game.status() != "")
            first = game.status()
            for word in words:
                self.assertIn(word, first)
            time.sleep(3)  # long enough for a reload or a later failure to replace it
            self.assertEqual(game.status(), first)
            self.assertFalse(engine.script("running"), "the game started after all")
            engine.screenshot().save(os.path.join(OUT, f"{name}.png"))
            errors = engine.errors()
        finally:
            engine.close()
        if not clean_console:
            return
        if errors is None:  # an engine whose driver keeps no console
            errors = engine.console_errors(url, until=words[0])
        self.assertEqual(errors, [], "errors in the browser's console")


def main():
    global URL, SITE, OUT
    URL, SITE, OUT = sys.argv[1:4]
    os.makedirs(OUT, exist_ok=True)
    started = time.monotonic()
    loader = unittest.defaultTestLoader
    module = sys.modules[__name__]
    suite = (loader.loadTestsFromNames(sys.argv[4:], module) if len(sys.argv) > 4
             else loader.loadTestsFromModule(module))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    failed = len({getattr(test, "test_case", test).id()
                  for test, _ in result.failures + result.errors})
    print(f"Engine tests took {time.monotonic() - started:.0f} s; "
          f"pictures in {os.path.abspath(OUT)}")
    print(f"engines: {result.testsRun - failed} passed, {failed} failed")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
