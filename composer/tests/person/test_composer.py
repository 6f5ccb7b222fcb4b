"""Loomwright as a person uses it, on a private X server, against the simulated host running the
example solution with the plug-in (see person.py for the runner)."""
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import person  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.environ.get("PERSON_OUTPUT", os.path.join(HERE, "output"))
GOLDEN = os.environ.get("PERSON_GOLDEN", os.path.join(HERE, "golden"))
EXAMPLE = os.path.join(HERE, "..", "..", "..", "host", "mac", "examples", "Menus.scenario")
DESKTOP = None


def setUpModule():
    global DESKTOP
    os.makedirs(OUTPUT, exist_ok=True)
    DESKTOP = person.Desktop(person.private_folder("loomwright-desktop-"))


def tearDownModule():
    if DESKTOP is not None:
        DESKTOP.close()
        shutil.rmtree(DESKTOP.folder, ignore_errors=True)


def example_solution():
    """The example solution's databases, layouts, scripts and windows: the example scenario up to
    the host's start with the plug-in."""
    lines = []
    with open(EXAMPLE, encoding="utf-8") as scenario:
        for line in scenario:
            if line.startswith("plugin "):
                break
            lines.append(line)
    return "".join(lines) + "plugin $PLUGIN\ninit\nidle\n"


def menus_of(me, bar):
    """A menu bar on the screen as (title, [item texts]) pairs; separators as "-"."""
    shown = []
    for i in range(bar.get_child_count()):
        title = bar.get_child_at_index(i)
        items = []
        for menu in me.find_all(title, "popup menu", showing=False)[:1]:
            for j in range(menu.get_child_count()):
                item = menu.get_child_at_index(j)
                items.append("-" if item.get_role_name() == "separator" else item.get_name())
        shown.append((title.get_name(), items))
    return shown


def host_menus(lines):
    """The first bar the host showed, as (title, [item texts]) pairs like menus_of: the menus the
    bar shows after the application menu that every Mac bar starts with; hidden menus left out,
    separators as "-". The host shows a menu's title unindented and its items two spaces in, each
    with its shortcut after two more spaces and its marks after it."""
    menus = []
    current = None
    for index, line in enumerate(lines):
        depth = (len(line) - len(line.lstrip(" "))) // 2
        text = line.strip()
        if depth == 0:
            if index > 0 and text == lines[0].strip():
                break  # the next bar, again from its application menu
            hidden = text.endswith(" (hidden)")
            current = None if index == 0 or hidden else (re.sub(r" \((disabled|hidden)\)$", "", text), [])
            if current is not None:
                menus.append(current)
        elif depth == 1 and current is not None:
            text = re.sub(r"( \((disabled|hidden)\))+$", "", text).split("  ")[0]
            current[1].append(text[2:] if text.startswith("\u2713 ") else text)
    return menus


class PersonTest(unittest.TestCase):
    """Each test: a home of its own (settings, files, the process registry), the composer started
    in it, and the host when the test needs one; all of it ended on every way out."""

    def setUp(self):
        self.home = person.private_folder("loomwright-home-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.shots = os.path.join(OUTPUT, self.id().split(".")[-1])
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        # The host and the composer find each other in this registry only.
        self.registry = os.path.join(self.home, "tmp")
        os.makedirs(self.registry, mode=0o700)
        self.env = dict(os.environ, TMPDIR=self.registry)
        self.me = person.Person(DESKTOP, self.shots)
        self.composer = None
        self.host = None
        self.addCleanup(self._end)

    def _end(self):
        # The screen as the test left it, and what it showed, for a failure's reader.
        try:
            self.me.screenshot("last.png")
            with open(os.path.join(self.shots, "last-windows.txt"), "w", encoding="utf-8") as seen:
                for window in self.me.windows():
                    seen.write("%s: %s\n" % (window.get_name(), self.me.texts(window)))
        except Exception as error:  # the screen may be gone with what failed
            print("no last screenshot: %s" % error)
        if self.composer is not None:
            self.composer.close()
        if self.host is not None:
            self.host.close()

    def start_host(self, more=""):
        self.host = person.Host(os.environ["KST_MACHOST"], os.environ["TRELLIUM_BUNDLE"], example_solution() + more,
                                self.env, os.path.join(self.shots, "host.log"))
        self.host.wait_log(r"^idle: 1$")
        return self.host

    def start_composer(self, *files, show_assistant=None):
        if self.composer is not None:
            self.composer.close()
        if show_assistant is not None:
            self.settings({"ShowAssistant": show_assistant})
        self.starts = getattr(self, "starts", 0) + 1
        self.composer = person.Composer(os.environ["LOOMWRIGHT"], self.home, self.env, files,
                                        os.path.join(self.shots, "loomwright-%d.log" % self.starts))
        return self.composer

    def settings(self, values):
        """Writes the composer's settings as a person's earlier sessions left them."""
        folder = os.path.join(self.home, "config")
        os.makedirs(folder, exist_ok=True)
        def value(v):
            return ("<true/>" if v else "<false/>") if isinstance(v, bool) else "<integer>%d</integer>" % v

        entries = "".join("<key>%s</key>%s" % (k, value(v)) for k, v in values.items())
        with open(os.path.join(folder, "com.kestro.loomwright.plist"), "w") as plist:
            plist.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>%s</dict></plist>\n'
                        % entries)

    def stored_settings(self):
        path = os.path.join(self.home, "config", "com.kestro.loomwright.plist")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8") as stored:
            return stored.read()

    # What a person does often.
    def new_document(self, kind="Menu bar"):
        dialog = self.me.window("^New Document$")
        self.me.click(self.me.find(dialog, None, kind))
        self.me.press("push button", "OK", dialog)
        return self.me.window("^Untitled")

    def alert(self, text):
        """The alert window that shows the text (in its message or its explanation)."""
        return person.wait_until("an alert saying %r" % text,
                                 lambda: next((w for w in self.me.windows() if text in self.me.texts(w)), None))

    def tab(self, window, name):
        self.me.press("page tab", name, window)

    def properties(self, title, fields, button="OK"):
        """Fills the text fields of an item dialog in order and ends it."""
        dialog = self.me.window(title)
        boxes = self.me.find_all(dialog, "text")
        for box, text in zip(boxes, fields):
            if text is None:
                continue
            self.me.click(box)
            self.me.key("ctrl+a")
            self.me.type(text)
        self.me.press("push button", button, dialog)
        self.me.no_window(title)

    # The tests.
    def test_first_start_shows_the_assistant_always_skips_it_and_the_next_start_asks_the_kind(self):
        self.start_composer()
        assistant = self.me.window("^Loomwright Assistant$")
        self.me.screenshot("1-assistant.png")
        self.me.press("push button", "Cancel", assistant)
        skip = self.alert("Would you like to skip the Loomwright Assistant?")
        self.me.screenshot("2-skip-alert.png")
        self.assertEqual(sorted(n.get_name() for n in self.me.find_all(skip, "push button")),
                         ["Always", "Cancel", "This Time"])
        self.me.press("push button", "Always", skip)
        self.me.no_window("^Loomwright Assistant$")
        dialog = self.me.window("^New Document$")
        self.assertRegex(self.stored_settings(), r"<key>ShowAssistant</key>\s*<false/>")
        self.me.press("push button", "Cancel", dialog)
        self.assertEqual(self.composer.wait_ended(), 0)

        self.start_composer()
        self.me.window("^New Document$")
        self.me.screenshot("3-next-start.png")
        self.assertFalse([w for w in self.me.windows() if w.get_name() == "Loomwright Assistant"])

    def test_copy_code_puts_the_code_on_the_clipboard_and_the_alerts_box_turns_the_alert_off(self):
        saved = os.path.join(self.home, "bar.trmb")
        shutil.copy(os.path.join(GOLDEN, "designed.trmb"), saved)
        self.settings({"ShowAssistant": False})
        self.start_composer(saved)
        window = self.me.window("^bar")
        self.me.press("push button", "Copy Code", window)
        alert = self.alert("The menu code can now be pasted into a FileMaker field.")
        with open(saved, "rb") as code:
            self.assertEqual(self.me.clipboard(), code.read())
        self.me.screenshot("1-copy-alert.png")
        self.me.click(self.me.find(alert, "check box", "Do not show this message again"))
        person.wait_until("the box to be ticked", lambda: self.me.checked(
            self.me.find(alert, "check box", "Do not show this message again")))
        self.me.press("push button", "OK", alert)
        person.wait_until("the setting to be stored", lambda: re.search(
            r"<key>DoNotShowCopyCodeAlert</key>\s*<true/>", self.stored_settings()))

        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=b"something else", env=self.me.env,
                       check=True)
        person.wait_until("the clipboard to change", lambda: self.me.clipboard() == b"something else")
        self.me.press("push button", "Copy as Calculation", window)
        text = person.wait_until("the calculation text", lambda: self.me.clipboard() != b"something else" and
                                 self.me.clipboard())
        with open(os.path.join(self.shots, "calculation.txt"), "wb") as kept:
            kept.write(text)
        self.assertIn("\u00b6\r".encode(), text)
        with self.assertRaises(person.Timeout):
            person.wait_until("an alert", lambda: len(self.me.windows()) > 1, seconds=1.5)

    def test_the_wrong_kind_and_the_syntax_error_are_told_with_the_line(self):
        self.settings({"ShowAssistant": False})
        self.start_composer()
        window = self.new_document("Menu bar")
        self.tab(window, "Code")
        code = self.me.find(window, "text")
        self.me.click(code)
        self.me.key("ctrl+a")
        self.me.type_lines(["FM_CONTEXTMENU ()", "{", "FM_MENUITEM ( FM_COPY )", "}"])
        self.tab(window, "Outline")
        alert = self.alert("Menu type can not be changed. Create a new menu document to change the menu type.")
        self.me.screenshot("1-wrong-kind.png")
        self.me.press("push button", "OK", alert)
        self.me.click(code)
        self.me.key("ctrl+a")
        # The empty line does not count: the reader tells the fifth line with text.
        self.me.type_lines(["FM_MENUBAR ()", "{", "", "FM_MENU ( \"A\" )", "{", "FM_MENUITEM ( FM_COPY", "}", "}"])
        self.tab(window, "Outline")
        alert = self.alert("Syntax incorrect in line 5")
        self.me.screenshot("2-syntax.png")
        self.me.press("push button", "OK", alert)

    def test_a_context_menus_preview_pops_up_at_the_preview_button(self):
        self.settings({"ShowAssistant": False})
        saved = os.path.join(self.home, "lines.trmn")
        with open(saved, "wb") as out:
            out.write(b'FM_CONTEXTMENU ()\r{\r\tFM_MENUSCRIPTITEM ( "Review Lines", "Review" )\r'
                      b'\tFM_MENUITEM ( FM_COPY )\r}\r')
        self.start_composer(saved)
        window = self.me.window("^lines")
        button = self.me.press("push button", "Preview", window)
        at = button.get_extents(self.me.Atspi.CoordType.SCREEN)
        # The menu pops up with its top-left corner at the button's bottom-left corner.
        person.wait_until("the pop-up menu at the button", lambda: any(
            (x, y) == (at.x, at.y + at.height) for x, y, _, _ in self.me.x_windows(self.composer.process.pid)))
        self.me.screenshot("1-popup.png")
        self.me.key("Escape")

    def design_a_bar(self, window):
        """A menu with a script item and a separator, made through the dialogs."""
        self.me.press("push button", "Add Menu", window)
        self.properties("^Menu Properties$", ["Invoicing"])
        self.me.press("push button", "Add Script", window)
        self.properties("^Script Item Properties$", ["Print Invoice", "Print Invoice"])
        # A host command, found in the host's standard menus.
        self.me.press("push button", "Add Command", window)
        self.me.press("push button", "Choose...", self.me.window("^Command Item Properties$"))
        chooser = self.me.window("^Choose a FileMaker Command$")
        self.me.click(self.me.row(chooser, "Edit"))
        self.me.key("Right")
        self.me.click(self.me.row(chooser, "Paste"))
        self.me.press("push button", "OK", chooser)
        self.me.no_window("^Choose a FileMaker Command$")
        self.properties("^Command Item Properties$", [])
        self.me.press("push button", "Add Separator", window)
        self.properties("^Separator Properties$", [])
        person.wait_until("the outline's rows", lambda: self.me.rows(window) ==
                          ["Invoicing", "Print Invoice", "Paste", "-Separator-"] and self.me.rows(window))

    def test_a_bar_made_through_the_dialogs_edited_as_code_saved_and_opened_again(self):
        self.settings({"ShowAssistant": False})
        self.start_composer()
        window = self.new_document("Menu bar")
        self.design_a_bar(window)
        self.me.screenshot("1-outline.png")
        self.tab(window, "Code")
        code = self.me.find(window, "text")
        self.me.click(code)
        self.me.key("ctrl+Home", "Down", "Down", "Down", "Down", "End", "Return")
        self.me.type("FM_MENUITEM ( FM_COPY )")
        self.me.screenshot("2-code.png")
        self.tab(window, "Outline")
        person.wait_until("the edited outline", lambda: self.me.rows(window) ==
                          ["Invoicing", "Print Invoice", "Copy", "Paste", "-Separator-"] and self.me.rows(window))
        self.me.screenshot("3-outline.png")
        saved = os.path.join(self.home, "designed.trmb")
        self.me.key("ctrl+s")
        dialog = self.me.window("Save|save", 10)
        name = self.me.find(dialog, "text")
        self.me.click(name)
        self.me.key("ctrl+a")
        self.me.type(saved)
        self.me.screenshot("4-save-dialog.png")
        self.me.key("Return")
        person.wait_until("the saved file", lambda: os.path.exists(saved))
        self.me.window("^designed")
        shutil.copy(saved, self.shots)  # kept beside the screenshots
        with open(saved, "rb") as got, open(os.path.join(GOLDEN, "designed.trmb"), "rb") as want:
            self.assertEqual(got.read(), want.read())
        self.me.choose(self.me.window("^designed"), "File", "Quit")
        self.assertEqual(self.composer.wait_ended(), 0)

        self.start_composer(saved)
        window = self.me.window("^designed")
        person.wait_until("the reopened outline", lambda: self.me.rows(window) ==
                          ["Invoicing", "Print Invoice", "Copy", "Paste", "-Separator-"] and self.me.rows(window))
        self.me.screenshot("5-reopened.png")

    def test_a_bar_designed_copied_as_calculation_and_built_by_the_host_is_the_bar_previewed(self):
        host = self.start_host()
        self.settings({"ShowAssistant": False})
        self.start_composer()
        window = self.new_document("Menu bar")
        self.design_a_bar(window)

        self.me.press("push button", "Preview", window)
        bar = person.wait_until("the previewed bar", lambda: next(
            (b for w in self.me.windows() if w.get_name() == "Menu Bar Preview" for b in self.me.find_all(w, "menu bar")),
            None))
        previewed = menus_of(self.me, bar)
        self.me.screenshot("1-preview.png")
        done = person.wait_until("the preview's dialog", lambda: next(
            (b for w in self.me.windows() for b in self.me.find_all(w, "push button", "Done")), None))
        self.me.click(done)
        with open(os.path.join(self.shots, "previewed.txt"), "w", encoding="utf-8") as kept:
            kept.write(repr(previewed))

        self.me.press("push button", "Copy as Calculation", window)
        alert = self.alert("The menu code can now be pasted into a FileMaker calculation.")
        self.me.press("push button", "OK", alert)
        text = self.me.clipboard().decode("utf-8")
        pasted = os.path.join(self.home, "start-up.calc")
        with open(pasted, "w", encoding="utf-8", newline="") as out:
            out.write('Zelo_BuildMenu( "%s" ; "Invoicing" )' % text)
        mark = host.mark()
        host.send('calctext Invoices.fmp12 "Start Up" "%s"\nrun Invoices.fmp12 "Start Up"\nidle' % pasted)
        host.wait_log(r"^idle: 1$", since=mark)
        installed = host.lines_since(mark, "bar")
        self.assertTrue(installed, "the host installed no bar")
        # The preview shows the system Help menu last, which the host's bar lines leave out.
        self.assertEqual(previewed[-1][0], "Help")
        self.assertEqual(host_menus(installed), previewed[:-1])

    def test_the_assistant_starts_from_a_database_of_the_running_host_with_its_script(self):
        # The host titles the window of "Invoices.fmp12" "Invoices", as the example solution does.
        host = self.start_host()
        self.settings({"FileMaker": 1})  # this person works with a host of version 7 or later
        self.start_composer()
        assistant = self.me.window("^Loomwright Assistant$")
        self.me.click(self.me.find(assistant, None, "From a database open in FileMaker"))
        self.me.press("push button", "Continue", assistant)
        row = self.me.row(assistant, "Invoices.fmp12")
        self.assertEqual(self.me.rows(assistant), ["Invoices.fmp12"])
        self.me.screenshot("1-databases.png")
        mark = host.mark()
        self.me.click(row)
        self.me.press("push button", "Continue", assistant)
        host.wait_log(r'^window: "Invoices" to the front$', since=mark)
        self.me.find(assistant, None, "Menu bar")
        self.me.press("push button", "Continue", assistant)
        window = self.me.window("^Untitled Menu Bar")
        self.me.press("push button", "Add Menu", window)
        self.properties("^Menu Properties$", ["Invoicing"])
        self.me.press("push button", "Add Script", window)
        dialog = self.me.window("^Script Item Properties$")
        self.me.press("push button", "Choose...", dialog)
        chooser = self.me.window("^Choose a Script$")
        self.assertEqual(self.me.rows(chooser), ["Print Invoice", "Review", "Start Up"])  # sorted, case aside
        self.me.screenshot("2-scripts.png")
        self.me.click(self.me.row(chooser, "Review"))
        self.me.press("push button", "OK", chooser)
        self.me.no_window("^Choose a Script$")
        self.properties("^Script Item Properties$", ["Review the lines"])
        self.me.press("push button", "Copy Code", window)
        self.me.press("push button", "OK", self.alert("The menu code can now be pasted into a FileMaker field."))
        self.assertIn(b'FM_MENUSCRIPTITEM ( "Review the lines", "Review" )', self.me.clipboard())

    def test_the_preview_bars_menus_open_with_a_click_while_its_note_is_up(self):
        saved = os.path.join(self.home, "records.trmb")
        shutil.copy(os.path.join(HERE, "..", "widgets", "preview-sample.trmb"), saved)
        self.settings({"ShowAssistant": False})
        self.start_composer(saved)
        window = self.me.window("^records")
        self.me.press("push button", "Preview", window)
        preview = self.me.window("^Menu Bar Preview$")
        self.me.find(preview, "push button", "Done")
        self.me.choose(preview, "Records", "Refresh")
        self.me.choose(preview, "Edit", "Paste")
        self.me.choose(preview, "Records", "Copy")
        self.me.screenshot("1-chosen.png")
        # The items did nothing: the preview stays until Done.
        self.me.press("push button", "Done", preview)
        self.me.no_window("^Menu Bar Preview$")
        self.me.window("^records")

    def test_the_preview_program_shows_a_bar_whose_menus_open_and_done_ends_it(self):
        self.me.program = "loomwright-preview"
        self.composer = person.Composer(os.environ["LOOMWRIGHT_PREVIEW"], self.home, self.env,
                                        [os.path.join(HERE, "..", "widgets", "preview-sample.trmb")],
                                        os.path.join(self.shots, "loomwright-preview.log"))
        preview = self.me.window("^Menu Bar Preview$")
        self.me.choose(preview, "Records", "Refresh")
        self.me.screenshot("1-preview.png")
        self.me.press("push button", "Done", preview)
        self.assertEqual(self.composer.wait_ended(), 0)

    def test_the_document_window_resized_shows_every_button_and_the_outline_and_code_follow(self):
        saved = os.path.join(self.home, "records.trmb")
        shutil.copy(os.path.join(HERE, "..", "widgets", "preview-sample.trmb"), saved)
        self.settings({"ShowAssistant": False})
        self.start_composer(saved)
        window = self.me.window("^records")
        x_window = self.me.x_window_of(self.composer.process.pid, "^records")[0]
        buttons = ["Add Menu", "Add Command", "Add Script", "Add Separator", "Properties...", "Delete Item",
                   "Move Up", "Move Down", "Preview", "Copy Code", "Copy as Calculation"]
        minimum = self.me.minimum_size(x_window)
        self.assertIsNotNone(minimum, "the window has a minimum size")

        def extents(node):
            box = node.get_extents(self.me.Atspi.CoordType.SCREEN)
            return box.x, box.y, box.width, box.height

        def inside(inner, outer):
            return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[0] + inner[2] <= outer[0] + outer[2]
                    and inner[1] + inner[3] <= outer[1] + outer[3])

        def every_button_shows(size):
            shown = self.me.x_geometry(x_window)
            self.assertEqual(shown[2:], size)
            boxes = []
            for name in buttons:
                box = extents(self.me.find(window, "push button", name))
                self.assertTrue(inside(box, shown), "%r at %s lies in the window %s" % (name, box, shown))
                boxes.append(box)
            for i, a in enumerate(boxes):
                for b in boxes[i + 1:]:
                    self.assertFalse(a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and
                                     b[1] < a[1] + a[3], "buttons overlap: %s %s" % (a, b))
            return shown

        outline = extents(self.me.find(window, "tree"))
        before = self.me.x_geometry(x_window)
        self.me.resize(x_window, 860, 700)
        person.wait_until("the larger window", lambda: self.me.x_geometry(x_window)[2:] == (860, 700))
        person.wait_until("the outline to follow", lambda: extents(self.me.find(window, "tree"))[2:] ==
                          (outline[2] + 860 - before[2], outline[3] + 700 - before[3]))
        every_button_shows((860, 700))
        self.me.screenshot("1-larger.png")

        self.me.resize(x_window, *minimum)
        person.wait_until("the smallest window", lambda: self.me.x_geometry(x_window)[2:] == minimum)
        every_button_shows(minimum)
        self.me.screenshot("2-smallest.png")

        # The code panel scrolls across lines longer than it is wide.
        self.tab(window, "Code")
        code = self.me.find(window, "text")
        bars = [bar for bar in self.me.find_all(code.get_parent() or window, "scroll bar")
                if extents(bar)[2] > extents(bar)[3]]
        self.assertTrue(bars, "the code panel has a horizontal scroll bar")
        self.assertTrue(inside(extents(bars[0]), self.me.x_geometry(x_window)))
        self.me.screenshot("3-code.png")

    def test_a_long_alert_text_wraps_within_its_dialog_which_belongs_to_the_document(self):
        saved = os.path.join(self.home, "records.trmb")
        shutil.copy(os.path.join(HERE, "..", "widgets", "preview-sample.trmb"), saved)
        self.settings({"ShowAssistant": False})
        self.start_composer(saved)  # and no host: the script chooser cannot reach one
        window = self.me.window("^records")
        pid = self.composer.process.pid
        self.me.click(self.me.row(window, "Records"))
        self.me.press("push button", "Add Script", window)
        properties = self.me.window("^Script Item Properties$")
        self.me.press("push button", "Choose...", properties)
        alert = self.me.window("^FileMaker Not Responding$")
        text = next(node for node in self.me.find_all(alert, "label")
                    if (node.get_name() or "").startswith("FileMaker can not be found"))
        self.me.screenshot("1-alert.png")
        document_x = self.me.x_window_of(pid, "^records")
        properties_x = self.me.x_window_of(pid, "^Script Item Properties$")
        alert_x = self.me.x_window_of(pid, "^FileMaker Not Responding$")
        self.assertEqual(self.me.transient_for(properties_x[0]), document_x[0])
        self.assertEqual(self.me.transient_for(alert_x[0]), properties_x[0])

        box = text.get_extents(self.me.Atspi.CoordType.SCREEN)
        x, y, width, height = box.x, box.y, box.width, box.height
        self.assertTrue(alert_x[1] <= x and x + width <= alert_x[1] + alert_x[3] and
                        alert_x[2] <= y and y + height <= alert_x[2] + alert_x[4], "the text lies in its dialog")
        # Ink: what is much darker than the dialog's background.
        pixels = self.me.pixels(x, y, width, height)
        ink_rows = [r for r, row in enumerate(pixels) if any(sum(p) < 3 * 110 for p in row)]
        ink_columns = [c for c in range(width) if any(sum(row[c]) < 3 * 110 for row in pixels)]
        self.assertTrue(ink_rows and ink_columns, "the text is drawn")
        lines = 1 + sum(1 for a, b in zip(ink_rows, ink_rows[1:]) if b > a + 1)
        self.assertGreaterEqual(lines, 3, "the text is wrapped")
        self.assertLess(ink_columns[-1], width - 2, "no line runs into the text's right edge")
        self.assertLess(ink_rows[-1], height - 1, "no line is cut at the bottom")
        self.me.press("push button", "Cancel", alert)
        self.me.no_window("^FileMaker Not Responding$")

    def test_ctrl_s_saves_a_new_document_made_from_the_menu_of_one_with_nothing_to_save(self):
        # The File menu opens while the front document has nothing to save: Save is disabled there.
        opened = os.path.join(self.home, "records.trmb")
        shutil.copy(os.path.join(HERE, "..", "widgets", "preview-sample.trmb"), opened)
        self.settings({"ShowAssistant": False})
        self.start_composer(opened)
        self.me.choose(self.me.window("^records"), "File", "New Menu Bar")
        window = self.me.window("^Untitled")
        self.me.press("push button", "Add Menu", window)
        self.properties("^Menu Properties$", ["Keyed"])
        self.me.click(self.me.row(window, "Keyed"))  # no window manager gives the window the focus back
        self.me.key("ctrl+s")
        dialog = self.me.window("Save|save", 10)
        saved = os.path.join(self.home, "keyed.trmb")
        self.me.click(self.me.find(dialog, "text"))
        self.me.key("ctrl+a")
        self.me.type(saved)
        self.me.key("Return")
        person.wait_until("the saved file", lambda: os.path.exists(saved))
        self.me.window("^keyed")
        with open(saved, "rb") as code:
            self.assertIn(b'"Keyed"', code.read())

    def test_return_continues_in_the_assistant(self):
        self.start_composer()
        assistant = self.me.window("^Loomwright Assistant$")
        self.me.click(self.me.find(assistant, None, "From FileMaker's standard menus"))
        self.me.key("Return")
        self.me.find(assistant, "label", "Which FileMaker version and mode should the menus come from?")
        self.me.screenshot("1-version.png")
        self.me.key("Return")
        self.me.window("^Untitled")
        self.me.no_window("^Loomwright Assistant$")


if __name__ == "__main__":
    person.run_tests()
