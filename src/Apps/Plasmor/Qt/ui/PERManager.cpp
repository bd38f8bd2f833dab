/*
 * Turns left-button drags on a scroll area's viewport into a content offset that may run past the
 * scroll bar's range, and asks for a page when the pull beyond the end is long enough. The offset
 * is the bar's value plus mBeyondRange: setContentOffset splits it, placeContent moves the content
 * and the pull view by it, and tableViewScrolled picks the message. On release, tableViewReleased
 * may call the client and add room below the content, and an animation brings the offset back. The
 * client's reloadFinished call removes that room and returns the view to idle.
 */
#include "Apps/Plasmor/Qt/ui/PERManager.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Components/Qt/Utilities/uiViewFade.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

PERView::PERView(const QRect& frame, QWidget* parent)
    : QWidget(parent), mMessageLabel(new QLabel(this)),
      mSpinner(new uiActivityIndicator(uiActivityIndicator::Style::SmallWhite, this))
{
    setGeometry(frame);
    mMessageLabel->setGeometry(20, 10, frame.width() - 40, frame.height() - 20);
    mMessageLabel->setAlignment(Qt::AlignCenter);
    mMessageLabel->setAttribute(Qt::WA_TranslucentBackground);
    changeRefreshViewState(Idle);
    mSpinner->move(rect().center() - mSpinner->rect().center());
}

// Only Idle stops the spinner, so Loading has to be left through Idle, as reloadFinished does.
void PERView::changeRefreshViewState(int state)
{
    mState = state;
    switch (state) {
    case Idle:
        mMessageLabel->setText(QStringLiteral("Pull to Load More"));
        mSpinner->stopAnimating();
        break;
    case Pulling:
        mMessageLabel->setText(QStringLiteral("Pull to Load More"));
        break;
    case Release:
        mMessageLabel->setText(QStringLiteral("Release"));
        break;
    case Loading:
        mMessageLabel->clear();
        mSpinner->startAnimating();
        break;
    default:
        break;
    }
}

PERManager::PERManager(int height, QScrollArea* list, PERClient* client)
    : mList(list), mClient(client), mView(new PERView(QRect(0, 0, list->width(), height), list->viewport())),
      mStyleDelegate(uiComponentStyle::styleManager())
{
    mViewY = contentHeight();
    mView->show();
    list->viewport()->installEventFilter(this);
    // The content widget must be set before the manager is made: its resizes drive
    // showBelowContent, and a widget set later is not watched.
    if (QWidget* content = list->widget())
        content->installEventFilter(this);
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        placeContent();
        tableViewScrolled();
    });
    placeContent();
}

PERManager::~PERManager()
{
    // A child of the list's viewport, which outlives the manager, so it would otherwise stay in
    // the list.
    delete mView;
}

void PERManager::updateStyle()
{
    if (mStyleDelegate) {
        mStyleDelegate->decorateLabel(*mView->messageLabel(), QStringLiteral("PERManager"));
        return;
    }
    QPalette colours = mView->messageLabel()->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    mView->messageLabel()->setPalette(colours);
    QFont font(QStringLiteral("Avenir"));
    font.setPointSize(16);
    mView->messageLabel()->setFont(font);
}

// Content 1000 high in a 400 high viewport at offset 650 gives 1000 - 650 - 400 = -50. Shorter
// content shows its end already at offset 0, so there the offset alone is the pull: 200 high at
// offset 30 gives -30, where the long formula would give -230 and pass for a far pull.
double PERManager::tableScrollOffset() const
{
    const double listHeight = mList->viewport()->height();
    if (contentHeight() < listHeight)
        return -contentOffset();
    return contentHeight() - contentOffset() - listHeight;
}

void PERManager::tableViewScrolled()
{
    if (mView->isHidden() || mView->isLoading())
        return;
    const double pull = tableScrollOffset();
    mView->changeRefreshViewState(pull >= -mView->height() && pull <= 0 ? PERView::Pulling : PERView::Release);
}

void PERManager::tableViewReleased()
{
    if (mView->isHidden() || mView->isLoading())
        return;
    if (tableScrollOffset() < -mView->height()) {
        mClient->refreshTableBottom();
        mView->changeRefreshViewState(PERView::Loading);
        // The extra room keeps the view in sight while the page loads.
        mBottomInset = mView->height();
        // restingOffset reads mBottomInset, so the inset is set first: content 1000, viewport 400
        // and a view of 60 rest at 660 instead of 600.
        scrollTo(restingOffset(), 200);
    }
}

// The extra room goes at once, but the view moves to the new end only when the fade is over. Until
// then the state stays Loading, which keeps tableViewReleased from asking for another page.
void PERManager::reloadFinished()
{
    uiFadeView(mView, 1, 0, 500, [this](bool finished) {
        // The fade that took over puts the view away at its own end.
        if (!finished)
            return;
        // At the list's own left edge: the view lies in the list's
        // coordinates, whatever the list's place in its parent.
        mViewY = contentHeight();
        mView->move(0, mView->y());
        placeContent();
        uiShowFadedView(*mView);
        mView->changeRefreshViewState(PERView::Idle);
        showBelowContent();
    });
    mBottomInset = 0;
    // A running animation would go on towards an offset that counts on the removed room.
    if (mScrolling)
        mScrolling->stop();
    setContentOffset(restingOffset());
}

void PERManager::hideRefreshView(bool hide)
{
    mShown = !hide;
    showBelowContent();
}

void PERManager::showBelowContent()
{
    if (!mView->isLoading()) {
        mViewY = contentHeight();
        placeContent();
    }
    // If a page grows the content from 1000 to 1500 while loading, mViewY is still 1000 and the
    // view hides. When not loading, the two are equal and mShown alone decides.
    mView->setVisible(mShown && mViewY >= contentHeight());
}

double PERManager::contentOffset() const
{
    return mList->verticalScrollBar()->value() + mBeyondRange;
}

void PERManager::setContentOffset(double offset)
{
    QScrollBar* bar = mList->verticalScrollBar();
    const int inRange = std::clamp(int(offset), bar->minimum(), bar->maximum());
    // Set before the bar moves, because the valueChanged handler reads it through contentOffset.
    // With a maximum of 600, an offset of 620.5 leaves 20.5 here; inside the range it holds just
    // the fraction.
    mBeyondRange = offset - inRange;
    if (bar->value() != inRange) {
        bar->setValue(inRange);  // places the content and reports the scroll
        return;
    }
    placeContent();
    tableViewScrolled();
}

bool PERManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mList->viewport()) {
        if (event->type() == QEvent::Resize)
            showBelowContent();
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            break;
        if (mScrolling)
            mScrolling->stop();
        mDragging = true;
        mDragStartY = press->position().y();
        // Taken after the animation has stopped and including the part past the range, so a list
        // caught on its way back does not jump.
        mDragStartOffset = contentOffset();
        return true;
    }
    case QEvent::MouseMove:
        if (!mDragging)
            break;
        setContentOffset(mDragStartOffset + mDragStartY - static_cast<QMouseEvent*>(event)->position().y());
        return true;
    case QEvent::MouseButtonRelease:
        if (!mDragging || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        mDragging = false;
        tableViewReleased();
        // A request for a page has already started its own animation to the offset with the extra
        // room; otherwise the list returns from here.
        if (!mScrolling || mScrolling->state() != QAbstractAnimation::Running)
            scrollTo(restingOffset(), 200);
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

double PERManager::contentHeight() const
{
    return mList->widget() ? mList->widget()->height() : 0;
}

void PERManager::placeContent()
{
    const int offset = int(contentOffset());
    if (QWidget* content = mList->widget())
        content->move(content->x(), -offset);
    mView->move(mView->x(), int(mViewY) - offset);
    mView->raise();
}

void PERManager::scrollTo(double offset, int milliseconds)
{
    if (offset == contentOffset())
        return;
    if (!mScrolling) {
        mScrolling = new QVariantAnimation(this);
        connect(mScrolling, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setContentOffset(value.toDouble()); });
    }
    mScrolling->stop();
    mScrolling->setDuration(milliseconds);
    mScrolling->setStartValue(contentOffset());
    mScrolling->setEndValue(offset);
    mScrolling->start();
}

double PERManager::restingOffset() const
{
    const double end = std::max(0.0, contentHeight() + mBottomInset - mList->viewport()->height());
    return std::clamp(contentOffset(), 0.0, end);
}
