// Plays a person using Loomwright on an X display: makes a menu bar through the document-kind
// dialog, writes its code in the code panel, switches to the outline, saves through the save
// dialog, opens it again from the recent documents, and quits, taking screenshots on the way.
//   composer_person_driver <saved file> <screenshot folder>
// Exits 0 when every step did what a person would see it do.
#include "FM_ComposerApp.h"
#include "FM_ComposerDocument.h"
#include "FM_ComposerTreeView.h"
#include "FM_Preferences.h"
#include "FM_QtPreview.h"
#include "pp/qt/UQtApplication.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

int sFailures = 0;

void Expect(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "person driver: %s\n", what);
        ++sFailures;
    }
}

void Later(int milliseconds, std::function<void()> step)
{
    QTimer::singleShot(milliseconds, std::move(step));
}

// Clicks "Don't Save" in the question about saving once it shows, looking again every 250 ms.
void AnswerDontSaveWhenAsked(int triesLeft)
{
    Later(250, [triesLeft] {
        if (QWidget* alert = QApplication::activeModalWidget())
            for (QPushButton* button : alert->findChildren<QPushButton*>())
                if (button->text() == "Don't Save") {
                    button->click();
                    return;
                }
        if (triesLeft > 1)
            AnswerDontSaveWhenAsked(triesLeft - 1);
        else
            Expect(false, "Quit asks about the unsaved new document");
    });
}

void Screenshot(const std::string& folder, const char* name)
{
    QTest::qWait(300);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    Expect(shot.save(QString::fromStdString(folder + "/" + name), "PNG"), "a screenshot was saved");
}

QWidget* WindowTitled(const QString& prefix)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().startsWith(prefix))
            return top;
    return nullptr;
}

// The item of the window's menu bar, as a person finds it: menu title, then item text.
QAction* MenuItem(QWidget* window, const QString& menuTitle, const QString& itemText)
{
    auto* bar = window != nullptr ? window->findChild<QMenuBar*>() : nullptr;
    if (bar == nullptr)
        return nullptr;
    for (QAction* menu : bar->actions())
        if (menu->text() == menuTitle && menu->menu() != nullptr) {
            emit menu->menu()->aboutToShow();  // as when the person opens it
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == itemText)
                    return item;
                if (item->menu() != nullptr)
                    for (QAction* sub : item->menu()->actions())
                        if (sub->text() == itemText)
                            return sub;
            }
        }
    return nullptr;
}

void Choose(QAction* item, const char* what)
{
    Expect(item != nullptr && item->isEnabled(), what);
    if (item != nullptr)
        item->trigger();
}

void ClickTab(QWidget* window, int index)
{
    auto* tabs = window->findChild<QTabBar*>();
    Expect(tabs != nullptr, "the window has its tabs");
    if (tabs != nullptr)
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QTest::qWait(200);
}

FM_ComposerDocument* DocumentOf(const std::filesystem::path& file)
{
    return FM_ComposerApp::FindDocumentOfFile(file);
}

void Play(const std::filesystem::path& saved, const std::string& shots)
{
    // This person has turned the Assistant off: the document-kind dialog opens at start, and the
    // person takes the menu bar offered.
    SetFMShowWizardOnStartup(0);
    Later(800, [shots] {
        QWidget* dialog = WindowTitled("New Document");
        Expect(dialog != nullptr, "the document-kind dialog is shown");
        Screenshot(shots, "1-new-document.png");
        for (QPushButton* button : dialog != nullptr ? dialog->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (button->text() == "OK")
                QTest::mouseClick(button, Qt::LeftButton);
    });
    static_cast<FM_ComposerApp*>(LApplication::GetApplication())->StartUp();
    QTest::qWait(300);
    QWidget* window = WindowTitled("Untitled Menu Bar - Main Menu");
    Expect(window != nullptr, "a new menu bar document is open");
    if (window == nullptr)
        return;

    ClickTab(window, 1);
    auto* code = window->findChild<QPlainTextEdit*>();
    Expect(code != nullptr && code->isVisible(), "the code panel is shown");
    if (code == nullptr)
        return;
    code->setFocus();
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    for (const char* line : {"FM_MENUBAR ()", "{", "FM_MENU ( \"Person\" )", "{", "FM_MENUITEM ( FM_COPY )",
                             "FM_MENUSCRIPTITEM ( \"Hello\", \"Say Hello\" )", "}", "}"}) {
        QTest::keyClicks(code, line);
        QTest::keyClick(code, Qt::Key_Return);
    }
    Screenshot(shots, "2-code.png");
    Expect(window->isWindowModified(), "the edit marks the window modified");

    ClickTab(window, 0);
    Screenshot(shots, "3-outline.png");
    auto* document = static_cast<FM_ComposerDocument*>(LDocument::GetDocumentList().front());
    Expect(!document->IsCodePanelShown(), "the outline is shown again");
    Expect(document->GetOutline()->GetWideOpenRowCount() == 3, "the outline holds the menu and its two items");

    // Save: the save dialog asks for the file; the person types its path and presses Return.
    Later(800, [saved, shots] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        Expect(dialog != nullptr, "the save dialog is shown");
        if (dialog == nullptr)
            return;
        auto* name = dialog->findChild<QLineEdit*>();
        Expect(name != nullptr, "the save dialog has a name field");
        if (name == nullptr)
            return;
        name->selectAll();
        QTest::keyClicks(name, QString::fromStdString(saved.string()));
        Screenshot(shots, "4-save-dialog.png");
        // The name field's completion list may have opened over the dialog; the person
        // dismisses it and confirms the name.
        if (name->completer() != nullptr && name->completer()->popup() != nullptr)
            name->completer()->popup()->hide();
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    Choose(MenuItem(window, "File", "Save"), "File > Save is enabled");
    QTest::qWait(300);
    Expect(std::filesystem::exists(saved), "the file was saved");
    Expect(!window->isWindowModified(), "the saved window is not marked modified");

    // A second document keeps a window open while the first closes; then the recent documents
    // bring the first back.
    Choose(MenuItem(window, "File", "New Menu Bar"), "File > New Menu Bar is enabled");
    QTest::qWait(300);
    Choose(MenuItem(window, "File", "Close"), "File > Close is enabled");
    QTest::qWait(300);
    Expect(DocumentOf(saved) == nullptr, "the saved document closed");
    QWidget* second = WindowTitled("Untitled Menu Bar - Main Menu");
    Expect(second != nullptr, "the second document is open");
    if (second == nullptr)
        return;
    Choose(MenuItem(second, "File", QString::fromStdString(saved.filename().string())),
           "File > Open Recent lists the saved file");
    QTest::qWait(300);
    FM_ComposerDocument* reopened = DocumentOf(saved);
    Expect(reopened != nullptr && reopened->GetOutline()->GetWideOpenRowCount() == 3, "the file opened again whole");
    Screenshot(shots, "5-reopened.png");
    // The untouched new document was never saved: Quit asks about it, and the person lets it go.
    AnswerDontSaveWhenAsked(20);
    Choose(MenuItem(second, "File", "Quit"), "File > Quit is enabled");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <saved file> <screenshot folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path saved = argv[1];
    const std::string shots = argv[2];
    // Started from the person's own folder, where the save dialog opens.
    std::filesystem::current_path(saved.parent_path());
    UQtApplication toolkit(argc, argv);
    FM_ComposerApp app;
    FM_InstallQtPreview();
    Later(0, [&] { Play(saved, shots); });
    const int exitCode = app.Run();
    Expect(LDocument::GetDocumentList().empty(), "quitting closed every document");
    return exitCode == 0 && sFailures == 0 ? 0 : 1;
}
