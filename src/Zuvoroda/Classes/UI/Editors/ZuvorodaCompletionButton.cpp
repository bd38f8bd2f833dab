/*
 * Keeps one bar button on the screen's navigation item in step with the type. `setType` and a
 * change of the screen's parent both lead to `apply`, which does nothing off a stack and otherwise
 * replaces the old button with a new one. The type is remembered, so one set early shows once the
 * screen is pushed.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaCompletionButton.h"

#include "Components/Qt/Utilities/uiNavigationController.h"

#include <QEvent>
#include <QWidget>

ZuvorodaCompletionButton::ZuvorodaCompletionButton(QWidget& screen, std::function<void()> clicked)
    : QObject(&screen), mScreen(screen), mClicked(std::move(clicked))
{
    screen.installEventFilter(this);
}

void ZuvorodaCompletionButton::setType(int type)
{
    mType = type;
    apply();
}

// A push reparents the screen into the stack.
bool ZuvorodaCompletionButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &mScreen && event->type() == QEvent::ParentChange)
        apply();
    return QObject::eventFilter(watched, event);
}

void ZuvorodaCompletionButton::apply()
{
    uiNavigationController* navigation = uiNavigationController::of(&mScreen);
    if (!navigation || !navigation->viewControllers().contains(&mScreen))
        return;
    uiNavigationItem& navigationItem = navigation->navigationItem(&mScreen);
    // Cleared before the delete so the item keeps no dangling pointer; a button someone else has
    // put there stays.
    if (mItem && navigationItem.rightBarButtonItem == mItem)
        navigationItem.rightBarButtonItem = nullptr;
    delete mItem;

    QString title;
    uiBarButtonStyle style = uiBarButtonStyle::Done;
    switch (mType) {
    case Done: title = QStringLiteral("Done"); break;
    case Next: title = QStringLiteral("Next"); style = uiBarButtonStyle::Plain; break;
    case View3D: title = QStringLiteral("3D View"); break;
    // The bars are updated here too, so that the deleted button leaves them.
    default: navigation->updateBars(); return;
    }
    mItem = uiBarButtonItem(title, style, this, [this] { mClicked(); });
    navigationItem.rightBarButtonItem = mItem;
    navigation->updateBars();
}
