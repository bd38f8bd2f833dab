/*
 * Frames a card over a dimmed full-screen ground and turns a left click on that ground into a
 * request to close. The press is accepted here so that the matching release arrives too, and the
 * release position decides whether the click counts. The controller never hides itself: the root
 * delegate does the takedown, and without one a click has no effect.
 */
#include "Components/Qt/ZelkDashboard/DetailsViewController.h"

#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int pictureWidth = 320;

}  // namespace

DetailsViewController::DetailsViewController(QWidget* parent)
    : QWidget(parent), mCardContainerView(new QWidget(this)),
      mLeftSideOverlayButton(new QPushButton(mCardContainerView)), mLeftSideImageView(new QLabel(mCardContainerView)),
      mRightSideContainerView(new QWidget(mCardContainerView))
{
    setGeometry(0, 0, 768, 1024);
    DashboardAnimation::setBackgroundColor(this, QColor(0, 0, 0, 150));
    mCardContainerView->setObjectName(QStringLiteral("cardContainerView"));
    mCardContainerView->setGeometry(cardFrame);
    DashboardAnimation::setBackgroundColor(mCardContainerView, QColor(44, 46, 52));
    const QRect picture(0, 0, pictureWidth, cardFrame.height());
    mLeftSideImageView->setGeometry(picture);
    mLeftSideImageView->setScaledContents(true);
    mLeftSideOverlayButton->setGeometry(picture);
    mLeftSideOverlayButton->setFlat(true);
    mLeftSideOverlayButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    // The picture is created after the button and would otherwise lie over it and cover it from
    // clicks.
    mLeftSideOverlayButton->raise();
    mRightSideContainerView->setGeometry(pictureWidth, 0, cardFrame.width() - pictureWidth, cardFrame.height());
}

// Qt keeps sending the mouse to the pressed widget, so a drag can end outside it; the rect() test
// drops such a release. A release at (10, 10) closes, one at (100, 300) lands on the card and does
// not.
void DetailsViewController::handleTapToDismiss(const QPoint& position)
{
    // Only the background itself: the card and everything on it keep their taps.
    if (childAt(position) || !rect().contains(position) || !mDetailsRootDelegate)
        return;
    mDetailsRootDelegate->hideDetails(this, BackgroundTap, {});
}

void DetailsViewController::handleTapInOverlay()
{
    handleTapOnAssetImage();
}

// A press nobody takes goes on to the screens below, and its release with it.
void DetailsViewController::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void DetailsViewController::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        handleTapToDismiss(event->position().toPoint());
}

void DetailsViewController::paintEvent(QPaintEvent*)
{
    // The card's edge, drawn around the container so the panels fill it freely.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and straddles its path, so moving the path out by 1 keeps the stroke clear
    // of the card: with the card's left edge at 64, it covers 62 to 64.
    painter.drawRect(QRectF(mCardContainerView->geometry()).adjusted(-1, -1, 1, 1));
}
