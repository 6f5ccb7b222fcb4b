// The outline as assistive technology sees it: a tree whose children are its exposed rows, each
// with its text, its place on the screen and whether it is selected, so that a row can be found by
// its name.
#pragma once

#include <QAccessibleWidget>

#include <memory>
#include <vector>

class UQtOutlineWidget;
class UQtOutlineRowAccessible;

class UQtOutlineAccessible : public QAccessibleWidget {
public:
    explicit UQtOutlineAccessible(UQtOutlineWidget* outline);
    ~UQtOutlineAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    UQtOutlineWidget* Outline() const;

    // Makes the accessible of outline widgets; installed once.
    static void InstallFactory();

private:
    mutable std::vector<QAccessible::Id> mRows;  // row interfaces made so far, by exposed row - 1
};
