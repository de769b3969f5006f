"""A game between people on a phone by taps alone, in headless Chromium through a real
ninemen-server: an emulated phone (390 by 844, touch) creates a game and a second page joins it
by the link; the invitation closes itself and the phone says in words which side it plays, whose
turn it is and whether the friend is here. Then, by taps on the phone's buttons: a take-back
asked, declined and asked again and accepted; a draw offered and declined; the friend's own
take-back declined; the game resigned by the button and its confirmation; a rematch declined,
then offered by the friend and accepted, with the colours swapped and no code typed; the friend
gone, and the game claimed once the server's (shortened) time has passed. At every step the
phone shows only the buttons that apply (each at least 44 CSS pixels, within the screen, upright
and on its side), and axe-core finds nothing in the new buttons.
Usage: touch_test.py SERVER SITE [HOST]: the ninemen-server program, the built site it serves,
and the host name the pages open (127.0.0.1 by default; any other is mapped to 127.0.0.1 in the
browser, so that the page is served from a host that is not a secure context)."""

import os
import sys
import unittest

import friend_test
from access_test import NAMES
from browser import BLACK, EMPTY, PHONE, WHITE, Page, point_layout
from friend_test import ServedGames, text_of, turns_on_the_list
from unisolated_test import IGNORED_HEADER

HOST = "127.0.0.1"
AXE_SCRIPT = ""

# The controls of a game between people, by their ids.
ACTIONS = ["friend-resign", "friend-resign-yes", "friend-resign-no", "friend-draw",
           "friend-take-back", "friend-accept", "friend-decline", "friend-claim",
           "friend-rematch", "friend-leave"]
MIN_TARGET = 44  # CSS pixels, a fingertip's target
CLAIM_AFTER = 2  # seconds the server lets a player be away before the opponent may claim


def shown_actions(page):
    """The ids of the game's request buttons that the page shows now, in their order."""
    return page.driver.execute_script("""
        return [...document.querySelectorAll('#friend-actions button')]
            .filter((b) => b.getClientRects().length > 0).map((b) => b.id);""")


def shown_local_controls(page):
    """The modes, strengths and buttons of a match against the computer that show now."""
    return page.driver.execute_script("""
        return [...document.querySelectorAll('.menu-keys button, .local-only')]
            .filter((b) => b.getClientRects().length > 0)
            .map((b) => b.id || b.dataset.key);""")


def small_targets(page):
    """The shown request buttons smaller than a fingertip's target."""
    return page.driver.execute_script("""
        return [...document.querySelectorAll('#friend-actions button')]
            .filter((b) => b.getClientRects().length > 0)
            .map((b) => [b.id, b.getBoundingClientRect()])
            .filter(([, r]) => r.width < arguments[0] || r.height < arguments[0])
            .map(([id]) => id);""", MIN_TARGET)


class PhoneFriendTest(ServedGames):
    server_options = ("--claim-after", str(CLAIM_AFTER))

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.url = f"http://{HOST}:{cls.port}/"

    def open_page(self, url, phone):
        flags = () if HOST == "127.0.0.1" else (f"--host-resolver-rules=MAP {HOST} 127.0.0.1",)
        page = Page(url, phone=phone, extra_flags=flags)
        self.addCleanup(page.close)
        return page

    def test_a_game_between_people_by_taps_alone_on_a_phone(self):
        phone = self.open_page(self.url, phone=True)
        run = phone.driver.execute_script
        self.assertEqual(run("return window.crossOriginIsolated"), HOST == "127.0.0.1",
                         "isolated only on 127.0.0.1")

        def words():
            return text_of(phone, "friend-words")

        def expect(what, actions, said=None, over=False):
            """Waits until the phone's words contain `what`, and checks its buttons and, if
            given, the live region's words; the modes and strengths show only once `over`."""
            phone.wait_until(f'the phone to say "{what}"', lambda: what in words())
            if said is not None:
                try:
                    phone.wait_until(f'the live region to say "{said}"',
                                     lambda: said in text_of(phone, "announcer"))
                except AssertionError as error:
                    raise AssertionError(f'{error}; it said "{text_of(phone, "announcer")}"')
            self.assertEqual(shown_actions(phone), actions, words())
            if over:
                self.assertIn("W", shown_local_controls(phone))
            else:
                self.assertEqual(shown_local_controls(phone), [], "hidden while people play")
            self.assertEqual(small_targets(phone), [])
            self.assertEqual(phone.layout_faults(), [])

        def clear_words():
            run("document.getElementById('announcer').textContent = ''")

        # The phone creates a game for White from the panel; the side is chosen in the
        # panel's list, which a headless browser shows no picker for.
        phone.wait_until("the Play a friend button",
                         lambda: run("return !document.getElementById('play-friend').hidden"))
        phone.tap_button("F")
        phone.wait_until("the panel", lambda: run("return document.getElementById('friend').open"))
        run("document.getElementById('friend-side').value = '0'")
        phone.tap_element("#friend-create")
        phone.wait_until("the link", lambda: text_of(phone, "friend-link") != "")
        link = text_of(phone, "friend-link")
        self.assertTrue(link.startswith(self.url), link)
        self.assertEqual(shown_actions(phone), ["friend-leave"], "while the friend is awaited")

        # The friend opens the link on a second page; the phone's invitation closes itself.
        friend = self.open_page(link, phone=False)

        def friend_words():
            return text_of(friend, "friend-words")

        def friend_presses(button):
            friend.driver.find_element("id", button).click()

        phone.wait_until("the invitation closed by itself",
                         lambda: not run("return document.getElementById('friend').open"))
        expect("You play White. Your turn. Your friend is here.",
               ["friend-resign", "friend-draw", "friend-leave"],
               said="Your friend has joined. You play White: your turn.")
        friend.wait_until("the friend's words", lambda: friend_words().startswith(
            "You play Black. Your friend's turn. Your friend is here."))

        def play(white, black):
            phone.tap_point(white)
            friend.wait_until(f"{NAMES[white]} on the friend's page",
                              lambda: NAMES[white] in turns_on_the_list(text_of(friend, "turns")))
            friend.click_point(black)
            phone.wait_until(f"{NAMES[black]} on the phone", lambda: phone.shows(
                *point_layout(black), BLACK))

        play(0, 1)  # a7, d7
        expect("Your turn.", ["friend-resign", "friend-draw", "friend-take-back", "friend-leave"])

        # A take-back asked and declined: the turns stay.
        clear_words()
        phone.tap_element("#friend-take-back")
        expect("You asked for a take-back", ["friend-resign", "friend-leave"])
        friend.wait_until("the friend's Accept and Decline", lambda: shown_actions(friend) == [
            "friend-resign", "friend-accept", "friend-decline", "friend-leave"])
        self.assertIn("Your friend asks to take back a turn.", friend_words())
        friend_presses("friend-decline")
        expect("Your turn.", ["friend-resign", "friend-draw", "friend-take-back", "friend-leave"],
               said="Your friend declined to take back your turn.")
        self.assertEqual(turns_on_the_list(text_of(phone, "turns")), ["a7", "d7"])

        # Asked again and accepted: White's turn and the friend's reply after it are gone.
        clear_words()
        phone.tap_element("#friend-take-back")
        expect("You asked for a take-back", ["friend-resign", "friend-leave"])
        friend.wait_until("the friend's Accept", lambda: "friend-accept" in shown_actions(friend))
        friend_presses("friend-accept")
        expect("Your turn.", ["friend-resign", "friend-draw", "friend-leave"],
               said="Your friend accepted: your turn is taken back.")
        phone.wait_until("a7 empty again", lambda: phone.shows(*point_layout(0), EMPTY))
        self.assertEqual(self.stored(link.rsplit("=", 1)[1]), [])

        # A draw offered and declined.
        play(2, 1)  # g7, d7
        clear_words()
        phone.tap_element("#friend-draw")
        expect("You asked for a draw", ["friend-resign", "friend-leave"])
        friend.wait_until("the friend's Accept", lambda: "friend-accept" in shown_actions(friend))
        self.assertIn("Your friend offers a draw.", friend_words())
        friend_presses("friend-decline")
        expect("Your turn.", ["friend-resign", "friend-draw", "friend-take-back", "friend-leave"],
               said="Your friend declined the draw.")

        # The friend's own take-back, answered on the phone: Accept and Decline, nothing else
        # but resigning and leaving; declined by a tap.
        phone.tap_point(21)  # a1
        friend.wait_until("the friend's turn", lambda: "Your turn." in friend_words())
        friend_presses("friend-take-back")
        expect("Your friend asks to take back a turn.",
               ["friend-resign", "friend-accept", "friend-decline", "friend-leave"])
        if AXE_SCRIPT:
            self.assertEqual(phone.axe_violations(AXE_SCRIPT), [], "with an offer open")
        # On its side, the buttons and words still within the screen.
        phone.emulate_phone(*PHONE[::-1])
        phone.wait_until("the page on its side", lambda: phone.layout_faults() == [])
        phone.emulate_phone(*PHONE)
        phone.wait_until("the page upright again", lambda: phone.layout_faults() == [])
        phone.tap_element("#friend-decline")
        phone.wait_until("the offer answered", lambda: "asks" not in words())
        expect("Your friend's turn.", ["friend-resign", "friend-draw", "friend-take-back",
                                       "friend-leave"])
        self.assertEqual(turns_on_the_list(text_of(phone, "turns")), ["g7", "d7", "a1"])

        # Resigning asks once more; "Keep playing" goes back, "Yes, resign" ends the game.
        phone.tap_element("#friend-resign")
        expect("Your friend's turn.", ["friend-resign-yes", "friend-resign-no"])
        self.assertTrue(run("return !document.getElementById('resign-question').hidden"))
        if AXE_SCRIPT:
            self.assertEqual(phone.axe_violations(AXE_SCRIPT), [], "asking to resign")
        phone.tap_element("#friend-resign-no")
        expect("Your friend's turn.", ["friend-resign", "friend-draw", "friend-take-back",
                                       "friend-leave"])
        self.assertNotIn("resign", text_of(phone, "game-status").lower())
        phone.tap_element("#friend-resign")
        phone.tap_element("#friend-resign-yes")
        phone.wait_until("the result", lambda: "White resigned" in words())
        self.assertTrue(words().startswith("You play White. Black wins: White resigned."),
                        words())
        friend.wait_until("the result on the friend's page",
                          lambda: "White resigned" in friend_words())
        # Over: the modes and strengths come back for what comes next, and the rematch; the
        # game's requests go.
        first_code = link.rsplit("=", 1)[1]
        self.assertEqual(shown_actions(phone), ["friend-rematch", "friend-leave"])
        self.assertIn("W", shown_local_controls(phone))
        # The hint is back for the review: where the game stopped, Black places.
        self.assertIn("hint", shown_local_controls(phone))
        phone.tap_element("#hint")
        phone.wait_until("the review's hint", lambda: "Hint: Black places" in text_of(
            phone, "announcer"))
        self.assertEqual(phone.layout_faults(), [])
        if AXE_SCRIPT:
            self.assertEqual(phone.axe_violations(AXE_SCRIPT), [], "at the end")
        self.assertEqual(self.stored(first_code), ["g7", "d7", "a1"])
        self.assertTrue(phone.shows(*point_layout(21), WHITE))

        # A rematch offered from the phone and declined; then the friend's, accepted by a tap:
        # the colours swap, and both pages are in the new game without a code typed.
        clear_words()
        phone.tap_element("#friend-rematch")
        phone.wait_until("the rematch offered", lambda: "You offered a rematch" in words())
        self.assertEqual(shown_actions(phone), ["friend-leave"])
        friend.wait_until("the friend's rematch offer", lambda: (
            "Your friend offers a rematch: you would play White." in friend_words()))
        self.assertEqual(shown_actions(friend), ["friend-accept", "friend-decline",
                                                 "friend-leave"])
        friend_presses("friend-decline")
        phone.wait_until("the rematch declined", lambda: (
            "Your friend declined the rematch." in text_of(phone, "announcer")))
        self.assertEqual(shown_actions(phone), ["friend-rematch", "friend-leave"])
        friend.wait_until("the friend's Rematch", lambda: "friend-rematch" in shown_actions(friend))
        friend_presses("friend-rematch")
        expect("Your friend offers a rematch: you would play Black.",
               ["friend-accept", "friend-decline", "friend-leave"], over=True)
        phone.tap_element("#friend-accept")
        expect("You play Black. Your friend's turn. Your friend is here.",
               ["friend-resign", "friend-draw", "friend-leave"])
        friend.wait_until("the friend's side in the rematch", lambda: friend_words().startswith(
            "You play White. Your turn. Your friend is here."))
        second_code = phone.driver.current_url.rsplit("=", 1)[1]
        self.assertNotEqual(second_code, first_code)
        self.assertEqual(friend.driver.current_url.rsplit("=", 1)[1], second_code)
        self.assertEqual(text_of(phone, "turns"), "")
        self.assertEqual(self.stored(first_code), ["g7", "d7", "a1"], "the first game kept")

        # The friend plays and goes; once the server's time has passed, the phone may claim.
        friend.click_point(0)
        phone.wait_until("a7 on the phone", lambda: phone.shows(*point_layout(0), WHITE))
        clear_words()
        friend.driver.get("about:blank")
        expect("Your friend is away.", ["friend-resign", "friend-draw", "friend-leave"])
        expect("you may claim the game.", ["friend-resign", "friend-draw", "friend-claim",
                                           "friend-leave"],
               said=f"Your friend has been away {CLAIM_AFTER} seconds: you may claim the game.")
        phone.tap_element("#friend-claim")
        phone.wait_until("the claim", lambda: "White left the game" in words())
        self.assertTrue(words().startswith("You play Black. Black wins: White left the game."),
                        words())
        self.assertEqual(shown_actions(phone), ["friend-rematch", "friend-leave"])
        self.assertEqual(self.stored(second_code), ["a7"])

        # A mode tapped at the end leaves the game for a match against the computer.
        phone.tap_button("W")
        phone.wait_until("a match against the computer", lambda: (
            "Placing phase" in text_of(phone, "game-status")))
        self.assertEqual(shown_actions(phone), [])
        self.assertTrue(run("return document.getElementById('friend-words').hidden"))
        errors = [entry["message"] for entry in phone.collect_console()
                  if entry["level"] == "SEVERE" and IGNORED_HEADER not in entry["message"]]
        self.assertEqual(errors, [])


def main():
    global HOST, AXE_SCRIPT
    friend_test.SERVER, friend_test.SITE = sys.argv[1], sys.argv[2]
    if len(sys.argv) > 3:
        HOST = sys.argv[3]
    AXE_SCRIPT = os.environ.get("NINEMEN_AXE_SCRIPT", "")
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(PhoneFriendTest)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
