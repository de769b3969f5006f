"""Play someone on the page, through a real ninemen-server: the lobby's panel, its open games
and games under way as the server lists them, a game offered by one page and joined from the
list by another, quick pairing (and a wait cancelled, which the server forgets), a name the
server refuses shown with its reason, the clocks beside the board, a finished game's page with
its record, names, clock and result and the record downloaded as a file of tags and turns, the
games this browser played listed with their links, axe-core's checks of the panel, and the panel
within a phone's 390 by 844 screen. Chromium headless, and (LobbyTwoBrowsersTest) Chromium and
Firefox ESR meeting in the lobby, which needs an X display.
Usage: lobby_test.py SERVER SITE [TEST...]: the ninemen-server program, the built site it serves,
and the tests to run (LobbyTest by default)."""

import json
import os
import re
import sys
import unittest

import friend_test
from access_test import NAMES
from browser import Page
from firefox import Firefox
from friend_test import (BLACK_POINTS, TIMEOUT, WHITE_POINTS, FriendDevice, ServedGames,
                         turns_on_the_list, write_turn)

AXE_SCRIPT = None
# The longest two pages' readings of the same clock may differ: the time between the two
# readings, and each page's own reckoning since the server's last figures.
CLOCKS_AGREE_MS = 500


class End:
    """One player's page, whichever browser shows it: `run` gives a JavaScript expression's
    value, `write` plays a whole turn in the "Your turn" field."""

    def __init__(self, run, write, wait):
        self.run, self.write, self.wait = run, write, wait

    def element(self, selector, what="textContent"):
        return self.run(f"document.querySelector({json.dumps(selector)}).{what}")

    def state(self, export):
        return json.loads(self.run(f"Module.UTF8ToString(Module._ninemen_friend_{export}())"))

    def open_lobby(self, name, clock="3+2", side="2"):
        self.run("(() => { document.getElementById('play-someone').click();"
                 f" document.getElementById('lobby-name').value = {json.dumps(name)};"
                 f" document.getElementById('lobby-clock').value = {json.dumps(clock)};"
                 f" document.getElementById('lobby-side').value = {json.dumps(side)};"
                 " return true; })()")
        self.wait("the lobby's panel", lambda: self.run("document.getElementById('lobby').open"))

    def press(self, id_):
        self.run(f"(() => {{ document.getElementById({json.dumps(id_)}).click(); return true; }})()")

    def listed(self, list_id):
        return self.run(f"[...document.querySelectorAll('#{list_id} li')]"
                        ".filter((item) => item.querySelector('button, a'))"
                        ".map((item) => item.textContent)")

    def playing(self):
        """Seated in a game both have joined, the lobby's panel closed."""
        return (self.state("state").get("started") and
                not self.run("document.getElementById('lobby').open"))

    def turns(self):
        return turns_on_the_list(self.element("#turns"))


def chromium_end(page):
    return End(lambda expression: page.driver.execute_script("return " + expression),
               lambda turn: write_turn(page, turn), page.wait_until)


def firefox_end(firefox, wait):
    def write(turn):
        firefox.script("(() => { const field = document.getElementById('your-turn');"
                       " field.value = ''; field.focus(); })()")
        firefox.press(turn + "\ue007")
    return End(firefox.script, write, wait)


def device(url, **hello):
    """A plain WebSocket client that has sent `hello` (a seek, a join, a pair) and read its seat."""
    client = FriendDevice(url)
    client.send(**hello)
    seat = client.receive_until("its seat", lambda m: m["kind"] in ("created", "joined"))
    client.code, client.token = seat["code"], seat["token"]
    return client


class LobbyTest(ServedGames):
    def setUp(self):
        self.ws = f"ws://127.0.0.1:{self.port}/ws"

    def page(self, url=None, **options):
        page = Page(url or self.url, **options)
        self.addCleanup(page.close)
        page.wait_until("the Play someone button", lambda: page.driver.execute_script(
            "return !document.getElementById('play-someone').hidden"))
        return page

    def client(self, **hello):
        client = device(self.ws, **hello)
        self.addCleanup(client.close)
        return client

    def fill_the_lobby(self, seeker, white, black):
        """An open game of `seeker`'s, and a game under way between `white` and `black`, beside
        any that the class's earlier tests left on its server."""
        self.client(kind="seek", side="black", clock="5+3", name=seeker)
        under_way = self.client(kind="seek", side="white", clock="10+5", name=white)
        self.client(kind="join", code=under_way.code, name=black)
        return (f"{seeker}, plays Black, 5+3Join",
                f"{white} \u2013 {black}, 10+5, 0 watchingWatch")

    @staticmethod
    def wait_for_the_lobby(end, open_game, under_way):
        end.wait("both lists", lambda: open_game in end.listed("lobby-open") and
                 under_way in end.listed("lobby-playing"))

    def test_quick_pairing_a_cancelled_wait_and_a_refused_name(self):
        first, second = chromium_end(self.page()), chromium_end(self.page())
        # A name the server does not take: its reason, and the panel still open to try again.
        first.open_lobby("Ann!", clock="10+5")
        first.press("lobby-find")
        first.wait("the server's reason", lambda: first.element("#lobby-refusal") ==
                   "a name has only letters, digits, spaces, '-' and '_'")
        self.assertTrue(first.run("!document.getElementById('lobby-start').hidden"))
        self.assertFalse(first.state("state")["shown"])
        # A wait cancelled is forgotten: the next two who ask for 10+5 are paired together.
        first.run("(() => { document.getElementById('lobby-name').value = 'Ann'; return 1; })()")
        first.press("lobby-find")
        first.wait("the wait told", lambda: "10+5" in first.element("#lobby-waiting"))
        first.press("lobby-cancel")
        first.wait("the wait ended", lambda: not first.state("state")["shown"])
        second.open_lobby("Ben", clock="10+5")
        second.press("lobby-find")
        second.wait("the wait told", lambda: "10+5" in second.element("#lobby-waiting"))
        other = self.client(kind="pair", clock="10+5", name="Cleo")
        second.wait("the page paired", second.playing)
        self.assertFalse(first.state("state")["shown"], "the cancelled wait was paired")
        self.assertEqual(second.state("table")["code"], other.code)
        # Quick pairing of two pages.
        first.open_lobby("Ann", clock="5+3")
        first.press("lobby-find")
        first.wait("the wait told", lambda: "5+3" in first.element("#lobby-waiting"))
        second.run("(() => { Module._ninemen_key('M'.charCodeAt(0)); return 1; })()")
        second.open_lobby("Ben", clock="5+3")
        second.press("lobby-find")
        for end in (first, second):
            end.wait("both pages paired", end.playing)
        sides = {first.state("state")["side"], second.state("state")["side"]}
        self.assertEqual(sides, {"white", "black"})
        for end in (first, second):
            table = end.state("table")
            self.assertEqual((table["clock"], table["white"], table["black"]),
                             ("5+3", "5:00", "5:00"))
            self.assertEqual({table["whiteName"], table["blackName"]}, {"Ann", "Ben"})
            end.wait("the clocks beside the board",
                     lambda: end.element("#clock-white .clock-time") == "5:00" and
                     not end.run("document.getElementById('clocks').hidden"))

    def test_a_finished_game_s_page_its_record_file_and_the_games_of_this_device(self):
        page = self.page()
        end = chromium_end(page)
        end.open_lobby("Ann", clock="3+2", side="0")
        end.press("lobby-offer")
        end.wait("the game offered", lambda: end.state("table").get("code", "") != "")
        code = end.state("table")["code"]
        # Another device sees it in the lobby and joins it.
        watcher = FriendDevice(self.ws)
        self.addCleanup(watcher.close)
        watcher.send(kind="lobby")
        listed = watcher.receive_until("the open game", lambda m: m["kind"] == "lobby" and any(
            game["code"] == code for game in m["open"]))
        self.assertIn({"code": code, "name": "Ann", "side": "white", "clock": "3+2"},
                      listed["open"])
        friend = self.client(kind="join", code=code, name="Ben")
        end.wait("the game begun", end.playing)
        played = []
        for white, black in zip(WHITE_POINTS[:2], BLACK_POINTS[:2]):
            end.write(NAMES[white])
            played.append(NAMES[white])
            friend.wait_for_turn(len(played))
            friend.play(len(played) + 1, NAMES[black])
            played.append(NAMES[black])
            end.wait(f"{NAMES[black]} on the page", lambda: end.turns() == played)
        friend.send(kind="resign", code=code, token=friend.token)
        end.wait("the result", lambda: "resigned" in end.element("#friend-words"))

        # The game is this browser's, listed with its link.
        end.run("(() => { document.getElementById('play-someone').click(); return 1; })()")
        end.wait("the games of this device", lambda: len(end.listed("lobby-mine")) == 1)
        entry = end.listed("lobby-mine")[0]
        self.assertRegex(entry, r"^Ann \u2013 Ben, \d{4}\.\d\d\.\d\d, 1-0$")
        link = end.run("document.querySelector('#lobby-mine a').href")
        self.assertEqual(link, f"{self.url}?game={code}")
        date = re.search(r"\d{4}\.\d\d\.\d\d", entry).group(0)

        # The game's page, for its player and for anyone else.
        for who, shown in (("the player", page), ("a stranger", self.page(link))):
            with self.subTest(who=who):
                shown.open(link)
                seen = chromium_end(shown)
                seen.wait("the record", lambda: seen.turns() == played)
                seen.wait("the names and clock", lambda: seen.element("#game-facts") ==
                          "White: Ann. Black: Ben. Clock: 3+2.")
                self.assertIn("White wins: Black resigned", seen.element("#friend-words"))
                # The download: the file the button makes, caught as the browser is given it.
                shown.driver.execute_script(
                    "window.caughtRecords = []; const make = URL.createObjectURL;"
                    "URL.createObjectURL = (blob) => { caughtRecords.push(blob); return make(blob); };"
                    "document.getElementById('download-record').click();")
                text = shown.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "caughtRecords[0].text().then(done)")
                tags = re.findall(r'^\[(\w+) "([^"]*)"\]$', text, re.M)
                # The player's date is the one kept with the game; anyone else's is today's,
                # the same day in this test.
                self.assertEqual(dict(tags), {"White": "Ann", "Black": "Ben", "Date": date,
                                              "Clock": "3+2", "Result": "1-0",
                                              "Reason": "resigned", "Game": code})
                self.assertTrue(text.endswith("\n\n1. a7 d7 2. g7 a4 1-0\n"), text)

    def test_a_clock_s_last_minute_is_said_once_as_it_begins(self):
        # A minute for each side and nothing added: Black's clock is under a minute as soon as
        # it runs.
        white = self.client(kind="seek", side="white", clock="1+0", name="Cleo")
        page = self.page()
        end = chromium_end(page)
        page.driver.execute_script(
            "window.saidWords = []; const say = window.ninemenAnnounce;"
            "window.ninemenAnnounce = (words) => { saidWords.push(words); say(words); };")
        end.open_lobby("Ann")
        end.wait("Cleo's game", lambda: end.listed("lobby-open") ==
                 ["Cleo, plays White, 1+0Join"])
        end.run("(() => { document.querySelector('#lobby-open button').click(); return 1; })()")
        end.wait("the game begun", end.playing)
        warning = "Black: less than a minute left."
        white.play(1, NAMES[WHITE_POINTS[0]])
        end.wait("the warning said", lambda: warning in end.run("saidWords"))
        end.write(NAMES[BLACK_POINTS[0]])
        white.wait_for_turn(2)
        white.play(3, NAMES[WHITE_POINTS[1]])
        end.wait("White's turn 3", lambda: len(end.turns()) == 3)
        # Black's clock, stopped through White's turn, shown falling again: the page has read
        # it running since.
        stopped = end.element("#clock-black .clock-time")
        end.wait("Black's clock falling again",
                 lambda: end.element("#clock-black .clock-time") != stopped)
        self.assertEqual(end.run("saidWords").count(warning), 1)
        self.assertNotIn("White: less than a minute left.", end.run("saidWords"))

    def test_axe_finds_nothing_in_the_lobby_s_panel(self):
        if not AXE_SCRIPT:
            self.skipTest("no axe-core script given (NINEMEN_AXE_SCRIPT)")
        open_game, under_way = self.fill_the_lobby("Cleo", "Dara", "Emil")
        page = self.page()
        end = chromium_end(page)
        end.open_lobby("Ann")
        self.wait_for_the_lobby(end, open_game, under_way)
        self.assertEqual(page.axe_violations(AXE_SCRIPT), [])
        # Waiting for a pairing, its words and its Cancel button.
        end.press("lobby-find")
        end.wait("the wait told", lambda: end.element("#lobby-waiting") != "")
        self.assertEqual(page.axe_violations(AXE_SCRIPT), [], "while waiting")

    def test_on_a_phone_the_lobby_s_panel_fits_the_screen(self):
        open_game, under_way = self.fill_the_lobby("Fay", "Gus", "Hal")
        page = self.page(phone=True)
        end = chromium_end(page)
        page.wait_until("the page within the screen", lambda: page.layout_faults() == [])
        page.tap_element("#play-someone")
        page.wait_until("the panel", lambda: end.run("document.getElementById('lobby').open"))
        self.wait_for_the_lobby(end, open_game, under_way)
        self.assertEqual(page.layout_faults(), [], "with the panel open")
        # Watching from the list by a tap: the panel closes on the game under way.
        left, top, width, height = page.driver.execute_script(
            "const item = [...document.querySelectorAll('#lobby-playing li')]"
            ".find((entry) => entry.textContent.startsWith('Gus'));"
            "const r = item.querySelector('button').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        page.tap(left + width / 2, top + height / 2)
        end.wait("the game watched", lambda: not end.run("document.getElementById('lobby').open")
                 and end.state("table").get("whiteName") == "Gus")


class LobbyTwoBrowsersTest(ServedGames):
    """Chromium offers a 3+2 game in the lobby; Firefox ESR finds it in its list and joins; they
    play turns in the "Your turn" field and read the same clocks. Needs an X display."""

    def test_chromium_offers_firefox_joins_from_the_list_and_the_clocks_agree(self):
        page = Page(self.url)
        self.addCleanup(page.close)
        firefox = Firefox()
        self.addCleanup(firefox.close)
        firefox.get(self.url)
        chromium, gecko = chromium_end(page), firefox_end(firefox, page.wait_until)
        for end in (chromium, gecko):
            end.wait("the Play someone button",
                     lambda: end.run("typeof running !== 'undefined' && running && "
                                     "!document.getElementById('play-someone').hidden"))
        chromium.open_lobby("Ann", clock="3+2", side="0")
        chromium.press("lobby-offer")
        gecko.open_lobby("Łucja")
        gecko.wait("Ann's game in Firefox's list",
                   lambda: gecko.listed("lobby-open") == ["Ann, plays White, 3+2Join"])
        gecko.run("(() => { document.querySelector('#lobby-open button').click(); return 1; })()")
        for end in (chromium, gecko):
            end.wait("the game begun on both pages", end.playing)

        def clocks_agree():
            a, b = chromium.state("table"), gecko.state("table")
            return (a["running"] == b["running"] and
                    abs(a["whiteMs"] - b["whiteMs"]) <= CLOCKS_AGREE_MS and
                    abs(a["blackMs"] - b["blackMs"]) <= CLOCKS_AGREE_MS)

        played = []
        for white, black in zip(WHITE_POINTS[:3], BLACK_POINTS[:3]):
            for end, other, point in ((chromium, gecko, white), (gecko, chromium, black)):
                end.write(NAMES[point])
                played.append(NAMES[point])
                end.wait(f"{NAMES[point]} on both pages",
                         lambda: end.turns() == played and other.turns() == played)
                self.assertTrue(clocks_agree(), (chromium.state("table"), gecko.state("table")))
        # White to move: its clock runs, marked on both pages, and the names beside it.
        for end in (chromium, gecko):
            before = end.state("table")
            end.wait("White's clock falling", lambda: end.state("table")["whiteMs"] <
                     before["whiteMs"])
            self.assertEqual(end.state("table")["blackMs"], before["blackMs"])
            self.assertEqual(end.state("table")["running"], "white")
            self.assertEqual(end.run("document.getElementById('clock-white')"
                                     ".getAttribute('aria-current')"), "true")
            self.assertIsNone(end.run("document.getElementById('clock-black')"
                                      ".getAttribute('aria-current')"))
            self.assertEqual(end.element("#clock-white .clock-name"), "Ann")
            self.assertEqual(end.element("#clock-black .clock-name"), "Łucja")
            self.assertRegex(end.element("#clock-white .clock-time"), r"^[23]:\d\d$")
        gecko.run("(() => { Module._ninemen_key('Q'.charCodeAt(0)); return 1; })()")
        for end in (chromium, gecko):
            end.wait("the result on both pages", lambda: "resigned" in end.element("#friend-words"))
            end.wait("the game kept on both devices",
                     lambda: end.run("(JSON.parse(localStorage.getItem('ninemen-games') || '[]')"
                                     "[0] || {}).result") == "1-0")
        self.assertTrue(clocks_agree())
        self.assertEqual(self.stored(chromium.state("table")["code"]), played)


def main():
    global AXE_SCRIPT
    friend_test.SERVER, friend_test.SITE = sys.argv[1], sys.argv[2]
    AXE_SCRIPT = os.environ.get("NINEMEN_AXE_SCRIPT", "")
    names = sys.argv[3:]
    loader = unittest.defaultTestLoader
    suite = (loader.loadTestsFromNames(names, sys.modules[__name__]) if names
             else loader.loadTestsFromTestCase(LobbyTest))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
