// DashboardTransitionView, the picture of a view changing into another.
#pragma once

#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"

#include <QPixmap>
#include <QWidget>

/// Draws the pictures of the old and the new view while a transition runs
/// (a flip turns the old one away about the vertical axis and the new one
/// in; a dissolve blends them), over the union of both views' frames.
class DashboardTransitionView : public QWidget {
public:
    DashboardTransitionView(QWidget* parent, const QPixmap& from, const QRect& fromFrame, const QPixmap& to,
                            const QRect& toFrame, DashboardAnimation::Transition style);

    DashboardAnimation::Transition style() const { return mStyle; }
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap mFrom, mTo;
    QRect mFromFrame, mToFrame;
    DashboardAnimation::Transition mStyle;
    double mProgress = 0;
};
