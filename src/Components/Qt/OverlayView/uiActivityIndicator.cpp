/*
 * Draws a turning wheel of twelve fading spokes. A timer moves mStep round from 0 to 11 and asks
 * for a repaint, and paintEvent derives each spoke's strength from its distance behind mStep.
 * Starting and stopping switch the timer and the visibility together.
 */
#include "Components/Qt/OverlayView/uiActivityIndicator.h"

#include <QPainter>

uiActivityIndicator::uiActivityIndicator(Style style, QWidget* parent) : QWidget(parent), mStyle(style)
{
    resize(side(), side());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Twelve steps of 83 ms make one turn in about a second.
    mTimer.setInterval(83);
    connect(&mTimer, &QTimer::timeout, this, [this] {
        mStep = (mStep + 1) % 12;
        update();
    });
    hide();
}

int uiActivityIndicator::side() const
{
    return mStyle == Style::Large ? 37 : 20;
}

void uiActivityIndicator::startAnimating()
{
    mTimer.start();
    show();
}

void uiActivityIndicator::stopAnimating()
{
    mTimer.stop();
    hide();
}

void uiActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect().center());
    const double radius = side() / 2.0;
    const double stroke = mStyle == Style::Large ? 3.5 : 2.0;
    for (int spoke = 0; spoke < 12; ++spoke) {
        // The spoke at mStep has fresh 1 and alpha 1, the one behind it 11/12 and 13/14, and the
        // one just ahead, the oldest, 1/12 and 3/14, so no spoke fades out fully.
        const float fresh = 1 - ((mStep - spoke + 12) % 12) / 12.0f;
        const float alpha = 1.0f - (1 - fresh) * 12 / 14.0f;
        const float grey = mStyle == Style::SmallGray ? 0.4f : 1.0f;
        const QColor tint = mStyle == Style::Large
                                ? QColor::fromRgbF(0.22f + 0.78f * fresh, 0.57f + 0.43f * fresh, 0.99f, alpha)
                                : QColor::fromRgbF(grey, grey, grey, alpha);
        painter.setPen(QPen(tint, stroke, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.95));
        painter.rotate(30);
    }
}
