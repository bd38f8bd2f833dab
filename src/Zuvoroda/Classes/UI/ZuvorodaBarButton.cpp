/*
 * Puts a bar button on a screen that may not stand on a navigation stack yet. The item is made at
 * once, with the screen as its parent, and a helper object tries to place it. If that fails, the
 * helper filters the screen's events and tries again at each change of parent until one try
 * succeeds.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaBarButton.h"

#include <QEvent>
#include <QPointer>

namespace {

/// Watches the screen until a push or a new stack reparents it onto one.
class BarButtonPlacer : public QObject {
public:
    BarButtonPlacer(QWidget& screen, uiBarSide side, QAction* item)
        : QObject(&screen), mScreen(screen), mSide(side), mItem(item)
    {
        if (!place())
            screen.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // deleteLater, not delete, because the helper is still inside its own event filter here.
        if (watched == &mScreen && event->type() == QEvent::ParentChange && place())
            deleteLater();
        return QObject::eventFilter(watched, event);
    }

private:
    bool place()
    {
        uiNavigationController* navigation = uiNavigationController::of(&mScreen);
        // A stack above the screen is not enough: it must also list the screen, whose item is
        // asked for next.
        if (!mItem || !navigation || !navigation->viewControllers().contains(&mScreen))
            return false;
        uiNavigationItem& item = navigation->navigationItem(&mScreen);
        (mSide == uiBarSide::Left ? item.leftBarButtonItem : item.rightBarButtonItem) = mItem;
        navigation->updateBars();
        return true;
    }

    QWidget& mScreen;
    uiBarSide mSide;
    QPointer<QAction> mItem;
};

}  // namespace

QAction* zuvorodaPutBarButton(QWidget& screen, uiBarSide side, const QString& title, uiBarButtonStyle style,
                              std::function<void()> triggered)
{
    QAction* item = uiBarButtonItem(title, style, &screen, std::move(triggered));
    new BarButtonPlacer(screen, side, item);
    return item;
}
