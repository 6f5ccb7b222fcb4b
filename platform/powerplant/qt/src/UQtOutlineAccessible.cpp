/*
 * Presents an outline widget to Qt's accessibility as a tree with one child interface per exposed
 * row. The factory builds the tree for a widget, and the tree registers row interfaces as they are
 * asked for, keeping their ids until its destructor deletes them. A row stores only its index and
 * fetches text, place and selection from the widget through the tree. Indices here count from 0
 * while the widget's rows count from 1, hence the + 1 wherever a row asks the widget.
 */
#include "UQtOutlineAccessible.h"

#include "pp/qt/UQtOutlineWidget.h"

namespace {

// One exposed row; it reads the outline afresh on every question, so it never goes stale.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(UQtOutlineAccessible& table, int index) : mTable(table), mIndex(index) {}

    // A row object stays after a collapse hides its row: index 4 is valid with 5 rows exposed,
    // invalid with 3, and valid again once the count grows back.
    bool isValid() const override { return mTable.Outline() != nullptr && mIndex < mTable.childCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return mTable.window(); }
    QAccessibleInterface* parent() const override { return &mTable; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        return QString::fromStdString(mTable.Outline()->RowLook(mIndex + 1).text);
    }
    QRect rect() const override
    {
        return isValid() ? mTable.Outline()->RowRectOnScreen(mIndex + 1) : QRect();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && mTable.Outline()->RowLook(mIndex + 1).selected;
        return state;
    }

private:
    UQtOutlineAccessible& mTable;
    int mIndex;
};

QAccessibleInterface* MakeOutlineAccessible(const QString&, QObject* object)
{
    if (auto* outline = dynamic_cast<UQtOutlineWidget*>(object))
        return new UQtOutlineAccessible(outline);
    return nullptr;
}

}  // namespace

UQtOutlineAccessible::UQtOutlineAccessible(UQtOutlineWidget* outline) : QAccessibleWidget(outline, QAccessible::Tree) {}

UQtOutlineAccessible::~UQtOutlineAccessible()
{
    // Registration gave the rows to Qt's cache, so they are deleted by id, and before the table
    // they refer to is gone.
    for (QAccessible::Id id : mRows)
        QAccessible::deleteAccessibleInterface(id);
}

UQtOutlineWidget* UQtOutlineAccessible::Outline() const
{
    return static_cast<UQtOutlineWidget*>(widget());
}

int UQtOutlineAccessible::childCount() const
{
    return Outline() != nullptr ? Outline()->ExposedRowCount() : 0;
}

QAccessibleInterface* UQtOutlineAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Rows are made in order up to the one wanted, so a position in mRows equals the row's index:
    // child(3) on an empty list makes rows 0 to 3.
    while (mRows.size() <= size_t(index))
        mRows.push_back(QAccessible::registerAccessibleInterface(
            new RowAccessible(const_cast<UQtOutlineAccessible&>(*this), int(mRows.size()))));
    return QAccessible::accessibleInterface(mRows[size_t(index)]);
}

int UQtOutlineAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Only rows already made can match, and a row beyond the present count gives -1 although its
    // interface still exists.
    for (size_t i = 0; i < mRows.size(); ++i)
        if (QAccessible::accessibleInterface(mRows[i]) == child)
            return int(i) < childCount() ? int(i) : -1;
    return -1;
}

QAccessibleInterface* UQtOutlineAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface* row = child(i); row->rect().contains(x, y))
            return row;
    return nullptr;
}

void UQtOutlineAccessible::InstallFactory()
{
    static const bool installed = (QAccessible::installFactory(&MakeOutlineAccessible), true);
    (void)installed;
}
