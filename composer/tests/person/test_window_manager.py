"""Loomwright as a person uses it on a desktop with a window manager (openbox): what only a window
manager shows, such as the focus, minimised windows and what a program costs it (see person.py
for the runner, test_composer.py for the rest)."""
import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import person  # noqa: E402
import test_composer  # noqa: E402
from test_composer import HERE, tearDownModule  # noqa: E402,F401  the shared desktop

WINDOW_MANAGER = ["openbox", "--sm-disable"]
# What a program may cost while nobody does anything: a few percent of a core.
IDLE_SHARE = 0.05


def setUpModule():
    os.makedirs(test_composer.OUTPUT, exist_ok=True)
    test_composer.DESKTOP = person.Desktop(person.private_folder("loomwright-desktop-"), WINDOW_MANAGER)


class WindowManagerTest(test_composer.PersonTest):
    """Only the tests written here run from this file; the others are test_composer's."""

    def saved_document(self, name):
        saved = os.path.join(self.home, name)
        shutil.copy(os.path.join(HERE, "..", "widgets", "preview-sample.trmb"), saved)
        return saved

    def x_window(self, title):
        return self.me.x_window_of(self.composer.process.pid, title)[0]

    def wait_active(self, window, what):
        person.wait_until(what, lambda: self.me.active_window() == window)

    def assert_idle_while_open(self, title):
        """For two seconds nobody acts while the window is open: its title stays, and neither the
        composer, nor the window manager, nor the X server works."""
        window = self.x_window(title)
        time.sleep(0.5)  # what showing the window took is done
        processes = {"the composer": self.composer.process.pid,
                     "the window manager": test_composer.DESKTOP.window_manager.pid,
                     "the X server": test_composer.DESKTOP.x_server.pid}
        before = {what: person.cpu_seconds(pid) for what, pid in processes.items()}
        started = time.monotonic()
        changes = self.me.title_changes(window, 2.0)
        elapsed = time.monotonic() - started
        for what, pid in processes.items():
            share = (person.cpu_seconds(pid) - before[what]) / elapsed
            self.assertLess(share, IDLE_SHARE, "%s used %.0f%% of a core while %r was open" %
                            (what, 100 * share, title))
        self.assertEqual(changes, 0, "the title of %r was set %d times" % (title, changes))

    def test_an_open_dialog_costs_nothing_and_new_windows_come_with_the_focus_after_it(self):
        self.settings({"ShowAssistant": False})
        self.start_composer()
        dialog = self.me.window("^New Document$")
        self.assert_idle_while_open("^New Document$")
        self.me.click(self.me.find(dialog, None, "Menu bar"))
        self.me.press("push button", "OK", dialog)
        window = self.me.window("^Untitled")
        first = self.x_window("^Untitled")
        self.me.press("push button", "Add Menu", window)
        properties = self.me.window("^Menu Properties$")
        self.assert_idle_while_open("^Menu Properties$")
        self.me.screenshot("1-properties.png")
        self.me.press("push button", "Cancel", properties)
        self.me.no_window("^Menu Properties$")
        self.wait_active(first, "the document to have the focus again")

        self.me.key("ctrl+n")
        second = person.wait_until("a second document's window", lambda: next(
            (w for w in self.me.windows() if (w.get_name() or "").startswith("Untitled") and
             w.get_name() != window.get_name()), None))
        self.me.screenshot("2-second.png")
        self.wait_active(self.x_window("^" + second.get_name().replace("*", r"\*")), "the new window to have the focus")

    def test_the_window_menu_brings_a_document_forward_and_back_from_the_dock(self):
        self.settings({"ShowAssistant": False})
        self.start_composer(self.saved_document("a.trmb"), self.saved_document("b.trmb"))
        x = {name: self.x_window("^" + name) for name in ("a", "b")}
        front = person.wait_until("a document to have the focus", lambda: next(
            (name for name, window in x.items() if self.me.active_window() == window), None))
        behind = "b" if front == "a" else "a"
        title = {name: self.me.window("^" + name).get_name() for name in x}

        self.me.choose(self.me.window("^" + front), "Window", title[behind])
        self.wait_active(x[behind], "the document chosen in the Window menu to have the focus")

        for how in ("its Window item", "Bring All to Front"):
            self.wait_active(x[behind], "the document to minimise to have the focus")
            self.me.key("ctrl+m")
            person.wait_until("the document to be minimised", lambda: not self.me.shown(x[behind]))
            self.me.screenshot("minimised.png")
            self.me.choose(self.me.window("^" + front), "Window",
                           title[behind] if how == "its Window item" else "Bring All to Front")
            person.wait_until("the minimised document back through %s" % how, lambda: self.me.shown(x[behind]))
            if how == "its Window item":
                self.wait_active(x[behind], "the document back through its Window item to have the focus")

    def test_at_quit_the_document_asked_about_comes_forward_first(self):
        self.settings({"ShowAssistant": False})
        self.start_composer(self.saved_document("a.trmb"), self.saved_document("b.trmb"))
        windows = {name: self.me.window("^" + name) for name in ("a", "b")}
        x = {name: self.x_window("^" + name) for name in windows}
        # a, opened first and asked about first, is changed and then sent behind b (through the
        # desktop, as with Alt+Tab).
        self.me.xdotool("windowactivate", str(x["a"]))
        self.wait_active(x["a"], "a to have the focus")
        self.me.press("push button", "Add Menu", windows["a"])
        self.properties("^Menu Properties$", ["Changed"])
        self.me.xdotool("windowactivate", str(x["b"]))
        self.wait_active(x["b"], "b to have the focus")

        self.me.key("ctrl+q")
        alert = self.alert('Do you want to save the changes you made in "a.trmb"?')
        self.me.screenshot("1-asked.png")
        shown = self.me.x_window_of(self.composer.process.pid, "^Loomwright$")[0]
        self.assertEqual(self.me.transient_for(shown), x["a"], "the question stands over the document it asks about")
        self.wait_active(shown, "the question to have the focus")
        self.me.press("push button", "Don't Save", alert)
        self.assertEqual(self.composer.wait_ended(), 0)

    def test_every_menu_key_works_in_a_window_whose_menus_were_never_opened(self):
        """The window is opened after a menu was opened in another, where Save was disabled."""
        def edit(window):
            self.me.press("push button", "Add Menu", window)
            self.properties("^Menu Properties$", ["Keyed"])
            person.wait_until("the mark of changes", lambda: "*" in (self.me.window("^two").get_name() or ""))

        def saved():
            with open(os.path.join(self.home, "two.trmb"), "rb") as file:
                return b"Keyed" in file.read()

        opened = {}  # the window of the document opened, in each case

        def minimised():
            return not self.me.shown(opened["x"])

        def has_window(title):
            return lambda: any(title in (w.get_name() or "") for w in self.me.windows())

        cases = [
            ("ctrl+s", edit, "the document saved", saved),
            ("ctrl+w", None, "the window closed", lambda: not has_window("two")()),
            ("ctrl+n", None, "a new document", has_window("Untitled")),
            ("ctrl+o", None, "the open dialog", lambda: any(w.get_name() == "Open" for w in self.me.windows())),
            ("ctrl+m", None, "the window minimised", minimised),
            ("ctrl+q", None, "the composer ended", lambda: self.composer.process.poll() == 0),
        ]
        self.settings({"ShowAssistant": False})
        for keys, prepare, what, happened in cases:
            with self.subTest(keys):
                self.start_composer(self.saved_document("one.trmb"))
                self.saved_document("two.trmb")
                one = self.me.window("^one")
                self.me.choose(one, "File", "Open...")
                dialog = self.me.window("^Open$")
                self.me.click(self.me.find(dialog, "text"))
                self.me.key("ctrl+a")
                self.me.type(os.path.join(self.home, "two.trmb"))
                self.me.key("Return")
                two = self.me.window("^two")
                opened["x"] = self.x_window("^two")
                self.wait_active(opened["x"], "the opened document to have the focus")
                if prepare is not None:
                    prepare(two)
                self.me.key(keys)
                person.wait_until(what, happened)


def load_tests(loader, standard_tests, pattern):
    return unittest.TestSuite(WindowManagerTest(name) for name in sorted(vars(WindowManagerTest))
                              if name.startswith("test_"))


if __name__ == "__main__":
    person.run_tests(tools=[WINDOW_MANAGER[0]])
