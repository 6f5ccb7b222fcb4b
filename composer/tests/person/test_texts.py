"""Loomwright keeps what a person types: a caption menu code can not hold is refused in its dialog
and every row stays; Save names the row it can not write (see person.py for the runner,
test_composer.py for the rest)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import person  # noqa: E402
import test_composer  # noqa: E402
from test_composer import setUpModule, tearDownModule  # noqa: E402,F401  the shared desktop


class TextsTest(test_composer.PersonTest):
    """Only the tests written here run from this file; the others are test_composer's."""

    def code_text(self, window):
        code = self.me.find(window, "text")
        return self.me.Atspi.Text.get_text(code, 0, -1)

    def test_a_caption_with_a_quote_is_refused_and_every_row_stays(self):
        self.settings({"ShowAssistant": False})
        self.start_composer()
        window = self.new_document("Menu bar")
        self.me.press("push button", "Add Menu", window)
        self.properties("^Menu Properties$", ["Alpha"])
        self.tab(window, "Code")
        person.wait_until("Alpha's code", lambda: "Alpha" in self.code_text(window))
        self.tab(window, "Outline")
        self.me.click(self.me.row(window, "Alpha"))
        self.me.press("push button", "Add Menu", window)
        self.properties("^Menu Properties$", ["Beta"])

        self.me.press("push button", "Add Menu", window)
        dialog = self.me.window("^Menu Properties$")
        caption = self.me.find_all(dialog, "text")[0]
        self.me.click(caption)
        self.me.type('Say "Hi"')
        reason = 'Menu code can not hold a double quote (").'
        person.wait_until("the reason under the caption", lambda: reason in self.me.texts(dialog))
        ok = self.me.find(dialog, "push button", "OK")
        person.wait_until("OK to be disabled", lambda: not self.me.enabled(ok))
        self.me.screenshot("1-refused.png")
        self.me.click(ok)
        self.me.window("^Menu Properties$")  # still there: OK took nothing
        self.me.press("push button", "Cancel", dialog)
        self.me.no_window("^Menu Properties$")
        person.wait_until("both rows", lambda: self.me.rows(window) == ["Alpha", "Beta"] and self.me.rows(window))

        self.tab(window, "Code")
        person.wait_until("the outline's code", lambda: "Beta" in self.code_text(window))
        self.me.screenshot("2-code.png")
        self.tab(window, "Outline")
        person.wait_until("both rows again", lambda: self.me.rows(window) == ["Alpha", "Beta"] and self.me.rows(window))
        self.me.screenshot("3-outline.png")

    def test_save_names_the_row_menu_code_can_not_hold(self):
        # A caption that spans two lines reads, but menu code written from it would not give it back.
        saved = os.path.join(self.home, "orders.trmb")
        code = b'FM_MENUBAR ()\r{\r\tFM_MENU ( "Orders" )\r\t{\r\t\tFM_MENUSCRIPTITEM ( "Say\nHi", "Greet" )\r\t}\r}\r'
        with open(saved, "wb") as out:
            out.write(code)
        self.settings({"ShowAssistant": False})
        self.start_composer(saved)
        window = self.me.window("^orders")
        self.me.click(self.me.row(window, "Orders"))
        self.me.press("push button", "Add Separator", window)  # something to save
        self.properties("^Separator Properties$", [])
        self.me.choose(window, "File", "Save")
        alert = self.alert('The document "orders.trmb" could not be saved.')
        self.assertIn("A row of the menu can not be written as menu code: Orders > Say\nHi. "
                      "Its caption holds a line break, which menu code can not hold.", self.me.texts(alert))
        self.me.screenshot("1-save-refused.png")
        self.me.press("push button", "OK", alert)
        with open(saved, "rb") as kept:
            self.assertEqual(kept.read(), code)


def load_tests(loader, standard_tests, pattern):
    return unittest.TestSuite(TextsTest(name) for name in sorted(vars(TextsTest)) if name.startswith("test_"))


if __name__ == "__main__":
    person.run_tests()
