/*
 * Lets a downward drag that begins at the top of a list start a reload. An event filter on the
 * list's viewport remembers where the press landed, measures later moves against it and, past the
 * threshold, shows the spinner and runs the action. The refreshing state then lasts until
 * endRefreshing is called.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornPullToRefresh.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

VornPullToRefresh::VornPullToRefresh(QAbstractScrollArea& list, std::function<void()> action)
    : QObject(&list), mList(list), mAction(std::move(action)),
      mSpinner(new uiActivityIndicator(uiActivityIndicator::Style::SmallWhite, &list))
{
    mSpinner->hide();
    list.viewport()->installEventFilter(this);
}

void VornPullToRefresh::beginRefreshing()
{
    // The flag and spinner are set before the action runs, so an action that calls endRefreshing
    // at once still leaves both cleared.
    mRefreshing = true;
    const int side = mSpinner->side();
    mSpinner->setGeometry((mList.width() - side) / 2, 8, side, side);
    mSpinner->show();
    mSpinner->raise();
    mSpinner->startAnimating();
    if (mAction)
        mAction();
}

void VornPullToRefresh::endRefreshing()
{
    mRefreshing = false;
    mSpinner->stopAnimating();
    mSpinner->hide();
}

// Watches the list's presses without taking them from the rows.
bool VornPullToRefresh::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QScrollBar* bar = mList.verticalScrollBar();
        // A press further down the list records no start, so that drag stays ordinary.
        if (bar->value() == bar->minimum())
            mPullStart = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    }
    case QEvent::MouseMove:
        if (mPullStart && !mRefreshing &&
            static_cast<QMouseEvent*>(event)->position().toPoint().y() - mPullStart->y() > threshold) {
            // Forgetting the start keeps one drag from refreshing twice, even if refreshing ends
            // before the button is released.
            mPullStart.reset();
            beginRefreshing();
        }
        break;
    case QEvent::MouseButtonRelease:
        mPullStart.reset();
        break;
    default:
        break;
    }
    return false;
}
