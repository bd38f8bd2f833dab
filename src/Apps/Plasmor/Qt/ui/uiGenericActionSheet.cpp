/*
 * Numbers the buttons of a popup menu in the order they are added, destructive before cancel and
 * both before those of addAction, and sends each choice through clickedButtonAtIndex. Whether a
 * button was chosen is kept in mClicked, cleared at each showing and read after the menu has
 * hidden.
 */
#include "Apps/Plasmor/Qt/ui/uiGenericActionSheet.h"

uiGenericActionSheet::uiGenericActionSheet(const QString& title, const QString& cancelButtonTitle,
                                           const QString& destructiveButtonTitle, QWidget* parent)
    : QMenu(parent)
{
    if (!title.isEmpty())
        addSection(title);
    if (!destructiveButtonTitle.isEmpty())
        addButton(destructiveButtonTitle);
    if (!cancelButtonTitle.isEmpty())
        addButton(cancelButtonTitle);
    connect(this, &QMenu::aboutToShow, this, [this] { mClicked = false; });
    // Hiding comes before the chosen action's signal: wait for it.
    connect(this, &QMenu::aboutToHide, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A chosen button has set mClicked by the time this queued check runs, so -1
                // stands for a dismissal.
                if (!mClicked)
                    clickedButtonAtIndex(-1);
            },
            Qt::QueuedConnection);
    });
}

int uiGenericActionSheet::addButton(const QString& title)
{
    const int index = mButtons++;
    QAction* button = QMenu::addAction(title);
    connect(button, &QAction::triggered, this, [this, index] {
        mClicked = true;
        clickedButtonAtIndex(index);
    });
    return index;
}

void uiGenericActionSheet::addAction(const QString& title, std::function<void()> block)
{
    mActionBlocks[addButton(title)] = std::move(block);
}

void uiGenericActionSheet::clickedButtonAtIndex(int index)
{
    if (index < 0) {
        if (mCancelBlock)
            mCancelBlock();
        return;
    }
    // The destructive and cancel buttons have an index but no block, so choosing one ends here.
    const auto block = mActionBlocks.find(index);
    if (block != mActionBlocks.end() && block->second)
        block->second();
}
