/*
 * Builds Qt widgets for the panes of a window and keeps both sides in step. The constructor makes
 * the widgets through AddPanes and MakeWidget; SyncFromPanes then copies pane state into them,
 * while their signals carry the user's actions back to the panes. Layout follows each sync and
 * moves panes down where wrapped texts need more room than their frames give. Menu items and
 * shortcuts send commands through LCommander, with the window selected first unless it is modal.
 * WindowEnded cuts the ties to the panes, because the widgets may live longer than the window.
 */
#include "pp/qt/UQtWindowView.h"

#include "pp/LApplication.h"
#include "pp/LControl.h"
#include "pp/LOutlineClient.h"
#include "pp/LTextEditPane.h"
#include "pp/qt/UQtOutlineWidget.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>

#include <algorithm>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// One callback shared by all views. A static inside a function is built at first use, so it can be
// set before there is a view.
std::function<void()>& AfterCommand()
{
    static std::function<void()> afterCommand;
    return afterCommand;
}

// Code is indented by tabs; a tab stop every so many characters keeps it on the screen.
constexpr int kTabStopCharacters = 4;

// Menu code ends its lines with CR, which a text widget does not break on.
QString CodeText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    // The pair has to go first: replacing single CRs first would turn CR LF into two line breaks
    // and show an empty line.
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

// Widget makers by pane class. MakeWidget asks here before its own choices, so an entry replaces
// the built-in widget of that class.
std::map<ClassIDT, UQtWindowView::PaneWidget>& PaneWidgets()
{
    static std::map<ClassIDT, UQtWindowView::PaneWidget> widgets;
    return widgets;
}

// Finds the view of a window and owns neither. An entry must go when its window ends, since a
// later window could get the same address.
std::map<const LWindow*, UQtWindowView*>& Views()
{
    static std::map<const LWindow*, UQtWindowView*> views;
    return views;
}

bool HasFrame(const Rect& f)
{
    return f.right > f.left && f.bottom > f.top;
}

// A text of several lines reads from the top; a one-line caption sits in the middle of its
// frame, level with the field beside it.
void AlignText(QLabel& label, int frameHeight)
{
    // With a line spacing of 16, a wrapped text taller than 24 counts as several lines, and so
    // does any frame of 32 or more. The label must have its final width before this is asked.
    const bool severalLines = label.heightForWidth(label.width()) > label.fontMetrics().lineSpacing() * 3 / 2 ||
                              frameHeight >= 2 * label.fontMetrics().lineSpacing();
    label.setAlignment(Qt::AlignLeft | (severalLines ? Qt::AlignTop : Qt::AlignVCenter));
}

}  // namespace

UQtWindowView::UQtWindowView(LWindow& window, QWidget* parent) : QWidget(parent), mWindow(window)
{
    Views()[&window] = this;
    setWindowTitle(Text(window.GetDescriptor()));
    mContent = new QWidget(this);
    if (!window.IsModal() && LApplication::GetApplication() != nullptr)
        AddMenuBar();
    AddPanes(window, mContent);
    // The window may outlive its view; then the frame's place stands.
    window.SetContentToScreen([content = QPointer<QWidget>(mContent), frame = window.GetFrame()](Point local) {
        const QPoint shown = content != nullptr ? content->mapToGlobal(QPoint(local.h, local.v))
                                                : QPoint(frame.left + local.h, frame.top + local.v);
        // Point takes the vertical coordinate first, hence y before x.
        return Point{SInt16(shown.y()), SInt16(shown.x())};
    });
    const Rect& f = window.GetFrame();
    if (HasFrame(f))
        resize(f.right - f.left, f.bottom - f.top + MenuBarHeight());
    SyncFromPanes();
}

UQtWindowView::~UQtWindowView()
{
    // Leaves the entry alone if another view has registered for this window since. Only the
    // window's address is used, so this also works after the window has ended.
    if (auto it = Views().find(&mWindow); it != Views().end() && it->second == this)
        Views().erase(it);
}

void UQtWindowView::WindowEnded()
{
    // From here on neither mWindow nor a pane may be touched; the event handlers, SyncFromPanes
    // and Layout test this flag before they do.
    mWindowEnded = true;
    DetachFromPanes();
    if (auto it = Views().find(&mWindow); it != Views().end() && it->second == this)
        Views().erase(it);
}

// The panes go with the window, the widgets only when Qt is done with them: nothing a widget
// still does may reach a pane.
void UQtWindowView::DetachFromPanes()
{
    // Only connections recorded in mPaneConnections are cut, so a connection whose handler uses a
    // pane has to be added there when it is made.
    for (const QMetaObject::Connection& connection : mPaneConnections)
        QObject::disconnect(connection);
    mPaneConnections.clear();
    // Goes through mWidgetOfPane because mWidgets leaves out panes whose id is not above 0.
    for (const auto& [pane, widget] : mWidgetOfPane)
        if (auto* outline = dynamic_cast<UQtOutlineWidget*>(widget))
            outline->DetachFromOutline();
}

UQtWindowView* UQtWindowView::ViewOf(const LWindow& window)
{
    auto it = Views().find(&window);
    return it != Views().end() ? it->second : nullptr;
}

void UQtWindowView::RegisterPaneWidget(ClassIDT classID, PaneWidget paneWidget)
{
    PaneWidgets()[classID] = std::move(paneWidget);
}

// Takes over the bar and deletes the one it replaces. Handing in the present bar again keeps it
// and its shortcuts; null removes the bar, and Layout closes the gap.
void UQtWindowView::SetMenuBar(QMenuBar* bar)
{
    if (mMenuBar != nullptr && mMenuBar != bar) {
        delete mMenuBar;
        // The shortcuts are children of this view, not of the bar, so deleting the bar alone would
        // leave them firing.
        for (auto& [menuID, shortcuts] : mShortcuts)
            qDeleteAll(shortcuts);
        mShortcuts.clear();  // the keys went with the bar's items
    }
    mMenuBar = bar;
    // Tells a bar given from outside from one built by AddMenuBar; only for the former does Layout
    // widen a window of fixed size.
    mProgramsMenuBar = bar != nullptr;
    if (bar != nullptr) {
        bar->setParent(this);
        // Giving a widget a new parent hides it, so it must be shown again.
        bar->show();
    }
    Layout();
}

int UQtWindowView::MenuBarHeight() const
{
    return mMenuBar != nullptr ? mMenuBar->sizeHint().height() : 0;
}

void UQtWindowView::SetAfterCommand(std::function<void()> afterCommand)
{
    AfterCommand() = std::move(afterCommand);
}

void UQtWindowView::AddMenuBar()
{
    mMenuBar = new QMenuBar(this);
    for (LMenu& menu : LApplication::GetApplication()->GetMenuBar().Menus()) {
        // Submenus appear under the items that name them, which FillMenu sees to.
        if (menu.IsSubmenu())
            continue;
        QMenu* qmenu = mMenuBar->addMenu(Text(menu.GetTitle()));
        FillMenu(*qmenu, menu.GetMenuID());
        // Item states are brought up to date just before the menu opens. The handler keeps the
        // menu's id and looks the menu up again each time, so it holds no pointer to it.
        QObject::connect(qmenu, &QMenu::aboutToShow, [this, qmenu, id = menu.GetMenuID()] {
            if (LApplication* app = LApplication::GetApplication()) {
                app->UpdateMenus();
                FillMenu(*qmenu, id);
            }
        });
    }
}

// An item's state is as fresh as the menu's last opening, and a disabled action's shortcut never
// fires. So the key is the window's own shortcut, which asks for the command's state when it is
// pressed, and the item only shows it.
void UQtWindowView::FillMenu(QMenu& qmenu, ResIDT menuID)
{
    qmenu.clear();
    // Old shortcuts must go before new ones are made: two with the same keys in one window are
    // ambiguous to Qt, and neither would then send activated.
    qDeleteAll(mShortcuts[menuID]);
    mShortcuts[menuID].clear();
    LApplication* app = LApplication::GetApplication();
    LMenu* menu = app != nullptr ? app->GetMenuBar().FindMenu(menuID) : nullptr;
    if (menu == nullptr)
        return;
    // Items are numbered from 1 for CommandOfItem, but the vector starts at 0.
    for (size_t i = 1; i <= menu->Items().size(); ++i) {
        const SMenuItem& item = menu->Items()[i - 1];
        if (item.text == "-") {
            qmenu.addSeparator();
            continue;
        }
        if (item.submenu != 0) {
            QMenu* sub = qmenu.addMenu(Text(item.text));
            // The submenu's shortcuts are kept under its own id, so filling it again leaves those
            // of this menu alone.
            FillMenu(*sub, item.submenu);
            continue;
        }
        const CommandT command = menu->CommandOfItem(i);
        QAction* action = qmenu.addAction(Text(item.text));
        action->setEnabled(item.enabled);
        if (item.marked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        QObject::connect(action, &QAction::triggered, [this, command] { RunMenuCommand(command); });
        if (item.key != 0) {
            // Qt's key codes for letters are those of the capitals, so both 'n' and 'N' give
            // Ctrl+N, which is Command-N on a Mac.
            const QKeySequence keys(Qt::CTRL | Qt::Key(QChar(item.key).toUpper().unicode()));
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WidgetShortcut);  // shown only: the menu bar never has the focus
            auto* shortcut = new QShortcut(keys, this);
            QObject::connect(shortcut, &QShortcut::activated, [this, command] { RunMenuCommand(command); });
            mShortcuts[menuID].push_back(shortcut);
        }
    }
}

// The menu is this window's: its commands go to this window first, as they stand now.
void UQtWindowView::RunMenuCommand(CommandT command)
{
    if (mWindowEnded)
        return;
    if (!mWindow.IsModal())
        mWindow.Select();
    // The status is asked again at this moment, because the item may have been enabled or disabled
    // since the menu was filled.
    if (LCommander::ProcessCommandStatus(command).enabled)
        LCommander::ProcessCommand(command);
    // Runs even when the command was disabled. Nothing of mWindow is used from here on, as the
    // command may have ended it.
    if (AfterCommand())
        AfterCommand()();
}

void UQtWindowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt reports losing activation with the same event, so isActiveWindow picks out the gain. The
    // program's own order of windows then follows the user's choice.
    if (!mWindowEnded && event->type() == QEvent::ActivationChange && isActiveWindow() && !mWindow.IsModal())
        mWindow.Select();
}

void UQtWindowView::closeEvent(QCloseEvent* event)
{
    // Qt must not close the widget by itself; the window decides whether it closes.
    event->ignore();
    if (!mWindowEnded)
        mWindow.AttemptClose();  // may end the window and, later, this view
}

QWidget* UQtWindowView::WidgetOf(PaneIDT paneID) const
{
    // Only panes with an id above 0 are entered. If two share an id, the one entered last is
    // found.
    auto it = mWidgets.find(paneID);
    return it != mWidgets.end() ? it->second : nullptr;
}

void UQtWindowView::AddPanes(LView& view, QWidget* parent)
{
    // MakeWidget calls this again for a view inside the view, so nested panes are recorded before
    // the pane that holds them. A pane for which it returns null is recorded nowhere and takes no
    // part in syncing or layout.
    for (const auto& pane : view.GetSubPanes())
        if (QWidget* widget = MakeWidget(*pane, parent)) {
            const Rect& f = pane->GetFrame();
            if (HasFrame(f))
                widget->setGeometry(f.left, f.top, f.right - f.left, f.bottom - f.top);
            mShown.emplace_back(pane.get(), widget);
            mWidgetOfPane[pane.get()] = widget;
            if (pane->GetPaneID() > 0)
                mWidgets[pane->GetPaneID()] = widget;
        }
}

QWidget* UQtWindowView::MakeWidget(LPane& pane, QWidget* parent)
{
    // The order of the tests decides: a registered maker first, then outline and code panes by
    // their type, then the class ids, and last a plain box for other views. Null means that the
    // pane has no widget.
    if (auto own = PaneWidgets().find(pane.GetClassID()); own != PaneWidgets().end() && own->second.make)
        return own->second.make(pane, parent);
    if (auto* outline = dynamic_cast<LOutlineClient*>(&pane))
        return new UQtOutlineWidget(*outline, parent);
    if (auto* text = dynamic_cast<LMLTEPane*>(&pane)) {
        // Code: a fixed-width font, no wrapping, plain text only.
        auto* edit = new QPlainTextEdit(parent);
        edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setTabStopDistance(kTabStopCharacters * QFontMetricsF(edit->font()).horizontalAdvance(QChar(' ')));
        edit->setPlainText(CodeText(text->GetTextString()));
        // Remembering the serial keeps the first sync from setting the same text again.
        mTextSerials[text] = text->GetTextSerial();
        // textChanged also comes from setPlainText. Without the test, text set by a sync would
        // return as the user's edit, with its CRs turned into LFs.
        mPaneConnections.push_back(QObject::connect(edit, &QPlainTextEdit::textChanged, [this, text, edit] {
            if (!mSyncing)
                text->UserEditedText(edit->toPlainText().toStdString());
        }));
        return edit;
    }
    auto* control = dynamic_cast<LControl*>(&pane);
    switch (pane.GetClassID()) {
    case LPushButton::class_ID: {
        auto* button = new QPushButton(Text(pane.GetDescriptor()), parent);
        // An id of 0 is ruled out, so that a button without an id does not become the default when
        // the window's default button is 0 too.
        button->setDefault(pane.GetPaneID() != 0 && pane.GetPaneID() == mWindow.GetDefaultButton());
        mPaneConnections.push_back(
            QObject::connect(button, &QPushButton::clicked, [control] { control->SimulateHotSpotClick(); }));
        return button;
    }
    case LCheckBox::class_ID:
    case LRadioButton::class_ID: {
        QAbstractButton* button = pane.GetClassID() == LCheckBox::class_ID
                                      ? static_cast<QAbstractButton*>(new QCheckBox(Text(pane.GetDescriptor()), parent))
                                      : new QRadioButton(Text(pane.GetDescriptor()), parent);
        // Otherwise Qt would uncheck the neighbouring radio buttons itself, whatever values their
        // panes hold.
        button->setAutoExclusive(false);  // the panes decide the values
        mPaneConnections.push_back(QObject::connect(button, &QAbstractButton::clicked, [this, control] {
            control->SimulateHotSpotClick();
            // Qt has already toggled the widget by now; the sync sets it, and any other button the
            // click affected, to what the panes say.
            SyncFromPanes();
        }));
        return button;
    }
    case LStaticText::class_ID: {
        // Texts take as many lines as their width needs; the window grows to hold them.
        auto* label = new QLabel(Text(pane.GetDescriptor()), parent);
        label->setWordWrap(true);
        return label;
    }
    case LEditText::class_ID: {
        auto* edit = new QLineEdit(Text(pane.GetDescriptor()), parent);
        // textEdited comes only from the user's typing, not from setText, so this needs no test of
        // mSyncing. The descriptor is set before the attachments run, so they find the new text.
        mPaneConnections.push_back(QObject::connect(edit, &QLineEdit::textEdited, [control](const QString& text) {
            control->SetDescriptor(text.toStdString());
            control->ExecuteAttachments(msg_KeyPress, nullptr);
        }));
        return edit;
    }
    case LSeparatorLine::class_ID: {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        return line;
    }
    case LTabsControl::class_ID: {
        auto* tabs = new QTabBar(parent);
        // The descriptor lists the titles with bars between them: "One|Two" makes two tabs. An
        // empty one still gives a single tab.
        if (pane.GetDescriptor().empty()) {
            tabs->addTab("1");
        } else {
            for (const QString& title : Text(pane.GetDescriptor()).split('|'))
                tabs->addTab(title);
        }
        // This signal comes from the mouse, not from setCurrentIndex, so a sync is not sent back
        // to the pane. Values count from 1: the tab at index 2 sets value 3.
        mPaneConnections.push_back(QObject::connect(tabs, &QTabBar::tabBarClicked,
                                                    [control](int index) { control->SetValue(index + 1); }));
        return tabs;
    }
    case LPopupButton::class_ID: {
        auto* popup = new QComboBox(parent);
        // activated is sent for the user's choice only, so filling the list in SyncPopup does not
        // change the pane. The list stays empty until the first sync.
        mPaneConnections.push_back(QObject::connect(popup, QOverload<int>::of(&QComboBox::activated),
                                                    [control](int index) { control->SetValue(index + 1); }));
        return popup;
    }
    case LMultiPanelView::class_ID: {
        auto* stack = new QStackedWidget(parent);
        // Pages are added in the panels' order, so value 2 shows the page at index 1. The panels
        // are left out of mShown, because the stack decides which page is visible and a sync of
        // their visibility would interfere. Each panel must be a view.
        for (const auto& panel : static_cast<LView&>(pane).GetSubPanes()) {
            auto* page = new QWidget(stack);
            mWidgetOfPane[panel.get()] = page;
            AddPanes(static_cast<LView&>(*panel), page);
            stack->addWidget(page);
        }
        return stack;
    }
    }
    if (auto* view = dynamic_cast<LView*>(&pane)) {
        auto* box = new QWidget(parent);
        AddPanes(*view, box);
        return box;
    }
    return nullptr;
}

// Only what differs is set: setting a widget, above all the window's title, makes events even
// when nothing changes, and a dialog's event pump syncs after every event.
void UQtWindowView::SyncFromPanes()
{
    if (mWindowEnded)
        return;
    // Marks the changes below as the program's, so that the code editor's handler does not report
    // them as typing.
    mSyncing = true;
    // Documents' windows show whether they hold unsaved changes.
    const QString title = Text(mWindow.GetDescriptor()) + (mWindow.IsModal() ? "" : "[*]");
    if (windowTitle() != title)
        setWindowTitle(title);
    if (isWindowModified() != mWindow.GetModifiedMark())
        setWindowModified(mWindow.GetModifiedMark());
    for (auto [pane, widget] : mShown) {
        const QString text = Text(pane->GetDescriptor());
        // Values count from 1 and indices from 0; a value of 0 or less gives the first index.
        const int index = std::max(0, pane->GetValue() - 1);
        // Asks for the widget's own setting. isEnabled would also be false under a disabled
        // parent, and the two sides would then seem to differ at every sync.
        if (widget->isEnabledTo(widget->parentWidget()) != pane->IsEnabled())
            widget->setEnabled(pane->IsEnabled());
        // The two differ when hidden equals visible. isHidden is the widget's own setting, whereas
        // isVisible is also false while the window itself is not shown yet.
        if (widget->isHidden() == pane->IsVisible())
            widget->setVisible(pane->IsVisible());
        // A registered class is synced by its own function alone; without one, only enabled and
        // visible follow the pane.
        if (auto own = PaneWidgets().find(pane->GetClassID()); own != PaneWidgets().end()) {
            if (own->second.sync)
                own->second.sync(*pane, *widget);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text() != text)
                button->setText(text);
            // Push buttons are not checkable and are skipped here, so their pane's value has no
            // effect on them.
            if (button->isCheckable() && button->isChecked() != (pane->GetValue() != 0))
                button->setChecked(pane->GetValue() != 0);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text() != text)
                label->setText(text);
        } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
            if (stack->currentIndex() != index)
                stack->setCurrentIndex(index);
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            if (line->text() != text)
                line->setText(text);
        } else if (auto* popup = qobject_cast<QComboBox*>(widget)) {
            SyncPopup(*static_cast<LPopupButton*>(pane), *popup);
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            if (tabs->currentIndex() != index)
                tabs->setCurrentIndex(index);
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
            auto* text = static_cast<LMLTEPane*>(pane);
            // Compared by serial, because setPlainText loses the cursor and the undo history and
            // must not run without need.
            if (mTextSerials[text] != text->GetTextSerial()) {
                mTextSerials[text] = text->GetTextSerial();
                edit->setPlainText(CodeText(text->GetTextString()));
                edit->moveCursor(QTextCursor::Start);
            }
        }
    }
    mSyncing = false;
    // A changed text or a pane shown or hidden can alter the heights, so placing comes after all
    // the widgets are up to date.
    Layout();
}

void UQtWindowView::Layout()
{
    // Resizing below sends resizeEvent, which would call this again; the flag stops that.
    if (mLayingOut || mWindowEnded)
        return;
    mLayingOut = true;
    const int menuHeight = MenuBarHeight();
    // Panes are placed first, because the window's size depends on how much they grew.
    mExtraHeight = LayoutPanes(mWindow);
    const Rect& f = mWindow.GetFrame();
    if (HasFrame(f)) {
        // For a frame 300 high whose texts need 20 more, under a menu bar of 25, the content is
        // 320 high and the window 345.
        const QSize content(f.right - f.left, f.bottom - f.top + mExtraHeight);
        if (mWindow.IsResizable()) {
            const SPoint32 minimum = mWindow.GetMinimumSize();
            setMinimumSize(int(minimum.h), int(minimum.v) + mExtraHeight + menuHeight);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            if (size() != QSize(content.width(), content.height() + menuHeight))
                resize(content.width(), content.height() + menuHeight);
            mContent->setGeometry(0, menuHeight, content.width(), content.height());
        } else if (mProgramsMenuBar) {
            // Its panes keep their size, but the window shows the whole bar and may grow; the
            // panes stay in the middle. It widens about its middle, staying over its owner.
            const QSize least(std::max(content.width(), mMenuBar->sizeHint().width()), content.height() + menuHeight);
            // A window 400 wide that needs 500 moves 50 to the left before it grows to the right.
            if (width() < least.width())
                move(x() - (least.width() - width()) / 2, y());
            setMinimumSize(least);  // grows it as needed
            // Lifts the fixed size that an earlier layout may have set before the bar was given.
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            mContent->setGeometry((width() - content.width()) / 2, menuHeight, content.width(), content.height());
        } else {
            setFixedSize(content.width(), content.height() + menuHeight);
            mContent->setGeometry(0, menuHeight, content.width(), content.height());
        }
    }
    if (mMenuBar != nullptr)
        mMenuBar->setGeometry(0, 0, std::max(width(), mContent->width()), menuHeight);
    mLayingOut = false;
}

// Only a visible static text with a frame can grow. A frame 16 high whose wrapped text needs 48
// gives 32; a text that fits gives 0.
int UQtWindowView::ExtraHeightOf(const LPane& pane, QWidget& widget)
{
    const Rect& f = pane.GetFrame();
    auto* label = qobject_cast<QLabel*>(&widget);
    if (label == nullptr || pane.GetClassID() != LStaticText::class_ID || !pane.IsVisible() || !HasFrame(f))
        return 0;
    // AlignText measures by the label's width, so the frame's size is put back before it is asked.
    label->resize(f.right - f.left, f.bottom - f.top);
    AlignText(*label, f.bottom - f.top);
    return std::max(0, label->heightForWidth(f.right - f.left) - (f.bottom - f.top));
}

// A pane moves down by what the panes wholly above it grew; the view grows by what its lowest
// pane moved and grew.
int UQtWindowView::LayoutPanes(const LView& view)
{
    struct Placed {
        const LPane* pane;
        QWidget* widget;
        int extra;
    };
    std::vector<Placed> placed;
    for (const auto& pane : view.GetSubPanes()) {
        auto it = mWidgetOfPane.find(pane.get());
        if (it == mWidgetOfPane.end())
            continue;
        int extra = ExtraHeightOf(*pane, *it->second);
        if (auto* sub = dynamic_cast<const LView*>(pane.get()); sub != nullptr && pane->IsVisible()) {
            if (pane->GetClassID() == LMultiPanelView::class_ID) {
                // The panel that grows most sets the growth for all, shown or not, so switching
                // panels does not change the window's height: 10 and 30 give 30.
                for (const auto& panel : sub->GetSubPanes())
                    extra = std::max(extra, LayoutPanes(static_cast<const LView&>(*panel)));
            } else {
                extra = std::max(extra, LayoutPanes(*sub));
            }
        }
        placed.push_back({pane.get(), it->second, extra});
    }
    int oldBottom = 0, newBottom = 0;
    for (const Placed& item : placed) {
        const Rect& f = item.pane->GetFrame();
        if (!HasFrame(f))
            continue;
        int shift = 0;
        // Growths add up: texts at 0 to 20 and 20 to 40 that grow by 15 and 10 move a pane at 50
        // down by 25. The comparison uses the original frames, so the order of the panes does not
        // matter.
        for (const Placed& above : placed)
            if (above.extra > 0 && above.pane->IsVisible() && above.pane->GetFrame().bottom <= f.top)
                shift += above.extra;
        item.widget->setGeometry(f.left, f.top + shift, f.right - f.left, f.bottom - f.top + item.extra);
        // Hidden panes are placed too, ready to be shown, but do not count towards the height.
        if (item.pane->IsVisible()) {
            oldBottom = std::max<int>(oldBottom, f.bottom);
            newBottom = std::max(newBottom, f.bottom + shift + item.extra);
        }
    }
    return std::max(0, newBottom - oldBottom);
}

void UQtWindowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (mWindowEnded || mLayingOut)
        return;
    if (!mWindow.IsResizable()) {
        if (mProgramsMenuBar)
            Layout();  // grown around its bar: the panes back in the middle
        return;
    }
    // Undoes the sum in Layout to find the height the window's panes know: 345 less a bar of 25
    // and growth of 20 is 300.
    const int height = event->size().height() - MenuBarHeight() - mExtraHeight;
    // Layout also runs when ResizeWindowTo returns false but the content widget does not have the
    // matching size.
    if (mWindow.ResizeWindowTo(SInt16(event->size().width()), SInt16(height)) || mContent->size() != QSize(event->size().width(), height + mExtraHeight))
        Layout();
}

// The items are filled again only when the pane's items changed since they were last shown.
void UQtWindowView::SyncPopup(const LPopupButton& pane, QComboBox& popup)
{
    // A popup seen for the first time gets an initial serial here; should the pane's serial equal
    // it, the count still tells an empty list from a filled one.
    auto& serial = mPopupSerials[&pane];
    if (popup.count() != pane.CountMenuItems() || serial != pane.GetItemsSerial()) {
        serial = pane.GetItemsSerial();
        popup.clear();
        for (SInt32 item = 1; item <= pane.CountMenuItems(); ++item)
            popup.addItem(Text(pane.GetMenuItemText(item)));
        // Items are enabled or disabled only on filling, so such a change shows only once the
        // pane's serial or item count changes.
        if (auto* model = qobject_cast<QStandardItemModel*>(popup.model()))
            for (SInt32 item = 1; item <= pane.CountMenuItems(); ++item)
                model->item(item - 1)->setEnabled(pane.IsMenuItemEnabled(item));
    }
    // A value of 0 gives index -1, with which a combo box shows no item as chosen.
    if (popup.currentIndex() != pane.GetValue() - 1)
        popup.setCurrentIndex(pane.GetValue() - 1);
}

void UQtWindowView::keyPressEvent(QKeyEvent* event)
{
    SKeyEvent key;
    // Keys arrive here when the focused widget leaves them unhandled. Only the character is passed
    // on, without the modifiers.
    key.charCode = UQtOutlineWidget::CharCodeOf(*event);
    if (mWindowEnded || key.charCode == 0 || !mWindow.HandleKeyPress(key))
        QWidget::keyPressEvent(event);
    // The key may have ended the window (Return on a button that closes it).
    if (!mWindowEnded)
        SyncFromPanes();
}
