// Framework windows on Qt's offscreen platform: the widgets a layout's panes become, and the
// dialog loop driven by real clicks and keys.
#include "pp/LApplication.h"
#include "pp/LAttachment.h"
#include "pp/LControl.h"
#include "pp/LOutlineClient.h"
#include "pp/LTextEditPane.h"
#include "pp/StDialogHandler.h"
#include "pp/UModalAlerts.h"
#include "pp/URegistrar.h"
#include "pp/UNavServices.h"
#include "pp/UScrap.h"
#include "pp/qt/UQtApplication.h"
#include "pp/qt/UQtWindowView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

// Declared at global scope because its definition is in another source file; inside the unnamed
// namespace below it would name a different function, with no definition to link to.
void RegisterTestResources();

namespace {

// Holds the one application object the whole run shares. Qt widgets can exist only alongside an
// application object, and gtest calls SetUp before the first test and TearDown after the last.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Qt keeps using argc and argv for as long as the application object lives, so they are
        // static and outlast SetUp.
        static int argc = 1;
        static char name[] = "window-view-test";
        static char* argv[] = {name, nullptr};
        mApp = std::make_unique<UQtApplication>(argc, argv, "Window View Test");
        RegisterTestResources();
        RegisterPowerPlantClasses();
    }
    // Ends the application inside the test run, ahead of the destructors of static objects.
    void TearDown() override { mApp.reset(); }

private:
    std::unique_ptr<UQtApplication> mApp;
};

// The initializer runs before main, so the environment is registered by the time the tests start.
// gtest owns the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Checks both directions of the binding: a pane's state reaches its widget through SyncFromPanes,
// and a click on a widget reaches its pane.
TEST(WindowView, PanesBecomeWidgetsThatFollowThem)
{
    auto dialog = LWindow::CreateWindow(100, nullptr);
    ASSERT_NE(dialog, nullptr);
    UQtWindowView view(*dialog);
    auto* ok = qobject_cast<QPushButton*>(view.WidgetOf(1));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->geometry(), QRect(220, 160, 80, 20));
    auto* label = qobject_cast<QLabel*>(view.WidgetOf(5));
    ASSERT_NE(label, nullptr);
    // The accented letter and the check mark show that a title outside ASCII arrives whole;
    // fromUtf8 reads the literal's bytes as UTF-8.
    EXPECT_EQ(label->text(), QString::fromUtf8("Édition ✓"));

    dialog->FindPaneByID(1)->Disable();
    // No event loop runs in this test, so the sync that a dialog's pump would do after an event is
    // called by hand.
    view.SyncFromPanes();
    EXPECT_FALSE(ok->isEnabled());

    auto* again = qobject_cast<QCheckBox*>(view.WidgetOf(6));
    ASSERT_NE(again, nullptr);
    view.show();
    QTest::mouseClick(again, Qt::LeftButton);
    // The other direction: the click changes the check box, and the pane's value follows from 0 to
    // 1 without a sync.
    EXPECT_EQ(dialog->FindPaneByID(6)->GetValue(), 1);
    EXPECT_TRUE(again->isChecked());
}

TEST(WindowView, DialogLoopEndsWithTheButtonTheUserClicks)
{
    struct Case {
        const char* what;
        std::function<void(QWidget* shown)> act;
        MessageT expected;
    };
    // The click cases pick buttons by their place among the view's children, so they depend on
    // layout 100 making OK first and Cancel second.
    const Case cases[] = {
        {"click OK", [](QWidget* w) { QTest::mouseClick(w->findChildren<QPushButton*>()[0], Qt::LeftButton); }, msg_OK},
        {"click Cancel", [](QWidget* w) { QTest::mouseClick(w->findChildren<QPushButton*>()[1], Qt::LeftButton); },
         msg_Cancel},
        {"press Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, msg_Cancel},
        {"press Return", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, msg_OK},
    };
    for (const Case& c : cases) {
        QObject scope;  // the timer goes with the case: it never fires on a later test's stack
        StDialogHandler handler(100, nullptr);
        // Run blocks until the dialog ends, so the action is queued beforehand and fires from
        // inside Run's own loop. The dialog is found by its title among the visible top-level
        // widgets.
        QTimer::singleShot(0, &scope, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->windowTitle() == "Kind of document")
                    c.act(top);
        });
        EXPECT_EQ(handler.Run(), c.expected) << c.what;
    }
}

// Follows text both ways: SetTextPtr and a sync carry the program's text to the widget, and typed
// keys carry the user's text back to the pane and call the edit handler.
TEST(WindowView, TextPanesShowTheProgramsTextAndReportTheUsersEdits)
{
    auto window = LWindow::CreateWindow(101, nullptr);
    ASSERT_NE(window, nullptr);
    auto* pane = dynamic_cast<LMLTEPane*>(window->FindPaneByID(6));
    ASSERT_NE(pane, nullptr);
    int edits = 0;
    pane->SetEditHandler([&] { ++edits; });
    UQtWindowView view(*window);
    auto* edit = qobject_cast<QPlainTextEdit*>(view.WidgetOf(6));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);

    // The text has several lines and ends with a newline, so a lost or added line end would show
    // in the comparison.
    const std::string code = "FM_CONTEXTMENU ( )\n{\n}\n";
    pane->SetTextPtr(code.data(), code.size());
    view.SyncFromPanes();
    EXPECT_EQ(edit->toPlainText().toStdString(), code);
    EXPECT_EQ(edits, 0);  // the program's own change is no edit

    // Typing goes in at the cursor. At the end, \"x\" gives code + \"x\"; with the cursor at the
    // start it would come before FM_CONTEXTMENU.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(pane->GetTextString(), code + "x");
    EXPECT_EQ(edits, 1);

    // Code is indented by tabs: a tab stop every four characters keeps it in sight.
    EXPECT_DOUBLE_EQ(edit->tabStopDistance(), 4 * QFontMetricsF(edit->font()).horizontalAdvance(' '));
}

// The alert on screen, and what the person does to it.
QMessageBox* ShownAlert()
{
    // Alerts are made inside UModalAlerts, which hands out no pointer to them, so the box is
    // looked for among the top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
            return box;
    // Null means that no alert is up; callers test for it before they touch the box.
    return nullptr;
}

// Alert returns the number of the button that ended it, counted from 1. Each case queues an
// action, lets Alert block, and compares that number with the one expected.
TEST(WindowView, EscapeAndTheCloseBoxGiveTheAlertsCancelButton)
{
    using UModalAlerts::SAlert;
    const auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    const auto close = [](QMessageBox& box) { box.close(); };
    // Return is sent only if Escape left the alert open. With a cancel button Escape ends it and
    // gives that button; without one, Return follows and gives the default.
    const auto escapeThenReturn = [](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        if (box.isVisible())
            QTest::keyClick(&box, Qt::Key_Return);
    };
    struct Case {
        const char* what;
        SAlert alert;
        std::function<void(QMessageBox&)> act;
        int expected;
    };
    // The number after the texts is the default button and a second number, where given, the
    // cancel button, both counted from 1. In save, 1 makes Save the default and 3 makes the last
    // button the cancel one.
    const SAlert stop{UModalAlerts::AlertKind::kStop, "Could not save.", {"OK"}, "", 1};
    const SAlert remove{UModalAlerts::AlertKind::kCaution, "Delete?", {"Delete", "Cancel"}, "", 2};
    // No cancel number is given, so the button must be found by its title, Cancel. The default is
    // 1, so an answer of 2 cannot have come from the default.
    const SAlert skip{UModalAlerts::AlertKind::kNote, "Skip?", {"This Time", "Cancel", "Always"}, "", 1};
    const SAlert save{UModalAlerts::AlertKind::kCaution, "Save?", {"Save", "Don't Save", "Cancel"}, "", 1, 3};
    // Neither title is Cancel, so only the number 2 marks Stop Here as the button Escape gives.
    const SAlert named{UModalAlerts::AlertKind::kNote, "Go on?", {"Go On", "Stop Here"}, "", 1, 2};
    // The default is the second button, so the expected 2 cannot be mistaken for a fallback to the
    // first.
    const SAlert noCancel{UModalAlerts::AlertKind::kNote, "Which?", {"This", "That"}, "", 2};
    const Case cases[] = {
        {"Escape, one button", stop, escape, 1},
        {"Escape, two buttons", remove, escape, 2},
        {"close, two buttons", remove, close, 2},
        {"Escape, Cancel in the middle", skip, escape, 2},
        {"close, Cancel in the middle", skip, close, 2},
        {"Escape then Return, Cancel in the middle", skip, escapeThenReturn, 2},
        {"Escape, three buttons naming Cancel", save, escape, 3},
        {"close, three buttons naming Cancel", save, close, 3},
        {"Escape, a cancel button of another title", named, escape, 2},
        {"no cancel button: Escape does nothing, Return gives the default", noCancel, escapeThenReturn, 2},
    };
    for (const Case& c : cases) {
        // Both timers hang on this object. When a case ends early, its destruction cancels the
        // one-second timer, which would otherwise fire during a later case and use variables that
        // are gone.
        QObject scope;
        // A QPointer turns null if the box is deleted, so the later timer can test it before use.
        QPointer<QMessageBox> acted;
        bool shown = false, ended = false;
        QTimer::singleShot(0, &scope, [&] {
            acted = ShownAlert();
            shown = acted != nullptr;
            if (shown)
                c.act(*acted);
            // Read right after the action, so an alert that goes only through the timer below is
            // still reported as having stayed.
            ended = shown && !acted->isVisible();
        });
        // An alert the action did not end goes, answering no button.
        QTimer::singleShot(1000, &scope, [&] {
            // Keeps a failing case from blocking the run: hiding the box lets Alert return, and
            // the expectations below report what went wrong.
            if (acted != nullptr && acted->isVisible())
                acted->hide();
        });
        EXPECT_EQ(UModalAlerts::Alert(c.alert), c.expected) << c.what;
        EXPECT_TRUE(shown) << c.what << ": no alert was shown";
        EXPECT_TRUE(ended) << c.what << ": the alert stayed";
    }
    UModalAlerts::ClearAlertsShown();
}

TEST(WindowView, AlertsAreTitledWithTheProgramsName)
{
    QObject scope;
    QString title;
    // The title is read while the alert is up, since StopAlert returns only once it is over;
    // closing it here is what lets it return.
    QTimer::singleShot(0, &scope, [&] {
        if (QMessageBox* box = ShownAlert()) {
            title = box->windowTitle();
            box->close();
        }
    });
    UModalAlerts::StopAlert("Could not save.");
    // This is the name SetUp gave to UQtApplication.
    EXPECT_EQ(title.toStdString(), "Window View Test");
    UModalAlerts::ClearAlertsShown();
}

// The growth of the text is needed - 20, the wrapped height less the 20 of its frame. If 60 were
// needed, the button would move from 40 to 80 and the view grow from 80 to 120.
TEST(WindowView, ALongTextWrapsAndWhatIsBelowItMovesDown)
{
    auto dialog = LWindow::CreateWindow(106, nullptr);
    ASSERT_NE(dialog, nullptr);
    UQtWindowView view(*dialog);
    auto* text = qobject_cast<QLabel*>(view.WidgetOf(1));
    auto* beside = qobject_cast<QLabel*>(view.WidgetOf(3));
    auto* ok = view.WidgetOf(2);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(text->wordWrap());
    EXPECT_EQ(text->width(), 100);
    // The height depends on the font of the machine, so it is asked of the label and the expected
    // positions are worked out from it.
    const int needed = text->heightForWidth(100);
    // Stops the test here if the text fits on one line, because then nothing would move and the
    // checks below would prove nothing.
    ASSERT_GT(needed, 20) << "the text needs more than its frame's one line";
    EXPECT_EQ(text->height(), needed) << "the whole text is shown";
    EXPECT_EQ(beside->geometry(), QRect(120, 10, 70, 20)) << "a pane beside the text stays";
    EXPECT_EQ(ok->y(), 40 + needed - 20) << "a pane below the text moves down";
    EXPECT_EQ(view.height(), 80 + needed - 20) << "the dialog grows";
    // Equal minimum and maximum sizes are how Qt fixes the size of a window.
    EXPECT_EQ(view.minimumSize(), view.maximumSize()) << "a dialog keeps its size";
    // Only the widgets are moved. The pane keeps its top of 40, so code that reads frames sees the
    // layout's numbers.
    EXPECT_EQ(dialog->FindPaneByID(2)->GetFrame().top, 40) << "the program's frames stay as laid out";
}

TEST(WindowView, AResizableWindowsPanesFollowItsSize)
{
    auto window = LWindow::CreateWindow(105, nullptr);
    ASSERT_NE(window, nullptr);
    UQtWindowView view(*window);
    EXPECT_EQ(view.minimumSize(), QSize(200, 150));
    view.show();
    view.resize(400, 250);
    // Lets Qt deliver the resize and what follows from it before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(view.WidgetOf(2)->geometry(), QRect(10, 40, 280, 150)) << "stretched";
    EXPECT_EQ(view.WidgetOf(4)->geometry(), QRect(300, 220, 80, 20)) << "moved with the corner";
    // The new size also goes back to the program: the window's own frame now ends at 400.
    EXPECT_EQ(window->GetFrame().right, 400);
}

TEST(WindowView, ADialogBelongsToTheWindowItWasOpenedFrom)
{
    auto window = LWindow::CreateWindow(105, nullptr);
    ASSERT_NE(window, nullptr);
    window->Show();
    window->Select();
    // Looked up after Show, when the window has its view; the dialog's parent is compared with
    // this pointer.
    QWidget* owner = UQtWindowView::ViewOf(*window);
    ASSERT_NE(owner, nullptr);
    StDialogHandler handler(100, window.get());
    QWidget* shownParent = nullptr;
    bool isDialog = false;
    QObject scope;
    // The parent and the window type must be read while the dialog runs, so they are stored here
    // and checked after Run returns. Escape comes last because it ends the dialog.
    QTimer::singleShot(0, &scope, [&] {
        QWidget* dialog = UQtWindowView::ViewOf(*handler.GetDialog());
        if (dialog == nullptr)
            return;
        shownParent = dialog->parentWidget();
        isDialog = dialog->windowType() == Qt::Dialog;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(handler.Run(), msg_Cancel);
    EXPECT_EQ(shownParent, owner);
    EXPECT_TRUE(isDialog) << "a dialog, not a window of its own";
    // The dialog is hidden but its handler lives on, so its view has to outlast the owner
    // destroyed next.
    handler.GetDialog()->Hide();
    window.reset();  // the owner goes first: its dialog is not taken with it
    // Qt deletes a widget's children along with it, so a view still tied to its owner as a child
    // could be lost here.
    EXPECT_NE(UQtWindowView::ViewOf(*handler.GetDialog()), nullptr);
}

// Counts the messages it gets of its kind.
class CountingAttachment : public LAttachment {
public:
    // The count is kept by reference, so the caller's variable must exist for as long as messages
    // can arrive.
    CountingAttachment(MessageT message, int& count) : LAttachment(message), mCount(count) {}

protected:
    // Does not look at the message: the choice by kind is left to LAttachment, which got it in the
    // constructor.
    void ExecuteSelf(MessageT, void*) override { ++mCount; }

private:
    int& mCount;
};

TEST(WindowView, KeysTypedIntoAFieldReachItsKeyPressAttachments)
{
    auto window = LWindow::CreateWindow(101, nullptr);
    ASSERT_NE(window, nullptr);
    LPane* field = window->FindPaneByID(2);
    ASSERT_NE(field, nullptr);
    int keys = 0, others = 0;
    field->AddAttachment(std::make_unique<CountingAttachment>(msg_KeyPress, keys));
    // A control: it waits for another message, so it must stay at 0 while the keys are counted.
    field->AddAttachment(std::make_unique<CountingAttachment>(msg_OK, others));
    UQtWindowView view(*window);
    auto* edit = qobject_cast<QLineEdit*>(view.WidgetOf(2));
    ASSERT_NE(edit, nullptr);

    // Moves the cursor to the end and selects nothing, so \"ab\" is added to \"outline\" and does
    // not replace it.
    edit->end(false);
    QTest::keyClicks(edit, "ab");
    // Two characters typed, two messages: one for each key.
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(field->GetDescriptor(), "outlineab") << "the field has the key when its attachments run";
}

// Fills in only the ID and the frame; the rest of SPaneInfo keeps its defaults.
SPaneInfo PaneAt(PaneIDT paneID, Rect frame)
{
    SPaneInfo info;
    info.paneID = paneID;
    info.frame = frame;
    return info;
}

// An outline pane as small as the binding needs.
class OutlinePane : public LPane, public LOutlineClient {
public:
    OutlinePane() : LPane(PaneAt(0, Rect{10, 10, 110, 210})) {}
    // The table belongs to the pane and is handed out by reference, so it must not be used after
    // the pane is gone.
    LHierarchyTable& GetOutlineTable() override { return mTable; }
    SOutlineCellLook GetCellLook(TableIndexT) const override { return {}; }
    bool IsOnDropFlag(SPoint32) const override { return false; }
    void ClickSelf(const SMouseDown&) override {}
    Boolean HandleKeyPress(const SKeyEvent&) override { return false; }
    void SetDropFlagTracker(DropFlagTracker) override {}

private:
    LHierarchyTable mTable;
};

// The view of an ended window goes only when Qt is done with it, after the panes: by then none of
// its widgets may reach a pane.
TEST(WindowView, AnEndedWindowsWidgetsLeaveItsPanesAlone)
{
    auto window = LWindow::CreateWindow(101, nullptr);
    ASSERT_NE(window, nullptr);
    // Both panes go in before Show, so the view looked up afterwards has widgets for them.
    window->AddSubPane(std::make_unique<OutlinePane>());
    window->AddSubPane(std::make_unique<LEditText>(PaneAt(50, Rect{120, 10, 140, 210})));
    window->Show();
    UQtWindowView* view = UQtWindowView::ViewOf(*window);
    ASSERT_NE(view, nullptr);
    // QPointers turn null when Qt deletes the widget. That is how the test tells a view still
    // waiting from one that has gone.
    QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(view->WidgetOf(50));
    ASSERT_NE(field, nullptr);
    QPointer<QWidget> shown = view;

    // Ends the window and its panes at once, while the view stays behind for Qt to delete later.
    window.reset();
    ASSERT_NE(shown, nullptr) << "the view waits for Qt";
    QTest::keyClicks(field, "late");  // an edit Qt still delivers reaches no pane
    // Outside an event loop Qt does not carry out deferred deletions by itself, so they are asked
    // for by type. The view must go now without touching the dead panes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown, nullptr);
}

// A program of one outline window ends when the person closes it with the keyboard.
TEST(WindowView, TheOutlineWindowClosesFromTheKeyboardAndEndsItsProgram)
{
    const std::pair<const char*, QKeySequence> cases[] = {
        {"Escape", QKeySequence(Qt::Key_Escape)},
        {"Ctrl+W", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"Ctrl+Q", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [what, keys] : cases) {
        // Declared before the window that shows it, so it is destroyed after that window.
        OutlinePane outline;
        UQtOutlineWindow window("records.trmb - Main Menu", outline, 300, 200);
        window.Show();
        QWidget* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == "records.trmb - Main Menu")
                shown = top;
        ASSERT_NE(shown, nullptr) << what;
        // The keys go to the focus widget and work as shortcuts, which need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown)) << what;
        QObject scope;
        // The copy in the capture is needed because C++17 does not let a lambda capture a
        // structured binding such as keys directly.
        QTimer::singleShot(0, &scope, [&, keys = keys] { QTest::keySequence(shown->focusWidget(), keys); });
        // The code 99 tells a forced end from a real one: keys that work end the loop with 0.
        QTimer::singleShot(2000, &scope, [] { UQtApplication::Quit(99); });  // the keys did nothing
        EXPECT_EQ(QApplication::exec(), 0) << what;
        EXPECT_FALSE(shown->isVisible()) << what;
    }
}

TEST(WindowView, ClipboardIsTheSystemsClipboard)
{
    // The text ends in a bare carriage return, which must reach the clipboard as it is and not
    // become a newline.
    UScrap::SetText("FM_POPUPMENU ( )\r");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "FM_POPUPMENU ( )\r");
}

// The open dialog's type box says what the dialog shows, and it shows those files in any case.
TEST(WindowView, OpenDialogNamesTheFilesItShows)
{
    namespace fs = std::filesystem;
    // The process ID in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("pp-open-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // Two names match the extension, one of them in capitals, and c.txt must be left out.
    for (const char* name : {"a.trmb", "B.TRMB", "c.txt"})
        std::ofstream(folder / name) << "x";
    UNavServices::SOpenRequest request;
    request.startFolder = folder;
    request.extensions = {".trmb"};
    request.typeName = "Menu documents (*.trmb)";
    QString typeBox;
    QStringList shown;
    QObject scope;
    // Qt fills the file list in the background, so the timer waits 300 ms before reading it.
    QTimer::singleShot(300, &scope, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog != nullptr && dialog->isVisible()) {
                // fileTypeCombo and listView are the names Qt gives to the parts of its own file
                // dialog. A platform's native dialog would not have them.
                if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
                    typeBox = types->currentText();
                if (auto* list = dialog->findChild<QListView*>("listView"))
                    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                        shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
                // Cancels the dialog, so AskChooseOneFile returns and answers that no file was
                // chosen.
                dialog->reject();
            }
    });
    EXPECT_FALSE(UNavServices::AskChooseOneFile(request));
    fs::remove_all(folder);
    EXPECT_EQ(typeBox.toStdString(), "Menu documents (*.trmb)");
    // Sorted without regard to case, so the result does not depend on the order in which the
    // dialog lists the files.
    shown.sort(Qt::CaseInsensitive);
    EXPECT_EQ(shown.join(" ").toStdString(), "a.trmb B.TRMB");
}

// The events Qt delivers to a widget or any widget in it while it counts.
class EventCounter : public QObject {
public:
    // The filter sits on the application, so it sees the events of widgets at any depth, including
    // those made after the counter.
    explicit EventCounter(QWidget& root) : mRoot(root) { QApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QApplication::instance()->removeEventFilter(this); }
    const std::vector<QEvent::Type>& Seen() const { return mSeen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // isAncestorOf is false for the widget itself, so the root is tested apart.
        if (widget != nullptr && (widget == &mRoot || mRoot.isAncestorOf(widget)))
            mSeen.push_back(event->type());
        // False lets the event go on to its receiver: counting must not change what happens.
        return false;
    }

private:
    QWidget& mRoot;
    std::vector<QEvent::Type> mSeen;
};

// A dialog's event pump syncs every window after each event: a sync that changes nothing must
// make no event, or the pump never waits.
TEST(WindowView, ASyncThatChangesNothingSetsNothing)
{
    for (const ResIDT layout : {ResIDT(100), ResIDT(101)}) {  // a dialog, a document's window
        auto window = LWindow::CreateWindow(layout, nullptr);
        ASSERT_NE(window, nullptr);
        // Puts the modified mark on the document's window and not on the dialog, so the sync is
        // tried with the mark on and with it off.
        window->SetModifiedMark(!window->IsModal());
        UQtWindowView view(*window);
        view.show();
        QTest::qWait(100);  // what showing it brought is done
        // Made after the wait, so the events of showing the window are not counted.
        EventCounter counter(view);
        view.SyncFromPanes();
        // Some changes only post their events, so these are delivered while the counter still
        // listens.
        QApplication::processEvents();
        // The type numbers are collected as text, so a failure names the events and not just how
        // many there were.
        std::string seen;
        for (QEvent::Type type : counter.Seen())
            seen += " " + std::to_string(int(type));
        EXPECT_EQ(seen, "") << "layout " << layout << ": the event types of a sync that changed nothing";
    }
}

TEST(WindowView, TheDialogPumpWaitsWhileNobodyActs)
{
    QObject scope;
    int wakeUps = 0;
    // Qt emits awake when the dispatcher returns from waiting. At twenty a second the dialog's one
    // second brings about 20, far below the limit of 100, while a pump that never waits would go
    // past it.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &scope,
                     [&] { ++wakeUps; });
    StDialogHandler handler(100, nullptr);
    QTimer::singleShot(1000, &scope, [&] {
        if (QWidget* dialog = UQtWindowView::ViewOf(*handler.GetDialog()))
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // The way out if Escape fails: hiding the dialog at three seconds ends Run, and the test fails
    // instead of hanging.
    QTimer::singleShot(3000, &scope, [&] { handler.GetDialog()->Hide(); });  // Escape did nothing
    EXPECT_EQ(handler.Run(), msg_Cancel);
    // The framework's idle time wakes it twenty times a second.
    EXPECT_LT(wakeUps, 100) << "wake-ups in the second the dialog waited";
}

// Selecting a window, as the Window menu does, brings it forward: restored and active.
TEST(WindowView, ASelectedWindowComesForwardRestoredAndActive)
{
    auto first = LWindow::CreateWindow(101, nullptr);
    auto second = LWindow::CreateWindow(101, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->Show();
    second->Show();
    QWidget* firstView = UQtWindowView::ViewOf(*first);
    QWidget* secondView = UQtWindowView::ViewOf(*second);
    // The window shown last starts out active, so the first one can only become active through
    // Select.
    ASSERT_TRUE(QTest::qWaitForWindowActive(secondView));

    first->Select();
    EXPECT_TRUE(QTest::qWaitForWindowActive(firstView)) << "the selected window is active";
    second->Minimize();
    ASSERT_TRUE(secondView->isMinimized());
    second->Select();
    EXPECT_FALSE(secondView->isMinimized()) << "the selected window is restored";
    EXPECT_TRUE(QTest::qWaitForWindowActive(secondView));
}

// An application with a File menu whose Save (key S) is enabled only while there is something to
// save.
class SavingApplication : public LApplication {
public:
    bool changed = false;
    int saves = 0;

    Boolean ObeyCommand(CommandT command, void* ioParam) override
    {
        if (command != cmd_Save)
            return LApplication::ObeyCommand(command, ioParam);
        // Counts the save and takes the command; the others go on to LApplication.
        ++saves;
        return true;
    }
    void FindCommandStatus(CommandT command, SCommandStatus& status) override
    {
        if (command == cmd_Save)
            status.enabled = changed;
        else
            LApplication::FindCommandStatus(command, status);
    }
};

// A menu's items are as fresh as its last opening; its keys do what the item would do when
// pressed.
TEST(WindowView, AMenuKeyDoesWhatItsItemWouldDoWhenPressed)
{
    SavingApplication app;
    app.MakeMenuBar();
    // Run while changed is false, so the menu holds Save as disabled.
    app.UpdateMenus();  // a menu opened while there was nothing to save
    // The application is the window's commander, so commands from the window reach its
    // ObeyCommand.
    auto window = LWindow::CreateWindow(101, &app);
    ASSERT_NE(window, nullptr);
    window->Show();
    window->Select();
    QWidget* view = UQtWindowView::ViewOf(*window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));

    // UpdateMenus is not called again, so the menu still shows Save as disabled. The key can work
    // only if the status is asked for afresh when it is pressed.
    app.changed = true;
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.saves, 1) << "the key saves what changed since the menu was last opened";
    app.changed = false;
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.saves, 1) << "nothing to save: the key does nothing";
}

// The alert's text wraps: a long file name does not make it as wide as the screen.
TEST(WindowView, AnAlertWithALongNameWrapsItsText)
{
    QObject scope;
    int width = 0;
    QTimer::singleShot(0, &scope, [&] {
        if (QMessageBox* box = ShownAlert()) {
            width = box->width();
            box->close();
        }
    });
    // The name is 300 letters with no space, so wrapping between words alone could not make the
    // alert narrower.
    const std::string name(300, 'n');
    UModalAlerts::Alert({UModalAlerts::AlertKind::kCaution, "Do you want to save the changes you made in \"" + name +
                         ".trmb\"?", {"Save", "Don't Save", "Cancel"}, "Your changes will be lost.", 1, 3});
    UModalAlerts::ClearAlertsShown();
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    // The width stays 0 if the timer found no alert, which would pass the limit below without
    // proving anything.
    EXPECT_GT(width, 0) << "the alert was shown";
    // The limit is two thirds of the screen in whole numbers: 533 on a screen 800 wide.
    EXPECT_LE(width, screen * 2 / 3);
}

}  // namespace

TEST(WindowView, MinimizeAndZoomReachTheShownWindow)
{
    auto window = LWindow::CreateWindow(101, nullptr);
    ASSERT_NE(window, nullptr);
    window->Show();
    QWidget* shown = nullptr;
    // Takes any visible framework window and keeps the last one found, so no window of another
    // test may still be visible here.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* view = dynamic_cast<UQtWindowView*>(top); view != nullptr && view->isVisible())
            shown = view;
    ASSERT_NE(shown, nullptr);

    // Zoom is a toggle: the first call maximizes the window and the second restores it.
    window->Zoom();
    EXPECT_TRUE(shown->isMaximized());
    window->Zoom();
    EXPECT_FALSE(shown->isMaximized()) << "zooming again restores the window";
    window->Minimize();
    EXPECT_TRUE(shown->isMinimized());
}
