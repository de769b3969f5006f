"""The page in the player's language, in headless Chromium: the browser's first language with a
catalogue ("de-AT" is German, one without any is English, which fetches no catalogue), the
language list switching the page and its choice outliving a reload and the browser's language,
the test language qps leaving no text of the page outside its brackets, the forms a number
takes by each catalogue's Plural-Forms, the game handed its catalogue's bytes, every button's
text within it on a phone in every language, and axe-core's checks in German.
The expected texts come from po/page/ through Python's gettext, not through the page's data.
Usage: language_test.py URL PO_DIR AXE_SCRIPT [test names]"""

import base64
import gettext
import io
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

from browser import Page

URL = None
PO_DIR = None
AXE_SCRIPT = None
LANGUAGES = ["de", "fr", "nl", "pl", "it", "es"]
# Elements of the page and the English they show: (what, script that reads it, message).
SHOWN = [
    ("the title", "document.title", "Nine Men's Morris"),
    ("White's button", "document.querySelector('button[data-key=W]').lastChild.data",
     "Play White"),
    ("the sound button", "document.getElementById('sound').lastChild.data", "Sound on"),
    ("the help", "document.getElementById('help').textContent", "Choose a mode, then click or "
     "tap a point to place or move a piece; after a mill, take one of your opponent's. Keys "
     "work too."),
    ("the board's label", "document.getElementById('canvas').getAttribute('aria-label')",
     "The board; click or tap a point, or type its name (a1 to g7), to play"),
    ("the copy button's title", "document.getElementById('copy').title",
     "Copy the turns played"),
    ("the list's label", "document.querySelector('label[for=language]').textContent",
     "Language"),
    ("a choice of side", "document.querySelector('#friend-side option[value=\"0\"]').text",
     "White"),
]
_catalogues = {}


def catalogue(code):
    """The language's catalogue as Python's gettext reads it, from msgfmt's .mo of its .po;
    English is the messages themselves."""
    if code == "en":
        return gettext.NullTranslations()
    if code not in _catalogues:
        _catalogues[code] = gettext.GNUTranslations(io.BytesIO(mo_bytes(code)))
    return _catalogues[code]


def mo_bytes(code):
    with tempfile.TemporaryDirectory() as directory:
        mo = os.path.join(directory, code + ".mo")
        subprocess.run(["msgfmt", "--check", "-o", mo, os.path.join(PO_DIR, code + ".po")],
                       check=True)
        with open(mo, "rb") as file:
            return file.read()


def plural_header(code):
    with open(os.path.join(PO_DIR, code + ".po"), encoding="utf-8") as file:
        return re.search(r'"Plural-Forms: (.*?)\\n"', file.read()).group(1)


class LanguagePage(unittest.TestCase):
    """A page on its own browser profile; each test closes its pages."""

    def open(self, query="", accept="en-US,en", **options):
        page = Page(URL + query, extra_flags=[f"--accept-lang={accept}"], **options)
        self.addCleanup(page.close)
        return page

    def read(self, page, script):
        return page.driver.execute_script("return " + script)

    def wait_for_language(self, page, code):
        """Waits until the page is in `code`, from its lang and its mode buttons' texts."""
        expected = catalogue(code).gettext("Play White")
        page.wait_until(f"the page in {code}", lambda: self.read(
            page, "[document.documentElement.lang, "
                  "document.querySelector('button[data-key=W]').lastChild.data]") ==
            [code, expected])

    def assert_shows(self, page, code):
        for what, script, message in SHOWN:
            with self.subTest(language=code, element=what):
                self.assertEqual(" ".join(self.read(page, script).split()),
                                 catalogue(code).gettext(message))
        # A key's letter stays.
        self.assertEqual(self.read(page, "document.querySelector('button[data-key=W] b')"
                                         ".textContent"), "W")

    def fetched(self, page):
        return [name for name in self.read(page, "performance.getEntriesByType('resource')"
                                                 ".map((entry) => entry.name)")
                if "/locale/" in name]

    def assert_console_clean(self, page):
        errors = [entry["message"] for entry in page.collect_console()
                  if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])


class BrowserLanguageTest(LanguagePage):

    def test_the_page_follows_the_browsers_first_language_with_a_catalogue(self):
        for accept, code in [("de-AT,en", "de"), ("pt-BR,es-MX,en", "es"), ("ja,fr-CA", "fr"),
                             ("ja,ko", "en"), ("en-GB,de", "en")]:
            with self.subTest(accept=accept):
                page = self.open(accept=accept)
                if code != "en":
                    self.wait_for_language(page, code)
                self.assert_shows(page, code)
                self.assertEqual(self.read(page, "document.documentElement.lang"), code)
                self.assertEqual(self.read(page, "document.getElementById('language').value"),
                                 code)
                # Only the language's own catalogues (the page's and the game's) and the script
                # that reads them come; English needs none.
                fetched = [name.rsplit("/", 1)[1] for name in self.fetched(page)]
                self.assertEqual(sorted(fetched), [] if code == "en" else
                                 [f"{code}.mo", f"page-{code}.json", "page.js"])
                self.assert_console_clean(page)
                page.close()


class ChoiceTest(LanguagePage):

    def choose(self, page, code):
        Select(page.driver.find_element(By.ID, "language")).select_by_value(code)
        if code == "en":
            page.wait_until("the page in English", lambda: self.read(
                page, "document.documentElement.lang") == "en")
        else:
            self.wait_for_language(page, code)

    def test_the_list_switches_the_language_and_the_choice_outlives_a_reload(self):
        page = self.open(accept="de-DE,de")
        self.wait_for_language(page, "de")
        # Each language by its own name.
        self.assertEqual(self.read(page, "[...document.getElementById('language').options]"
                                         ".map((option) => option.text)"),
                         ["Deutsch", "Français", "Nederlands", "Polski", "Italiano", "Español",
                          "English"])
        for code in ["fr", "en", "pl"]:
            with self.subTest(chosen=code):
                self.choose(page, code)
                self.assert_shows(page, code)
                # The choice wins over the browser's German after a reload.
                page.open(URL)
                if code != "en":
                    self.wait_for_language(page, code)
                self.assert_shows(page, code)
        self.assert_console_clean(page)

    def test_the_sound_button_and_the_friend_words_follow_a_change_of_language(self):
        page = self.open()
        page.click_button("S")
        page.wait_until("sound off", lambda: self.read(
            page, "document.getElementById('sound').getAttribute('aria-pressed')") == "false")
        self.choose(page, "nl")
        self.assertEqual(self.read(page, "document.getElementById('sound').lastChild.data"),
                         catalogue("nl").gettext("Sound off"))
        # The words of a game between people, shown again in the new language.
        page.driver.execute_script(
            "friend = {shown: true, started: true, seated: true, side: 'black', over: false, "
            "yourTurn: false, toMove: 'white', friendHere: true, offer: '', offerBy: '', "
            "claim: false, connected: true, line: ''}; showFriendControls(friend);")
        self.choose(page, "it")
        expected = " ".join(catalogue("it").gettext(text) for text in
                            ["You play Black.", "Your friend's turn.", "Your friend is here."])
        self.assertEqual(self.read(page, "document.getElementById('friend-words').textContent"),
                         expected)


    def test_keys_typed_in_the_list_stay_out_of_the_game(self):
        page = self.open()
        status = "document.getElementById('game-status').textContent"
        turns = "document.getElementById('turns').textContent.trim()"
        page.wait_until("the menu", lambda: self.read(page, status).startswith("Main menu"))
        page.press("h")
        page.wait_until("a match", lambda: "Placing phase" in self.read(page, status))
        page.driver.execute_script("document.getElementById('language').focus()")
        page.press("a1")
        time.sleep(0.3)
        self.assertEqual(self.read(page, turns), "", "the list played nothing")
        self.assertEqual(self.read(page, "document.documentElement.lang"), "en")
        page.driver.execute_script("document.getElementById('canvas').focus()")
        page.press("a1")
        page.wait_until("a1 played from the board", lambda: self.read(page, turns) == "1. a1")


# States of a game between people that the page puts in words, each a different set of them.
FRIEND_STATES = [
    "{started: true, seated: true, side: 'white', over: false, yourTurn: true, toMove: 'white',"
    " friendHere: true, offer: '', offerBy: '', claim: false, connected: true}",
    "{started: true, seated: true, side: 'black', over: false, yourTurn: false,"
    " toMove: 'black', friendHere: false, offer: 'draw', offerBy: 'you', claim: true,"
    " claimAfter: 120, connected: false}",
    "{started: true, seated: true, side: 'white', over: false, yourTurn: false,"
    " toMove: 'black', friendHere: true, offer: 'takeBack', offerBy: 'friend', claim: true,"
    " claimAfter: 7, connected: true}",
    "{started: true, seated: true, side: 'white', over: false, yourTurn: false,"
    " toMove: 'black', friendHere: true, offer: 'takeBack', offerBy: 'you', claim: false,"
    " connected: true}",
    # The game's line stood in for by a bracketed one.
    "{started: true, seated: true, side: 'black', over: true, rematchBy: 'friend',"
    " connected: true, line: '⟦White wins⟧. ⟦P: a rematch⟧'}",
    "{started: true, seated: true, side: 'white', over: true, rematchBy: 'you',"
    " connected: true, line: '⟦White wins⟧'}",
]


class PseudoLanguageTest(LanguagePage):
    """qps, every message of page.pot bracketed: a text outside brackets bypassed the
    catalogue."""

    BRACKETED = r"^⟦[^]*⟧$"  # in the page's script
    SENTENCES = r"^(⟦[^⟦⟧]*⟧\.? ?)+$"  # each a message, or the game's line and a full stop
    # Texts that are no message of the page: the keys' letters, the strengths, the languages'
    # own names, and what the game and its server write (the game's catalogue translates it).
    NOT_MESSAGES = ("button > b, #strengths button, #language, #game-status, #announcer, "
                    "#turns, #friend-words, #status, #friend-shown-code, #friend-link, "
                    ".clock-mark, #lobby-clock option:not([value='1d'])")

    def test_no_text_of_the_page_is_outside_the_catalogue(self):
        page = self.open("?lang=qps")
        page.wait_until("the page in qps", lambda: self.read(
            page, "document.documentElement.lang") == "qps")
        faults = page.driver.execute_script(r"""
            const [bracketed, skip] = [new RegExp(arguments[0], 'u'), arguments[1]];
            const faults = [];
            const walker = document.createTreeWalker(document.documentElement,
                                                     NodeFilter.SHOW_TEXT);
            for (let node; (node = walker.nextNode());) {
              const text = node.data.trim(), parent = node.parentElement;
              if (!text || parent.closest('script, style, template, ' + skip)) continue;
              if (!bracketed.test(text)) faults.push(parent.tagName + ': ' + text);
            }
            for (const element of document.querySelectorAll('[aria-label], [title], [alt]')) {
              if (element.closest(skip)) continue;
              for (const name of ['aria-label', 'title', 'alt']) {
                const value = element.getAttribute(name);
                if (value !== null && !bracketed.test(value))
                  faults.push(element.id + ' ' + name + ': ' + value);
              }
            }
            return faults;""", self.BRACKETED, self.NOT_MESSAGES)
        self.assertEqual(faults, [])
        # The script's own texts: each sentence one message.
        for state in FRIEND_STATES:
            with self.subTest(state=state):
                self.assertRegex(self.read(page, f"describeFriendGame({state})"),
                                 self.SENTENCES)
        for script in ["fileFailed('index.wasm', translate('no answer from the host'))",
                       "document.getElementById('sound').lastChild.data",
                       "clockWords('2d')", "clockWords('none')",
                       "document.querySelector('#lobby-clock option[value=\"1d\"]').textContent"]:
            with self.subTest(script=script):
                self.assertRegex(self.read(page, script), re.compile(r"^⟦.*⟧$", re.S))
        # What goes to the live region from the page, with the game's announcer stood in for.
        said = page.driver.execute_async_script("""
            const done = arguments[0], words = [];
            lastWordsAt = -Infinity;  // none of the game's words to join
            window.ninemenAnnounce = (text) => words.push(text);
            tellFriendNews({shown: true, seated: true, started: false},
                           {shown: true, seated: true, started: true, side: 'black',
                            yourTurn: true});
            tellFriendNews({shown: true, rematchBy: 'you', claim: false},
                           {shown: true, rematchBy: '', over: true, claim: true,
                            claimAfter: 60});
            setTimeout(() => done(words), 1000);""")
        self.assertEqual(len(said), 3, said)
        for words in said:
            self.assertRegex(words, self.SENTENCES)


class PluralTest(LanguagePage):
    """The page reads each catalogue's Plural-Forms itself; Python's gettext is the judge."""

    # Rules of other languages, for the operators the six do not use.
    OTHER_RULES = [
        "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 "
        ": n%100>=11 ? 4 : 5);",
        "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) "
        "? 1 : 2);",
        "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);",
        "nplurals=2; plural=!(n == 1);",
        "nplurals=3; plural=n/10 % 3 + 0*n - 0;",
        "nplurals=1; plural=0;",
        # Precedence and order, unbracketed: && before ||, < before ==, left to right.
        "nplurals=2; plural=n%10==1 || n%10==2 && n%100==12;",
        "nplurals=3; plural=n - 1 - 1 > 0 ? 2 : n * 2 % 3;",
        "nplurals=3; plural=n < 2 == 1 ? 0 : 1 + 1 * 1;",
    ]

    def test_the_forms_follow_each_catalogues_rule(self):
        page = self.open("?lang=pl")
        self.wait_for_language(page, "pl")
        headers = [plural_header(code) for code in LANGUAGES] + self.OTHER_RULES
        numbers = list(range(0, 230)) + [1001, 1002, 1005, 1011, 1021, 1111]
        for header in headers:
            with self.subTest(header=header):
                rule = gettext.c2py(re.search(r"plural=([^;]*)", header).group(1))
                got = page.driver.execute_script(
                    "const rule = pluralRule(arguments[0]); return arguments[1].map(rule);",
                    header, numbers)
                self.assertEqual(got, [rule(n) for n in numbers])
        # What is not an expression is refused, never run.
        for header in ["plural=n +;", "plural=(n;", "plural=n ? 1;", "plural=alert(1);",
                       "plural=1 2;", "plural=;", "nplurals=2;"]:
            with self.subTest(header=header):
                self.assertEqual(page.driver.execute_script(
                    "try { pluralRule(arguments[0]); return 'read'; }"
                    " catch (error) { return 'refused'; }", header), "refused")

    def test_a_number_takes_the_catalogues_form(self):
        one = "Your friend has been away {n} second: you may claim the game."
        many = "Your friend has been away {n} seconds: you may claim the game."
        for code in ["pl", "fr", "de"]:
            page = self.open(f"?lang={code}")
            self.wait_for_language(page, code)
            for n in [0, 1, 2, 4, 5, 12, 21, 22, 25, 101, 112, 122]:
                with self.subTest(language=code, n=n):
                    self.assertEqual(
                        self.read(page, f"translateCount({one!r}, {many!r}, {n})"),
                        catalogue(code).ngettext(one, many, n).replace("{n}", str(n)))
            page.close()


class GameCatalogueTest(LanguagePage):

    def test_the_game_is_handed_the_whole_catalogue_and_none_for_english(self):
        page = self.open()
        mo = mo_bytes("de")
        # The game's side stood in for: what it is handed, read from its memory at once; and
        # the host's locale/de.mo.
        page.driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            window.handed = [];
            Module._ninemen_use_catalogue = (at, length) => window.handed.push(
              [at, length, btoa(String.fromCharCode(...Module.HEAPU8.slice(at, at + length)))]);
            const fetchFromHost = window.fetch;
            window.fetch = (address, ...rest) => String(address) === 'locale/de.mo'
              ? Promise.resolve(new Response(bytes)) : fetchFromHost(address, ...rest);""",
            base64.b64encode(mo).decode())
        Select(page.driver.find_element(By.ID, "language")).select_by_value("de")
        page.wait_until("the catalogue handed over", lambda: self.read(page, "handed.length"))
        at, length, handed = self.read(page, "handed[0]")
        self.assertGreater(at, 0)
        self.assertEqual(length, len(mo))
        self.assertEqual(base64.b64decode(handed), mo)
        Select(page.driver.find_element(By.ID, "language")).select_by_value("en")
        page.wait_until("English handed over", lambda: self.read(page, "handed.length") == 2)
        self.assertEqual(self.read(page, "handed[1]"), [0, 0, ""])


class PhoneFitTest(LanguagePage):
    """Every button of the page, the friend's panel's too, shown at once: none may hold more
    text than its box (a word too long for its width)."""

    OVERFLOWING = """
        const root = document.documentElement;
        return [...document.querySelectorAll('button, select, label, #resign-question')]
          .filter((element) => element.getClientRects().length > 0 &&
                               !element.closest('.spoken'))
          .filter((element) => element.scrollWidth > element.clientWidth + 0.5 ||
                               element.scrollHeight > element.clientHeight + 0.5 ||
                               element.getBoundingClientRect().right > root.clientWidth + 0.5)
          .map((element) => (element.id || element.dataset.key || element.tagName) + ': ' +
                            element.textContent.trim() + ' (' + element.scrollWidth + ' > ' +
                            element.clientWidth + ')');"""

    def test_every_text_fits_its_button_on_a_phone_in_every_language(self):
        for width, height in [(390, 844), (844, 390)]:
            page = self.open(phone=True, width=width, height=height)
            for code in ["en"] + LANGUAGES:
                with self.subTest(language=code, phone=(width, height)):
                    page.open(f"{URL}?lang={code}")
                    if code != "en":
                        self.wait_for_language(page, code)
                    self.assertEqual(page.layout_faults(), [])
                    # The controls, with the row of the field for a written turn as it shows
                    # while the keyboard is in it, then the panel.
                    page.driver.execute_script("""
                        for (const element of document.querySelectorAll(
                            '#controls [hidden], #friend [hidden]')) element.hidden = false;
                        document.getElementById('speech').style.cssText = 'position: static; ' +
                          'width: auto; height: auto; overflow: visible; clip: auto; ' +
                          'white-space: normal; justify-content: center';""")
                    self.assertEqual(page.driver.execute_script(self.OVERFLOWING), [])
                    page.driver.execute_script("document.getElementById('friend').showModal()")
                    self.assertEqual(page.driver.execute_script(self.OVERFLOWING), [])
            page.close()


class AxeTest(LanguagePage):

    def test_axe_finds_nothing_in_german_nor_in_its_friend_panel(self):
        page = self.open("?lang=de")
        self.wait_for_language(page, "de")
        self.assertEqual(page.axe_violations(AXE_SCRIPT), [], "in the menu")
        page.driver.execute_script("window.ninemenOpenFriendPanel()")
        self.assertEqual(page.axe_violations(AXE_SCRIPT), [], "in the panel")


def main():
    global URL, PO_DIR, AXE_SCRIPT
    URL, PO_DIR, AXE_SCRIPT = sys.argv[1], sys.argv[2], sys.argv[3]
    started = time.monotonic()
    names = sys.argv[4:]
    loader = unittest.defaultTestLoader
    suite = (loader.loadTestsFromNames(names, sys.modules[__name__]) if names else
             unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in
                                [BrowserLanguageTest, ChoiceTest, PseudoLanguageTest, PluralTest,
                                 GameCatalogueTest, PhoneFitTest, AxeTest]))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    print(f"Language tests took {time.monotonic() - started:.0f} s")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
