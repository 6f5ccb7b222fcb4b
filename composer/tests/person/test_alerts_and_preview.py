"""Loomwright as a person uses it: alerts answered from the keyboard, and the preview of a
standard bar read off the screen (see person.py for the runner, test_composer.py for the rest)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import person  # noqa: E402
import test_composer  # noqa: E402
from test_composer import setUpModule, tearDownModule  # noqa: E402,F401  the shared desktop


class AlertsAndPreviewTest(test_composer.PersonTest):
    """Only the tests written here run from this file; the others are test_composer's."""

    def test_escape_on_the_skip_alert_keeps_the_assistant(self):
        self.start_composer()
        assistant = self.me.window("^Loomwright Assistant$")
        self.me.press("push button", "Cancel", assistant)
        skip = self.alert("Would you like to skip the Loomwright Assistant?")
        self.assertEqual(skip.get_name(), "Loomwright")
        self.me.screenshot("1-skip-alert.png")
        self.me.key("Escape")
        person.wait_until("the alert to go", lambda: not any(
            "Would you like to skip the Loomwright Assistant?" in self.me.texts(w) for w in self.me.windows()))
        self.me.screenshot("2-after-escape.png")
        self.me.find(self.me.window("^Loomwright Assistant$"), "push button", "Continue")
        self.assertNotRegex(self.stored_settings(), r"<key>ShowAssistant</key>\s*<false/>")

    def test_a_standard_bars_preview_shows_every_menu_with_help_last(self):
        self.start_composer()
        assistant = self.me.window("^Loomwright Assistant$")
        self.me.click(self.me.find(assistant, None, "From FileMaker's standard menus"))
        self.me.press("push button", "Continue", assistant)
        self.me.find(assistant, "label", "Which FileMaker version and mode should the menus come from?")
        self.me.press("push button", "Continue", assistant)
        window = self.me.window("^Untitled")
        self.me.press("push button", "Preview", window)
        preview = self.me.window("^Menu Bar Preview$")
        bar = self.me.find(preview, "menu bar")
        shown = self.me.x_window_of(self.composer.process.pid, "^Menu Bar Preview$")
        right = shown[1] + shown[3]
        self.me.screenshot("1-preview.png")
        titles = []
        for i in range(bar.get_child_count()):
            title = bar.get_child_at_index(i)
            box = title.get_extents(self.me.Atspi.CoordType.SCREEN)
            titles.append(title.get_name())
            self.assertTrue(box.width > 0 and box.x + box.width <= right,
                            "%r at %d..%d lies in the window, which ends at %d" %
                            (title.get_name(), box.x, box.x + box.width, right))
        self.assertEqual(len(titles), 10, titles)
        self.assertEqual(titles[0], "FM")  # the bar's own title, not the Mac's mark
        self.assertEqual(titles[-1], "Help")
        self.me.press("push button", "Done", preview)
        self.me.no_window("^Menu Bar Preview$")


def load_tests(loader, standard_tests, pattern):
    return unittest.TestSuite(AlertsAndPreviewTest(name) for name in sorted(vars(AlertsAndPreviewTest))
                              if name.startswith("test_"))


if __name__ == "__main__":
    person.run_tests()
