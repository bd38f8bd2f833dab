// uiGenericActionSheet, a sheet of buttons that each run a callback.
#pragma once

#include <QMenu>

#include <functional>
#include <map>

/// A popup list of buttons under a title: each added button runs its own
/// callback, a titled cancel or destructive button runs nothing, and closing
/// the sheet without a button runs the cancel callback. Main thread only.
class uiGenericActionSheet : public QMenu {
public:
    /// Empty titles make no such button.
    uiGenericActionSheet(const QString& title, const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                         QWidget* parent = nullptr);

    /// Adds a button; its index is the next one.
    void addAction(const QString& title, std::function<void()> block);
    void setCancelBlock(std::function<void()> block) { mCancelBlock = std::move(block); }

    /// A negative index is a dismissal without a button.
    void clickedButtonAtIndex(int index);

private:
    int addButton(const QString& title);

    std::map<int, std::function<void()>> mActionBlocks;
    std::function<void()> mCancelBlock;
    int mButtons = 0;
    bool mClicked = false;
};
