#include "pp/qt/UQtApplication.h"

#include "pp/qt/UQtOutlineWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

struct UQtApplication::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

UQtApplication::UQtApplication(int& argc, char** argv) : mImpl(std::make_unique<Impl>(argc, argv)) {}

UQtApplication::~UQtApplication() = default;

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
