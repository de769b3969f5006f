"""The page where the browser does not make it cross-origin isolated, in headless Chromium: a
host name mapped to this machine (phone.test), over plain HTTP, is no secure context, so the page
has no service worker, no isolation and no SharedArrayBuffer, as on a phone that opens the
desktop's hosting on a local network. The page must start its build without threads at once,
having fetched none of the threaded build's files, and play: W against the computer at its
strongest with a reply, a hint, a take-back; two players, and the turns copied. Then a whole game with a friend
through ninemen-server, as friend_test.py plays it, with the page from the mapped host name.
Usage: unisolated_test.py PLAIN_URL SERVER SITE: the site from a host without the isolation
headers on 127.0.0.1, the ninemen-server program and the site it serves."""

import functools
import sys
import unittest
import urllib.parse

import friend_test
from browser import BLACK, BOARD_BG, WHITE, Page, point_layout

HOST = "phone.test"
MAPPED = [f"--host-resolver-rules=MAP {HOST} 127.0.0.1"]
PLAIN_URL = None
# Chromium's own note, on every page from a host that is not secure, that it ignored the
# isolation header the host sent (ninemen-server sends it to every page): the very case here.
IGNORED_HEADER = "Cross-Origin-Opener-Policy header has been ignored"
THREADED_FILES = ("index.js", "index.wasm", "index.worker.js")


def mapped(url):
    """`url` on 127.0.0.1 as the page opens it: by the mapped host name."""
    parts = urllib.parse.urlsplit(url)
    return parts._replace(netloc=f"{HOST}:{parts.port}").geturl()


class MappedPage(Page):
    """A page whose host names go to 127.0.0.1, and whose console leaves out IGNORED_HEADER."""

    def __init__(self, url, *args, **kwargs):
        super().__init__(url, *args, extra_flags=MAPPED, **kwargs)

    def collect_console(self):
        return [entry for entry in super().collect_console()
                if IGNORED_HEADER not in entry["message"]]


class UnisolatedPageTest(unittest.TestCase):
    def setUp(self):
        self.page = MappedPage(mapped(PLAIN_URL))
        self.addCleanup(self.check_console_and_close)

    def check_console_and_close(self):
        errors = [entry["message"] for entry in self.page.collect_console()
                  if entry["level"] == "SEVERE"]
        self.page.close()
        self.assertEqual(errors, [], "errors in the browser's console")

    def script(self, text):
        return self.page.driver.execute_script(text)

    def record(self):
        return self.script("return Module.UTF8ToString(Module._ninemen_record())")

    def announced(self):
        return self.script("return document.getElementById('announcer').textContent")

    def wait_for_turns(self, count):
        self.page.wait_until(f"{count} turns on the record", lambda: len(
            friend_test.turns_on_the_list(self.record())) == count)

    def test_the_page_runs_without_threads_and_plays_every_mode(self):
        page = self.page
        self.assertIs(self.script("return crossOriginIsolated"), False)
        self.assertIs(self.script("return isSecureContext"), False)
        fetched = self.script("return performance.getEntriesByType('resource')"
                              ".map((entry) => new URL(entry.name).pathname.slice(1))")
        self.assertIn("index-single.wasm", fetched)
        self.assertIn("index-single.js", fetched)
        for name in THREADED_FILES:
            self.assertNotIn(name, fetched, "a file of the threaded build was fetched")

        # The computer at its strongest replies, and its search lets the page go on meanwhile:
        # the page's own timer keeps firing, as the longest gap between its ticks shows.
        self.script("window.longestGap = 0; let last = performance.now();"
                    "setInterval(() => { const now = performance.now();"
                    " longestGap = Math.max(longestGap, now - last); last = now; }, 10)")
        page.press("5")
        page.press("w")
        page.wait_until("the board", lambda: page.shows(250, 250, BOARD_BG))
        page.click_point(0)
        page.wait_until("White's piece", lambda: page.shows(*point_layout(0), WHITE))
        self.wait_for_turns(2)
        page.click_point(3)
        self.wait_for_turns(4)
        print(f"\n  the longest gap between the page's 10 ms ticks while strength 5 played two "
              f"turns: {self.script('return longestGap'):.0f} ms", file=sys.stderr)

        # The hint, found by the coach, and the take-back of the person's turn.
        page.driver.find_element("id", "hint").click()
        page.wait_until("the hint", lambda: "Hint:" in self.announced())
        page.press("u")
        self.wait_for_turns(2)
        self.assertTrue(page.shows(*point_layout(0), WHITE))

        # Two players: each click is a side's turn, with no computer in between.
        page.press("m")
        page.press("h")
        page.wait_until("the empty board", lambda: self.record() == "")
        page.click_point(0)
        page.wait_until("White's piece", lambda: page.shows(*point_layout(0), WHITE))
        page.click_point(1)
        page.wait_until("Black's piece", lambda: page.shows(*point_layout(1), BLACK))
        self.assertEqual(friend_test.turns_on_the_list(self.record()), ["a7", "d7"])

        # A page that is not a secure context has no navigator.clipboard of the browser's own;
        # the Copy button copies the turns all the same.
        page.driver.find_element("id", "copy").click()
        page.wait_until("the turns copied", lambda: self.script(
            "return document.getElementById('copy').textContent") == "Copied")


class UnisolatedFriendTest(friend_test.FriendTest):
    """friend_test's whole game, with the page (and the watcher) from the mapped host name."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.url = mapped(cls.url)

    def setUp(self):
        friend_test.Page = MappedPage
        self.addCleanup(functools.partial(setattr, friend_test, "Page", Page))
        super().setUp()
        self.assertIs(self.script("return crossOriginIsolated"), False)


def main():
    global PLAIN_URL
    PLAIN_URL, friend_test.SERVER, friend_test.SITE = sys.argv[1:4]
    loader = unittest.defaultTestLoader
    suite = unittest.TestSuite([
        loader.loadTestsFromTestCase(UnisolatedPageTest),
        UnisolatedFriendTest(
            "test_a_whole_game_with_a_friend_and_the_page_opened_again_from_its_link"),
    ])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
