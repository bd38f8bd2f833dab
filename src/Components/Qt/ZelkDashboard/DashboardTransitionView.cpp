/*
 * Shows two still pictures, so the real views need not be painted or resized during a transition.
 * Each setProgress call stores the progress and asks for a repaint, and paintEvent derives the
 * whole image from that number.
 */
#include "Components/Qt/ZelkDashboard/DashboardTransitionView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

DashboardTransitionView::DashboardTransitionView(QWidget* parent, const QPixmap& from, const QRect& fromFrame,
                                                 const QPixmap& to, const QRect& toFrame,
                                                 DashboardAnimation::Transition style)
    : QWidget(parent), mFrom(from), mTo(to), mStyle(style)
{
    setObjectName(QStringLiteral("dashboardTransition"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect area = fromFrame.united(toFrame);
    setGeometry(area);
    // From the parent's coordinates into this widget's own, whose origin is the union's corner.
    mFromFrame = fromFrame.translated(-area.topLeft());
    mToFrame = toFrame.translated(-area.topLeft());
}

void DashboardTransitionView::setProgress(double progress)
{
    mProgress = progress;
    update();
}

void DashboardTransitionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (mStyle == DashboardAnimation::Transition::CrossDissolve) {
        painter.setOpacity(1 - mProgress);
        painter.drawPixmap(mFromFrame, mFrom);
        painter.setOpacity(mProgress);
        painter.drawPixmap(mToFrame, mTo);
        return;
    }
    // The first half turns the old picture edge-on about its vertical axis,
    // the second turns the new one in.
    const bool firstHalf = mProgress < 0.5;
    const QRect& frame = firstHalf ? mFromFrame : mToFrame;
    // The cosine gives the width of a turning card: 1 at the start, 0.71 at a quarter, near 0 at
    // half, then back to 1. The floor of 0.001 keeps the transform invertible. Scaling happens
    // about the frame's centre, hence the two translations.
    const double squeeze = std::max(std::abs(std::cos(mProgress * std::numbers::pi)), 0.001);
    painter.translate(frame.center());
    painter.scale(squeeze, 1);
    painter.translate(-frame.center());
    painter.drawPixmap(frame, firstHalf ? mFrom : mTo);
}
