// The workspace under the project card: its view flies into the card's
// picture frame and back.
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/scpProjectCard.h"
#include "Apps/Plasmor/Qt/scpWorkspaceRooms.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>
#include <QVariantAnimation>

#include <utility>

namespace {

constexpr int cardFlightMs = 500;
constexpr int cardFadeMs = 250;
// A press that moves further is a drag, not a tap on the card's picture.
constexpr int cardTapSlop = 10;

scpMainViewController::ProjectCardMaker& cardMaker()
{
    static scpMainViewController::ProjectCardMaker maker;
    return maker;
}

}  // namespace

void scpMainViewController::setProjectCardMaker(ProjectCardMaker maker)
{
    cardMaker() = std::move(maker);
}

void scpMainViewController::onProjectCardIconTapped()
{
    blockTouches(true);
    for (QWidget* button :
         {static_cast<QWidget*>(mHideSkelButton), static_cast<QWidget*>(mLookAtButton),
          static_cast<QWidget*>(mUndoButton), static_cast<QWidget*>(mRedoButton), static_cast<QWidget*>(mCardButton)})
        button->hide();
    akDynamicDispatch::tryCallFunction(QStringLiteral("invokeTool"), {QStringLiteral("Empty")});
    showDetailsWithCompletionBlock({});
}

void scpMainViewController::showDetailsWithCompletionBlock(std::function<void()> completion)
{
    if (mProjectCard || !cardMaker()) {
        blockTouches(false);
        restoreCornerButtons();
        return;
    }
    if (scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed())
        rooms->coverForProjectCard();
    akNotificationCenter::defaultCenter().post(QStringLiteral("showingProjectCard"));

    scpProjectCard* card = cardMaker()(*this);
    mProjectCard = card;
    mHoldsClick = true;
    card->setParent(this);
    card->setAsset(mCurrentAsset);
    card->prepareLocalViewWithCompletion([card] { card->setVornDetailsState(scpProjectCard::LocalProjectMenu); });
    card->setGeometry(rect());
    // Hidden until the view has landed in it.
    card->hide();
    card->stackUnder(mGLView);

    mCurrentGLFrame = mGLView->geometry();
    const QRect frame = card->pictureFrame().translated(card->pos());
    QPointer<scpProjectCard> shown(card);
    flyGLView(frame, [this, shown, completion = std::move(completion)] {
        mHoldsClick = false;
        const std::optional<QPoint> held = std::exchange(mHeldClick, std::nullopt);
        if (!shown)
            return;
        // Over the view, which shows through the picture frame.
        shown->setPictureShowsThrough(true);
        shown->raise();
        shown->show();
        blockTouches(false);
        // Found before the fade, whose cover would stand over everything.
        QPointer<QWidget> clicked = held ? childAt(*held) : nullptr;
        uiFadeView(shown, 0, 1, cardFadeMs);
        // After: a fade the click starts takes over from the card's.
        if (clicked)
            sendClick(*clicked, clicked->mapFrom(this, *held));
        if (completion)
            completion();
    });
}

// As the press and release of a click there would come; what does not take
// them hands them to its parent, as with a real click.
void scpMainViewController::sendClick(QWidget& target, QPoint at)
{
    const QPointF global = target.mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QPointer<QWidget> guard(&target);
    QCoreApplication::sendEvent(&target, &press);
    if (guard)
        QCoreApplication::sendEvent(&target, &release);
}

void scpMainViewController::hideDetails(QWidget* view, int action, std::function<void()> completion)
{
    // The way back to the browser is the browser's to show.
    if (action == DetailsViewController::ReturnToBrowserSaving ||
        action == DetailsViewController::ReturnToBrowserWithoutSaving) {
        // The browser is a card's manager twice over (as a browser and as a
        // launcher): only its browser side names one.
        auto* browser = dynamic_cast<DashboardViewController*>(mDashboard.data());
        if (!browser)
            return;
        browser->hideDetails(view, action, [this, completion = std::move(completion)] {
            restoreCornerButtons();
            if (completion)
                completion();
        });
        return;
    }
    if (!mProjectCard)
        return;
    blockTouches(true);
    mProjectCard->removeDetailsSubviewController();
    mTapInCardStart.reset();
    QPointer<scpProjectCard> card(mProjectCard);
    // The card goes however its fade ends.
    auto faded = [this, card, completion = std::move(completion)](bool) mutable {
        if (card)
            card->deleteLater();
        flyGLView(mCurrentGLFrame, [this, completion = std::move(completion)] {
            mProjectCard = nullptr;
            mGLView->setGeometry(rect());
            restoreCornerButtons();
            blockTouches(false);
            if (completion)
                completion();
            // Under the browser the room stays down: the render room's stage
            // and its message would stand over the browser.
            if (mDashboard && mDashboard->isVisible())
                return;
            if (scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed())
                rooms->restoreRoomAfterProjectCard();
            akNotificationCenter::defaultCenter().post(QStringLiteral("dismissingProjectCard"));
        });
    };
    uiFadeView(view ? view : card.data(), 1, 0, cardFadeMs, std::move(faded));
}

// Along a quadratic curve that first swings left and up, growing or
// shrinking on the way. Both ways swing about the view's own place, the
// frame kept while the card shows.
void scpMainViewController::flyGLView(const QRect& to, std::function<void()> landed)
{
    const QRectF from = mGLView->geometry();
    const QPointF start = from.center();
    const QPointF kept = QRectF(mCurrentGLFrame).center();
    const QPointF control(kept.x() * 0.75, kept.y() - 50);
    const QPointF end = QRectF(to).center();
    auto* flight = new QVariantAnimation(this);
    flight->setDuration(cardFlightMs);
    flight->setEasingCurve(QEasingCurve::InOutQuad);
    flight->setStartValue(0.0);
    flight->setEndValue(1.0);
    connect(flight, &QVariantAnimation::valueChanged, mGLView,
            [this, from, to, start, control, end](const QVariant& v) {
                const double t = v.toDouble();
                const QPointF centre = (1 - t) * (1 - t) * start + 2 * (1 - t) * t * control + t * t * end;
                const QSizeF size = from.size() + (QSizeF(to.size()) - from.size()) * t;
                QRectF frame(QPointF(), size);
                frame.moveCenter(centre);
                mGLView->setGeometry(frame.toRect());
            });
    connect(flight, &QAbstractAnimation::finished, this, [this, to, landed = std::move(landed)] {
        mGLView->setGeometry(to);
        landed();
    });
    flight->start(QAbstractAnimation::DeleteWhenStopped);
}

// Each corner button returns unless the current room keeps it hidden; the
// skeleton button only at the skeleton stage.
void scpMainViewController::restoreCornerButtons()
{
    scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed();
    const QList<QWidget*> hidden = rooms ? rooms->hiddenViews() : QList<QWidget*>();
    for (QWidget* button : {static_cast<QWidget*>(mCardButton), static_cast<QWidget*>(mLookAtButton),
                            static_cast<QWidget*>(mUndoButton), static_cast<QWidget*>(mRedoButton)})
        button->setVisible(!hidden.contains(button));
    mHideSkelButton->setVisible(!hidden.contains(mHideSkelButton) && mCurrentMode == SkeletonMode);
    if (rooms)
        rooms->unDimTools();
}

void scpMainViewController::blockTouches(bool blocked)
{
    mTouchBlocker->setVisible(blocked);
    if (blocked)
        mTouchBlocker->raise();
}

// While the card shows, the view in its frame takes no strokes: a tap goes
// to the card. A click while the card flies out is for the card the user
// sees coming: held, it goes to the card once it has landed.
bool scpMainViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mTouchBlocker && mHoldsClick) {
        // The press is taken, so that its release comes here as well.
        if (event->type() == QEvent::MouseButtonPress)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            mHeldClick = mTouchBlocker->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
    }
    if (watched != mGLView || !mProjectCard)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mTapInCardStart = static_cast<QMouseEvent*>(event)->position().toPoint();
        return true;
    case QEvent::MouseButtonRelease:
        if (mTapInCardStart &&
            (static_cast<QMouseEvent*>(event)->position().toPoint() - *mTapInCardStart).manhattanLength() <=
                cardTapSlop)
            mProjectCard->handleTapInOverlay();
        mTapInCardStart.reset();
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
