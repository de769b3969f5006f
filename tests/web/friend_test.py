"""A game with a friend on the page in headless Chromium, through a real ninemen-server that
serves the page and keeps its games: the page creates a game and shows its code and link (its
QR code read back from a screenshot of the panel by zbarimg), a friend's device (a plain
WebSocket client here) joins by the code, and they play turn by turn; the page is closed and
opened again from its link midway and holds its seat; the server is killed with SIGKILL and
started again, and the page connects again by itself; the friend resigns; a third browser that
opens the link watches; on a phone, upright and on its side, the menu with its fifth mode button
and the panel stay within the screen.
At the end the page's list of turns, the turns the friend's device was told and the server's
stored record are the same, and the page's status and live region have told the game. A page
from a server that holds no games (a plain static host) offers no game with a friend.
Chromium and Firefox ESR also play each other (TwoBrowsersTest), and the desktop game of the
same build as the server plays the page (DesktopTest), through that server and through its own
hosting, whose page opens from the link in its window's QR code; both need an X display.
Usage: friend_test.py SERVER SITE [PLAIN_URL [TEST...]]: the ninemen-server program, the built
site it serves, a plain host of the same site ("-" for none), and the tests to run (FriendTest
by default)."""

import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

import websocket  # python3-websocket
from PIL import ImageGrab
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from access_test import NAMES
from browser import BLACK, BOARD_BG, EMPTY, PHONE, Page, WHITE, layout_frame, point_layout
from firefox import Firefox

SERVER = SITE = PLAIN_URL = DESKTOP = AXE_SCRIPT = None
# Placements that close no mill: White takes the corners of the outer square, Black the middle
# of each of its sides, which leaves every line of three open to neither.
WHITE_POINTS = [0, 2, 21, 23]  # a7 g7 a1 g1
BLACK_POINTS = [1, 9, 14, 22]  # d7 a4 g4 d1
TIMEOUT = 20  # seconds for any one thing to happen
# A host name mapped to 127.0.0.1: a page from it is no secure context, as on a phone that opens
# a link to this machine on its network.
PHONE_HOST = "phone.test"


class FriendDevice:
    """The friend's device: joins a game by its code and plays the turns it is given."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=TIMEOUT)
        self.turns = {}  # the server's turn notices, by number
        self.messages = []
        self.token = None

    def send(self, **message):
        self.socket.send(json.dumps(message))

    def receive_until(self, what, accept):
        """Reads messages until one satisfies `accept`; fails naming `what` after TIMEOUT."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            self.socket.settimeout(max(0.1, deadline - time.monotonic()))
            message = json.loads(self.socket.recv())
            self.messages.append(message)
            if message["kind"] == "turn":
                self.turns[message["number"]] = message["turn"]
            if accept(message):
                return message
        raise AssertionError(f"the friend's device gave up waiting for {what}: "
                             f"{self.messages[-5:]}")

    def join(self, code):
        self.code = code
        self.send(kind="join", code=code)
        joined = self.receive_until("its seat", lambda m: m["kind"] == "joined")
        self.token = joined["token"]
        return joined["side"]

    def reconnect(self, url):
        """A new connection, its seat taken again with the token, and the game as it stands."""
        self.socket.close()
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                self.socket = websocket.create_connection(url, timeout=TIMEOUT)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        self.send(kind="resume", code=self.code, token=self.token)
        self.receive_until("the game again", lambda m: m["kind"] == "game")

    def wait_for_turn(self, number):
        if number not in self.turns:
            self.receive_until(f"turn {number}", lambda m: number in self.turns)
        return self.turns[number]

    def play(self, number, turn):
        self.send(kind="turn", code=self.code, token=self.token, number=number, turn=turn)
        self.wait_for_turn(number)

    def close(self):
        self.socket.close()


def turns_on_the_list(text):
    """The turns on the page's list: a number and a dot start each pair."""
    return [word for word in text.split() if not word.endswith(".")]


def text_of(page, id_):
    return page.driver.execute_script(f"return document.getElementById('{id_}').textContent")


def create_game_for_white(page):
    """A new game for White from the page's panel, the panel closed again: its code and link."""
    run = page.driver.execute_script
    run("document.querySelector('button[data-key=\"F\"]').click();"
        "document.getElementById('friend-side').value = '0';"
        "document.getElementById('friend-create').click()")
    page.wait_until("the code", lambda: text_of(page, "friend-shown-code") != "")
    code, link = text_of(page, "friend-shown-code"), text_of(page, "friend-link")
    run("document.getElementById('friend-close').click()")
    return code, link


def read_qr_codes(png):
    """The texts of the QR codes that zbarimg (Debian's zbar-tools) reads in a PNG picture."""
    with tempfile.NamedTemporaryFile(suffix=".png") as picture:
        picture.write(png)
        picture.flush()
        read = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable",
                               picture.name], capture_output=True, text=True, timeout=TIMEOUT)
    return read.stdout.splitlines()


def write_turn(page, turn):
    """`turn` written in the page's "Your turn" field and Enter, the keys given back after."""
    page.driver.execute_script("const field = document.getElementById('your-turn');"
                               "field.value = ''; field.focus()")
    ActionChains(page.driver).send_keys(turn + Keys.ENTER).perform()
    page.driver.execute_script("document.getElementById('your-turn').blur()")


class ServedGames(unittest.TestCase):
    """A ninemen-server of its own for each class of tests, on a free port, with an empty
    database."""

    @classmethod
    def setUpClass(cls):
        cls.data = tempfile.TemporaryDirectory()
        cls.database = os.path.join(cls.data.name, "games.db")
        cls.start_server(0)
        cls.url = f"http://127.0.0.1:{cls.port}/"

    server_options = ()  # more of ninemen-server's options, for a class that needs them

    @classmethod
    def start_server(cls, port):
        cls.server = subprocess.Popen(
            [SERVER, "--listen", f"127.0.0.1:{port}", "--site", SITE, "--database",
             cls.database, *cls.server_options], stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not found:
            cls.server.kill()
            raise AssertionError(f"ninemen-server did not start: {line!r}")
        cls.port = int(found.group(1))

    @classmethod
    def kill_and_restart_server(cls):
        """SIGKILL, as a crash or a power cut, and the server started again on the same port and
        database."""
        cls.server.kill()
        cls.server.wait(timeout=10)
        cls.start_server(cls.port)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.data.cleanup()

    def stored(self, code):
        return [row[0] for row in sqlite3.connect(self.database).execute(
            "SELECT turn FROM turns WHERE code = ? ORDER BY number", (code,))]


class FriendTest(ServedGames):
    def setUp(self):
        self.page = Page(self.url)
        self.addCleanup(lambda: self.page.close())
        self.driver = self.page.driver

    def script(self, text, *args):
        return self.driver.execute_script(text, *args)

    def text_of(self, id_):
        return text_of(self.page, id_)

    def status(self):
        return self.text_of("game-status")

    def test_a_whole_game_with_a_friend_and_the_page_opened_again_from_its_link(self):
        page, driver = self.page, self.driver
        # The menu offers the game; the panel creates one for White and shows its invitation.
        page.wait_until("the Play a friend button",
                        lambda: self.script("return !document.getElementById('play-friend')"
                                            ".hidden"))
        page.click_button("F")
        page.wait_until("the panel", lambda: self.script(
            "return document.getElementById('friend').open"))
        self.script("document.getElementById('friend-side').value = '0'")
        driver.find_element("id", "friend-create").click()
        page.wait_until("the code", lambda: self.text_of("friend-shown-code") != "")
        code = self.text_of("friend-shown-code")
        link = self.text_of("friend-link")
        self.assertRegex(code, r"^[A-Z0-9]{6}$")
        self.assertEqual(link, f"{self.url}?game={code}")
        self.assertEqual(driver.current_url, link, "the address is the game's link")
        # A phone's camera reads the same link from the panel's QR code.
        panel = driver.find_element("id", "friend")
        self.assertEqual(read_qr_codes(panel.screenshot_as_png), [link])
        page.wait_until("the code in the status", lambda: f"the code is {code}" in self.status())
        driver.find_element("id", "friend-close").click()

        friend = FriendDevice(f"ws://127.0.0.1:{self.port}/ws")
        self.addCleanup(friend.close)
        self.assertEqual(friend.join(code), "black")
        page.wait_until("White's turn on the page", lambda: self.status().startswith("Your turn"))

        played = []
        for index in range(4):
            number = 2 * index + 1
            page.click_point(WHITE_POINTS[index])
            self.assertEqual(friend.wait_for_turn(number), NAMES[WHITE_POINTS[index]])
            played.append(NAMES[WHITE_POINTS[index]])
            if index == 1:
                # Closed and opened again from its link: the seat is this browser's still.
                driver.get(link)
                page.wait_until_running()
                page.wait_until("the game as it stands", lambda: turns_on_the_list(
                    self.text_of("turns")) == played)
            if index == 2:
                # The server killed and started again: the page connects again by itself, and
                # the game goes on with no turn lost or doubled.
                self.kill_and_restart_server()
                friend.reconnect(f"ws://127.0.0.1:{self.port}/ws")
            self.script("document.getElementById('announcer').textContent = ''")
            friend.play(number + 1, NAMES[BLACK_POINTS[index]])
            played.append(NAMES[BLACK_POINTS[index]])
            page.wait_until(f"the friend's turn {number + 1} on the board",
                            lambda: page.shows(*point_layout(BLACK_POINTS[index]), BLACK))
            page.wait_until("the friend's turn told", lambda: (
                f"Black places a piece on {NAMES[BLACK_POINTS[index]]}." in
                self.text_of("announcer")))
            page.wait_until("the page's turn again",
                            lambda: self.status().startswith("Your turn"))
        self.assertTrue(page.shows(*point_layout(WHITE_POINTS[0]), WHITE))

        friend.send(kind="resign", code=code, token=friend.token)
        page.wait_until("the result", lambda: "resign" in self.status().lower())
        page.wait_until("the result told", lambda: "resign" in self.text_of("announcer").lower())

        stored = self.stored(code)
        told = [friend.turns[n] for n in sorted(friend.turns)]
        self.assertEqual(turns_on_the_list(self.text_of("turns")), played)
        self.assertEqual(told, played)
        self.assertEqual(stored, played)
        # The browser's own word of each refused attempt while the server was down is expected.
        errors = [entry["message"] for entry in page.collect_console()
                  if entry["level"] == "SEVERE" and "WebSocket connection to" not in
                  entry["message"]]
        self.assertEqual(errors, [])

        # A third browser opening the link has no seat: it watches the game as it stands.
        watcher = Page(link)
        self.addCleanup(watcher.close)
        watcher.wait_until("the game watched", lambda: turns_on_the_list(
            watcher.driver.execute_script(
                "return document.getElementById('turns').textContent")) == played)

    def test_axe_finds_no_violation_in_the_panel_and_a_game_with_a_friend(self):
        page = self.page
        page.click_button("F")
        page.wait_until("the panel", lambda: self.script(
            "return document.getElementById('friend').open"))
        self.assertEqual(page.axe_violations(AXE_SCRIPT), [], "in the panel")
        self.script("document.getElementById('friend-side').value = '0';"
                    "document.getElementById('friend-create').click()")
        page.wait_until("the code", lambda: self.text_of("friend-shown-code") != "")
        self.assertEqual(page.axe_violations(AXE_SCRIPT), [], "in the invitation")
        code = self.text_of("friend-shown-code")
        self.script("document.getElementById('friend-close').click()")
        friend = FriendDevice(f"ws://127.0.0.1:{self.port}/ws")
        self.addCleanup(friend.close)
        friend.join(code)
        page.wait_until("White's turn on the page", lambda: self.status().startswith("Your turn"))
        self.assertEqual(page.axe_violations(AXE_SCRIPT), [], "in a game with a friend")

    def test_on_a_phone_the_menu_with_play_a_friend_and_the_panel_fit_the_screen(self):
        self.page.close()
        self.page = page = Page(self.url, phone=True)
        self.driver = page.driver
        page.wait_until("the Play a friend button", lambda: self.script(
            "return !document.getElementById('play-friend').hidden"))
        for orientation, (width, height) in (("portrait", PHONE), ("landscape", PHONE[::-1])):
            with self.subTest(orientation=orientation):
                page.emulate_phone(width, height)
                page.wait_until("the page within the screen", lambda: page.layout_faults() == [])
                page.tap_button("F")
                page.wait_until("the panel", lambda: self.script(
                    "return document.getElementById('friend').open"))
                self.assertEqual(page.layout_faults(), [], "with the panel open")
                page.tap_element("#friend-close")
                page.wait_until("the panel closed", lambda: not self.script(
                    "return document.getElementById('friend').open"))

    def test_a_page_from_a_plain_host_offers_no_game_with_a_friend(self):
        if not PLAIN_URL:
            self.skipTest("no plain host given")
        page = Page(PLAIN_URL)
        self.addCleanup(page.close)
        self.assertTrue(page.driver.execute_script(
            "return document.getElementById('play-friend').hidden"))
        page.press("f")  # F on the menu is then no mode: an empty match screen, no panel
        self.assertFalse(page.driver.execute_script(
            "return document.getElementById('friend').open"))


class TwoBrowsersTest(ServedGames):
    """Chromium creates, Firefox ESR joins by the link; each plays its turns in the "Your turn"
    field, as a screen reader's user does, and sees the other's. Needs an X display (Firefox
    has WebGL only there)."""

    def test_chromium_and_firefox_play_a_game_through_the_server(self):
        chromium = Page(self.url)
        self.addCleanup(chromium.close)
        firefox = Firefox()
        self.addCleanup(firefox.close)
        code, link = create_game_for_white(chromium)
        firefox.get(link)

        def text(engine, id_):
            return (text_of(chromium, id_) if engine is chromium else
                    firefox.script(f"document.getElementById('{id_}').textContent"))

        def status(engine):
            return text(engine, "game-status")

        def listed(engine):
            return turns_on_the_list(text(engine, "turns"))

        def write(engine, turn):
            if engine is chromium:
                return write_turn(chromium, turn)
            firefox.script("(() => { const field = document.getElementById('your-turn');"
                           " field.value = ''; field.focus(); })()")
            firefox.press(turn + "\ue007")

        wait = chromium.wait_until
        wait("both seats taken", lambda: status(firefox).startswith("Your friend's turn") and
             status(chromium).startswith("Your turn"))
        played = []
        for white, black in zip(WHITE_POINTS, BLACK_POINTS):
            for engine, other, point in ((chromium, firefox, white), (firefox, chromium, black)):
                write(engine, NAMES[point])
                played.append(NAMES[point])
                wait(f"{NAMES[point]} on both pages",
                     lambda: listed(engine) == played and listed(other) == played)
        # Firefox's player resigns by the key, from the board.
        firefox.script("document.getElementById('canvas').focus()")
        firefox.press("q")
        wait("the result on both pages", lambda: "resign" in status(chromium).lower() and
             "resign" in status(firefox).lower())
        self.assertEqual(self.stored(code), played)
        self.assertEqual(listed(chromium), played)
        self.assertEqual(listed(firefox), played)


class DesktopTest(ServedGames):
    """The desktop game, its window in the X display, joins the page's game by the server's
    address and the code typed in its window, and the two play: the page in its field, the
    desktop by typing the points' names. The desktop's board is read from the screen. Then the
    desktop hosts a game itself: the link read by zbarimg from its window's QR code opens the
    page from the desktop's own server, and the page plays the desktop there. And the desktop
    and the page, each asking the lobby for a game of 3+2, are paired and play."""

    def start_desktop(self, env=None):
        """The desktop game started, its window focused."""
        log = tempfile.TemporaryFile()
        desktop = subprocess.Popen([DESKTOP], stdout=log, stderr=subprocess.STDOUT, env=env)
        self.addCleanup(desktop.wait, 10)
        self.addCleanup(desktop.kill)
        self.window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--name", "Nine Men Morris"],
            capture_output=True, text=True, timeout=TIMEOUT, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True,
                       timeout=TIMEOUT)
        self.geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", self.window], capture_output=True,
            text=True, check=True).stdout.split())

    def window_picture(self):
        g = self.geometry
        left, top = int(g["X"]), int(g["Y"])
        return ImageGrab.grab(bbox=(left, top, left + int(g["WIDTH"]), top + int(g["HEIGHT"])),
                              xdisplay=os.environ["DISPLAY"])

    @staticmethod
    def keys(*names):
        subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True, timeout=TIMEOUT)

    @staticmethod
    def type_text(text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True, timeout=TIMEOUT)

    def desktop_shows(self, point, colour):
        left, top, scale, _ = layout_frame(int(self.geometry["WIDTH"]),
                                           int(self.geometry["HEIGHT"]))
        screen = self.window_picture()

        def shows(x, y, expected):
            got = screen.getpixel((round(left + x * scale), round(top + y * scale)))
            return all(abs(a - b) <= 8 for a, b in zip(got, expected))

        # The window is white until the match is drawn, and takes no turn before: the board's
        # own colour must show too, between a7 and b6, where no line runs.
        (ax, ay), (bx, by) = point_layout(0), point_layout(3)
        return shows((ax + bx) / 2, (ay + by) / 2, BOARD_BG) and shows(*point_layout(point),
                                                                        colour)

    def test_the_desktop_game_and_the_page_play_a_game_through_the_server(self):
        page = Page(self.url)
        self.addCleanup(page.close)
        code, _ = create_game_for_white(page)
        self.start_desktop()

        def listed():
            return turns_on_the_list(text_of(page, "turns"))

        # F, the address, Enter, the code, Enter: the desktop takes Black's seat.
        self.keys("f")
        self.type_text(f"127.0.0.1:{self.port}")
        self.keys("Return")
        self.type_text(code)
        self.keys("Return")
        page.wait_until("the desktop in Black's seat",
                        lambda: text_of(page, "game-status").startswith("Your turn"))

        played = []
        for white, black in zip(WHITE_POINTS, BLACK_POINTS):
            write_turn(page, NAMES[white])
            played.append(NAMES[white])
            page.wait_until(f"{NAMES[white]} on the desktop's board",
                            lambda: self.desktop_shows(white, WHITE))
            self.keys(*NAMES[black])
            played.append(NAMES[black])
            page.wait_until(f"{NAMES[black]} on the page", lambda: listed() == played)
        self.assertTrue(all(self.desktop_shows(p, WHITE) for p in WHITE_POINTS))
        self.assertTrue(all(self.desktop_shows(p, BLACK) for p in BLACK_POINTS))
        self.keys("q")  # the desktop's player resigns
        page.wait_until("the result on the page",
                        lambda: "resign" in text_of(page, "game-status").lower())
        self.assertEqual(self.stored(code), played)
        self.assertEqual(listed(), played)

    def test_the_desktop_game_and_the_page_are_paired_by_the_same_clock(self):
        page = Page(self.url)
        self.addCleanup(page.close)

        def run(expression):
            return page.driver.execute_script("return " + expression)

        def state(export):
            return json.loads(run(f"Module.UTF8ToString(Module._ninemen_friend_{export}())"))

        # The page asks for a game of 3+2 and waits.
        run("(() => { document.getElementById('play-someone').click();"
            " document.getElementById('lobby-name').value = 'Pia';"
            " document.getElementById('lobby-clock').value = '3+2'; return true; })()")
        page.wait_until("the lobby's panel", lambda: run("document.getElementById('lobby').open"))
        run("(() => { document.getElementById('lobby-find').click(); return true; })()")
        page.wait_until("the page waiting",
                        lambda: "3+2" in run("document.getElementById('lobby-waiting').textContent"))
        # The desktop, with a configuration folder of its own so that it asks for a name: P,
        # the address, the name, then P and 1 for a game of 3+2.
        config = tempfile.TemporaryDirectory()
        self.addCleanup(config.cleanup)
        self.start_desktop(dict(os.environ, XDG_CONFIG_HOME=config.name))
        self.keys("p")
        self.type_text(f"127.0.0.1:{self.port}")
        self.keys("Return")
        self.type_text("Desk")
        self.keys("Return", "p", "1")
        page.wait_until("the page paired with the desktop",
                        lambda: state("state").get("started") and
                        not run("document.getElementById('lobby').open"))
        table = state("table")
        self.assertEqual((table["clock"], table["white"], table["black"]), ("3+2", "3:00", "3:00"))
        self.assertEqual({table["whiteName"], table["blackName"]}, {"Pia", "Desk"})
        # White's first turn, from whichever device holds White, reaches the other.
        if state("state")["side"] == "white":  # the server tosses for the colours
            write_turn(page, "d2")
            page.wait_until("d2 on the desktop's board",
                            lambda: self.desktop_shows(NAMES.index("d2"), WHITE))
        else:
            page.wait_until("the desktop's window drawn",
                            lambda: self.desktop_shows(NAMES.index("d2"), EMPTY))
            self.keys("d", "2")
            page.wait_until("d2 on the page",
                            lambda: turns_on_the_list(text_of(page, "turns")) == ["d2"])
        self.assertEqual(self.stored(table["code"]), ["d2"])

    def test_the_page_from_the_desktops_own_server_by_its_qr_code_plays_the_desktop(self):
        data = tempfile.TemporaryDirectory()
        self.addCleanup(data.cleanup)
        self.start_desktop(dict(os.environ, XDG_DATA_HOME=data.name))
        self.keys("f", "Return", "w")  # host here, and play White
        found = []

        def link_read():
            picture = tempfile.SpooledTemporaryFile()
            self.window_picture().save(picture, format="PNG")
            picture.seek(0)
            found[:] = read_qr_codes(picture.read())
            return len(found) == 1

        deadline = time.monotonic() + TIMEOUT
        while not link_read() and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(len(found), 1, "no QR code read from the desktop's window")
        link = re.fullmatch(r"http://([0-9.]+):(\d+)/\?game=([A-Z0-9]{6})", found[0])
        self.assertIsNotNone(link, found[0])
        # The link names this machine's address on its network, as a phone opens it; the test
        # reaches the same server on the loopback alone, by a host name mapped to it, so that, as
        # on the phone, the page is no secure context and runs its build without threads.
        page = Page(f"http://{PHONE_HOST}:{link.group(2)}/?game={link.group(3)}",
                    extra_flags=[f"--host-resolver-rules=MAP {PHONE_HOST} 127.0.0.1"])
        self.addCleanup(page.close)
        self.assertIs(page.driver.execute_script("return crossOriginIsolated"), False)
        page.wait_until("the page in Black's seat", lambda: "Your friend" in text_of(
            page, "game-status"))
        page.wait_until("the desktop's board", lambda: self.desktop_shows(0, EMPTY))

        played = []
        for white, black in zip(WHITE_POINTS, BLACK_POINTS):
            self.keys(*NAMES[white])
            played.append(NAMES[white])
            page.wait_until(f"{NAMES[white]} on the page",
                            lambda: turns_on_the_list(text_of(page, "turns")) == played)
            write_turn(page, NAMES[black])
            played.append(NAMES[black])
            page.wait_until(f"{NAMES[black]} on the desktop's board",
                            lambda: self.desktop_shows(black, BLACK))
        self.keys("q")  # the desktop's player resigns
        page.wait_until("the result on the page",
                        lambda: "resign" in text_of(page, "game-status").lower())
        stored = [row[0] for row in sqlite3.connect(
            os.path.join(data.name, "ninemen", "games.sqlite")).execute(
            "SELECT turn FROM turns WHERE code = ? ORDER BY number", (link.group(3),))]
        self.assertEqual(stored, played)


def main():
    global SERVER, SITE, PLAIN_URL, DESKTOP, AXE_SCRIPT
    SERVER, SITE = sys.argv[1], sys.argv[2]
    # axe-core's script, which scripts/web-check.sh installs from npm.
    AXE_SCRIPT = os.environ.get("NINEMEN_AXE_SCRIPT", "")
    PLAIN_URL = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] != "-" else None
    # The desktop game of the same build as the server.
    DESKTOP = os.path.join(os.path.dirname(SERVER), "..", "app", "ninemen")
    names = sys.argv[4:]
    loader = unittest.defaultTestLoader
    suite = (loader.loadTestsFromNames(names, sys.modules[__name__]) if names
             else loader.loadTestsFromTestCase(FriendTest))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
