#include "pp/qt/UQtApplication.h"

#include "pp/LApplication.h"
#include "pp/StDialogHandler.h"
#include "pp/UCommandStatus.h"
#include "pp/UModalAlerts.h"
#include "pp/UNavServices.h"
#include "pp/UScrap.h"
#include "pp/qt/UQtOutlineWidget.h"
#include "pp/qt/UQtWindowView.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The window a dialog belongs to: the nearest window up the dialog's chain of commanders that is
// shown, else the front window the user works in.
QWidget* OwnerOf(LCommander* commander, const LWindow* except = nullptr)
{
    for (LCommander* c = commander; c != nullptr; c = c->GetSuperCommander())
        if (auto* window = dynamic_cast<LWindow*>(c); window != nullptr && window != except)
            if (UQtWindowView* view = UQtWindowView::ViewOf(*window); view != nullptr && view->isVisible())
                return view;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (LWindow* front = LWindow::FindFrontRegular(); front != nullptr && front != except)
        if (UQtWindowView* view = UQtWindowView::ViewOf(*front); view != nullptr && view->isVisible())
            return view;
    return nullptr;
}

// The window the user acts in: where an alert or a file dialog belongs.
QWidget* OwnerOfTarget()
{
    return OwnerOf(LCommander::GetTarget());
}

// A selected window comes forward: out of the dock, keeping its zoom, above the others and with
// the focus. One already in front with the focus is left alone: the desktop hears nothing.
void BringForward(QWidget& window)
{
    if (!window.isVisible())
        return;
    const bool minimized = window.isMinimized();
    if (minimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    if (!minimized && window.isActiveWindow())
        return;
    window.raise();
    window.activateWindow();
}

// A dialog stands over the middle of its owner, as the desktop would place it.
void CentreOver(QWidget& dialog, const QWidget& owner)
{
    const QRect over = owner.frameGeometry();
    dialog.move(over.x() + (over.width() - dialog.width()) / 2, over.y() + (over.height() - dialog.height()) / 3);
}

// Hides from an open dialog every file its request does not offer.
class OfferedFiles : public QSortFilterProxyModel {
public:
    explicit OfferedFiles(const UNavServices::SOpenRequest& request) : mRequest(request) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (files == nullptr || files->isDir(index))
            return true;
        return UNavServices::Offers(mRequest, files->filePath(index).toStdString());
    }

private:
    const UNavServices::SOpenRequest& mRequest;
};

std::optional<std::filesystem::path> PresentOpen(const UNavServices::SOpenRequest& request)
{
    QFileDialog dialog(OwnerOfTarget(), QString(), QString::fromStdString(request.startFolder.string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setProxyModel(new OfferedFiles(request));
    if (!request.typeName.empty())
        dialog.setNameFilter(QString::fromStdString(request.typeName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

std::optional<std::filesystem::path> PresentSave(const UNavServices::SSaveRequest& request)
{
    const QString start = QString::fromStdString((request.startFolder / request.suggestedName).string());
    const QString chosen = QFileDialog::getSaveFileName(OwnerOfTarget(), QString(), start);
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

// The name the person knows the program by; the title of its alerts.
QString& TheProgramName()
{
    static QString name;
    return name;
}

// A word longer than this may break anywhere.
constexpr int kLongestUnbrokenWord = 24;

// An alert's text with a long word, a file name most often, breakable anywhere: the box wraps
// its text at words, and a word that cannot break makes it as wide as the screen.
QString WrappableText(const std::string& text)
{
    const QString plain = QString::fromStdString(text);
    QString wrappable;
    int wordLength = 0;
    for (const QChar c : plain) {
        wordLength = c.isSpace() ? 0 : wordLength + 1;
        if (wordLength > kLongestUnbrokenWord && !c.isLowSurrogate() && !c.isMark())
            wrappable += QChar(0x200B);  // zero width space: a place to break
        wrappable += c;
    }
    return wrappable;
}

int PresentAlert(const UModalAlerts::SAlert& alert)
{
    QMessageBox box(OwnerOfTarget());
    box.setWindowTitle(QString::fromStdString(UQtApplication::ProgramName()));
    box.setIcon(alert.kind == UModalAlerts::AlertKind::kStop      ? QMessageBox::Critical
                : alert.kind == UModalAlerts::AlertKind::kCaution ? QMessageBox::Warning
                                                                  : QMessageBox::Information);
    box.setText(WrappableText(alert.text));
    box.setInformativeText(WrappableText(alert.explanation));
    // One role for all: the box orders its buttons by role, and the alert's order must stand.
    std::vector<QPushButton*> buttons;
    for (const std::string& title : alert.buttons)
        buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    if (buttons.empty())
        buttons.push_back(box.addButton(QMessageBox::Ok));
    const size_t defaultIndex = size_t(std::clamp(alert.defaultButton, 1, int(buttons.size())) - 1);
    box.setDefaultButton(buttons[defaultIndex]);
    // Escape and the close box give the cancel button; without one the box cannot be closed.
    const int cancel = UModalAlerts::CancelButtonOf(alert);
    if (cancel > 0)
        box.setEscapeButton(buttons[size_t(cancel - 1)]);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i + 1);
    return cancel;  // ended without a button, as when the program quits
}

// The value of a Qt option on the command line ("-platform xcb", "--display :1"); null when absent.
const char* QtOption(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

// Whether Qt will start on X with nothing to fall back on: the platform asked for (option,
// environment, else the default outside a Wayland session) is xcb alone.
bool StartsOnXAlone(int argc, char** argv)
{
    const char* asked = QtOption(argc, argv, "-platform");
    if (asked == nullptr || *asked == '\0')
        asked = std::getenv("QT_QPA_PLATFORM");
    if (asked == nullptr || *asked == '\0') {
        const char* session = std::getenv("XDG_SESSION_TYPE");
        return session == nullptr || std::strcmp(session, "wayland") != 0;
    }
    return std::strncmp(asked, "xcb", 3) == 0 && (asked[3] == '\0' || asked[3] == ':');
}

// Qt aborts a program whose X display does not answer, telling the person to reinstall it: the
// program says what is wrong instead and ends with status 1.
bool EndUnlessDisplayAnswers(int argc, char** argv)
{
    if (!StartsOnXAlone(argc, argv))
        return true;
    const char* display = QtOption(argc, argv, "-display");
    if (display == nullptr)
        display = std::getenv("DISPLAY");
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (answers)
        return true;
    const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "program";
    if (const char* slash = std::strrchr(program, '/'))
        program = slash + 1;
    if (display == nullptr || *display == '\0')
        std::fprintf(stderr, "%s: no X display is set (DISPLAY is empty); start it on a desktop.\n", program);
    else
        std::fprintf(stderr, "%s: no X display answered at DISPLAY=%s; start it on a desktop, or set DISPLAY "
                     "to a running X server.\n", program, display);
    std::exit(1);
}

}  // namespace

struct UQtApplication::Impl {
    // The display is checked before Qt meets it.
    Impl(int& argc, char** argv) : displayAnswers(EndUnlessDisplayAnswers(argc, argv)), app(argc, argv)
    {
        // The framework decides when the program ends: windows may close without ending it
        // while a modal dialog or a document is about to open.
        app.setQuitOnLastWindowClosed(false);
        idle.setInterval(50);
        QObject::connect(&idle, &QTimer::timeout, [this] { Idle(); });
        idle.start();
    }
    bool displayAnswers;
    QApplication app;
    QTimer idle;
    std::map<LWindow*, std::unique_ptr<UQtWindowView>> views;

    void SyncViews()
    {
        for (auto& [window, view] : views) {
            if (!window->IsModal())
                UCommandStatus::UpdateButtons(*window);
            view->SyncFromPanes();
        }
    }

    // The framework's idle time: command status when asked for, and the end of a program whose
    // last window closed.
    void Idle()
    {
        if (LCommander::GetUpdateCommandStatus()) {
            LCommander::SetUpdateCommandStatus(false);
            SyncViews();
        }
        const bool anyShown = std::any_of(views.begin(), views.end(), [](const auto& v) { return v.second->isVisible(); });
        if (!anyShown && QApplication::activeModalWidget() == nullptr && LApplication::GetApplication() != nullptr)
            LApplication::GetApplication()->AttemptQuit();
    }

    void Observe(LWindow& window, LWindow::Event event)
    {
        switch (event) {
        case LWindow::Event::kShown: {
            auto& view = views[&window];
            if (view == nullptr) {
                view = std::make_unique<UQtWindowView>(window);
                // A dialog belongs to the window it was opened from: the desktop keeps it over
                // that window and gives it no place of its own in the task bar.
                if (window.IsModal()) {
                    if (QWidget* owner = OwnerOf(window.GetSuperCommander(), &window)) {
                        view->setParent(owner, Qt::Dialog);
                        CentreOver(*view, *owner);
                    } else {
                        view->setWindowFlags(Qt::Dialog);
                    }
                    view->setWindowModality(Qt::ApplicationModal);
                }
            }
            view->show();
            view->raise();
            view->activateWindow();
            break;
        }
        case LWindow::Event::kHidden:
            if (auto it = views.find(&window); it != views.end())
                it->second->hide();
            break;
        case LWindow::Event::kEnded:
            // The view may be the one whose close box ended the window: it goes when Qt is done.
            if (auto it = views.find(&window); it != views.end()) {
                it->second->WindowEnded();
                it->second->hide();
                // Dialogs it owned stay with their windows; they are ours to end, not Qt's.
                for (auto& [other, view] : views)
                    if (view != nullptr && view->parentWidget() == it->second.get())
                        view->setParent(nullptr, view->windowFlags());
                it->second.release()->deleteLater();
                views.erase(it);
            }
            break;
        case LWindow::Event::kSelected:
            if (auto it = views.find(&window); it != views.end())
                BringForward(*it->second);
            break;
        case LWindow::Event::kMinimize:
            if (auto it = views.find(&window); it != views.end())
                it->second->showMinimized();
            break;
        case LWindow::Event::kZoom:
            if (auto it = views.find(&window); it != views.end())
                it->second->isMaximized() ? it->second->showNormal() : it->second->showMaximized();
            break;
        }
    }
};

UQtApplication::UQtApplication(int& argc, char** argv, const std::string& programName)
    : mImpl(std::make_unique<Impl>(argc, argv))
{
    TheProgramName() = QString::fromStdString(programName);
    Impl* impl = mImpl.get();
    LWindow::SetObserver([impl](LWindow& window, LWindow::Event event) { impl->Observe(window, event); });
    UModalDialogs::SetEventPump([impl] {
        impl->SyncViews();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        impl->SyncViews();
    });
    UModalAlerts::SetPresenter(&PresentAlert);
    UNavServices::SetPresenters(&PresentOpen, &PresentSave);
    UQtWindowView::SetAfterCommand([impl] { impl->SyncViews(); });
    LApplication::SetEventLoop([] { return QApplication::exec(); }, [](int exitCode) { QCoreApplication::exit(exitCode); });
    UScrap::SetBackend({[](const std::string& text) {
                            QClipboard* clipboard = QGuiApplication::clipboard();
                            if (clipboard == nullptr)
                                return false;
                            const QString wanted = QString::fromStdString(text);
                            clipboard->setText(wanted);
                            return clipboard->text() == wanted;
                        },
                        []() -> std::optional<std::string> {
                            const QString text = QGuiApplication::clipboard()->text();
                            if (text.isNull())
                                return std::nullopt;
                            return text.toStdString();
                        }});
}

UQtApplication::~UQtApplication()
{
    LWindow::SetObserver(nullptr);
    UModalDialogs::SetEventPump(nullptr);
    UModalAlerts::SetPresenter(nullptr);
    UNavServices::SetPresenters(nullptr, nullptr);
    UScrap::SetBackend({});
    UQtWindowView::SetAfterCommand(nullptr);
    LApplication::SetEventLoop(nullptr, nullptr);
    mImpl->idle.stop();
    mImpl->views.clear();
}

int UQtApplication::Run()
{
    return QApplication::exec();
}

void UQtApplication::Quit(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

std::string UQtApplication::ProgramName()
{
    return (TheProgramName().isEmpty() ? QCoreApplication::applicationName() : TheProgramName()).toStdString();
}

void UQtApplication::ScreenshotAndQuit(const std::string& pngPath, int delayMilliseconds)
{
    QTimer::singleShot(delayMilliseconds, &mImpl->app, [pngPath] {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap shot = screen != nullptr ? screen->grabWindow(0) : QPixmap();
        const bool saved = !shot.isNull() && shot.save(QString::fromStdString(pngPath), "PNG");
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

namespace {

// The one window of its program: closing it ends the program.
class OutlineWindowWidget : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted())
            UQtApplication::Quit(0);
    }
};

}  // namespace

struct UQtOutlineWindow::Impl {
    OutlineWindowWidget window;
};

UQtOutlineWindow::UQtOutlineWindow(const std::string& title, LOutlineClient& outline, int width, int height)
    : mImpl(std::make_unique<Impl>())
{
    // The keyboard closes it as it closes the desktop's viewers, whatever keys the style binds.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
                                    QKeySequence(Qt::CTRL | Qt::Key_Q)})
        QObject::connect(new QShortcut(keys, &mImpl->window), &QShortcut::activated, &mImpl->window, &QWidget::close);
    auto* layout = new QVBoxLayout(&mImpl->window);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* pane = new UQtOutlineWidget(outline);
    layout->addWidget(pane);
    mImpl->window.resize(width, height);
    SetTitle(title);
    pane->setFocus();
}

UQtOutlineWindow::~UQtOutlineWindow() = default;

void UQtOutlineWindow::SetTitle(const std::string& title)
{
    mImpl->window.setWindowTitle(QString::fromStdString(title));
}

void UQtOutlineWindow::Show()
{
    mImpl->window.show();
    mImpl->window.raise();
    mImpl->window.activateWindow();
}
