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
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <map>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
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

int PresentAlert(const UModalAlerts::SAlert& alert)
{
    QMessageBox box(OwnerOfTarget());
    box.setIcon(alert.kind == UModalAlerts::AlertKind::kStop      ? QMessageBox::Critical
                : alert.kind == UModalAlerts::AlertKind::kCaution ? QMessageBox::Warning
                                                                  : QMessageBox::Information);
    box.setText(QString::fromStdString(alert.text));
    box.setInformativeText(QString::fromStdString(alert.explanation));
    std::vector<QPushButton*> buttons;
    for (const std::string& title : alert.buttons)
        buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    if (buttons.empty())
        buttons.push_back(box.addButton(QMessageBox::Ok));
    const size_t defaultIndex = size_t(std::clamp(alert.defaultButton, 1, int(buttons.size())) - 1);
    box.setDefaultButton(buttons[defaultIndex]);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i + 1);
    return int(buttons.size());  // closed: the last button, cancel by convention
}

}  // namespace

struct UQtApplication::Impl {
    Impl(int& argc, char** argv) : app(argc, argv)
    {
        // The framework decides when the program ends: windows may close without ending it
        // while a modal dialog or a document is about to open.
        app.setQuitOnLastWindowClosed(false);
        idle.setInterval(50);
        QObject::connect(&idle, &QTimer::timeout, [this] { Idle(); });
        idle.start();
    }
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

UQtApplication::UQtApplication(int& argc, char** argv) : mImpl(std::make_unique<Impl>(argc, argv))
{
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

void UQtApplication::ScreenshotAndQuit(const std::string& pngPath, int delayMilliseconds)
{
    QTimer::singleShot(delayMilliseconds, &mImpl->app, [pngPath] {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap shot = screen != nullptr ? screen->grabWindow(0) : QPixmap();
        const bool saved = !shot.isNull() && shot.save(QString::fromStdString(pngPath), "PNG");
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

struct UQtOutlineWindow::Impl {
    QWidget window;
};

UQtOutlineWindow::UQtOutlineWindow(const std::string& title, LOutlineClient& outline, int width, int height)
    : mImpl(std::make_unique<Impl>())
{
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
