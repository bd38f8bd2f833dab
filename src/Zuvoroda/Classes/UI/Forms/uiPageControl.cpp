/*
 * Draws one dot per page and turns a mouse release into a step to a neighbouring page, which is
 * reported through valueChanged.
 */
#include "Zuvoroda/Classes/UI/Forms/uiPageControl.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int dot = 8;
constexpr int pitch = 16;
}  // namespace

uiPageControl::uiPageControl(QWidget* parent) : QWidget(parent) {}

void uiPageControl::setNumberOfPages(int pages)
{
    mPages = std::max(0, pages);
    // Setting the page again clamps it: going from 5 pages to 3 while on page 4 leaves page 2.
    setCurrentPage(mCurrent);
    update();
}

void uiPageControl::setCurrentPage(int page)
{
    mCurrent = std::clamp(page, 0, std::max(0, mPages - 1));
    update();
}

QSize uiPageControl::sizeHint() const
{
    // Half a pitch is left free at each end: 3 pages ask for 64 by 32.
    return {std::max(1, mPages) * pitch + pitch, 2 * pitch};
}

void uiPageControl::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int left = (width() - mPages * pitch) / 2;
    for (int page = 0; page < mPages; ++page) {
        painter.setBrush(page == mCurrent ? QColor(255, 255, 255) : QColor(255, 255, 255, 90));
        painter.drawEllipse(QRect(left + page * pitch + (pitch - dot) / 2, (height() - dot) / 2, dot, dot));
    }
}

void uiPageControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle of the widget decides the direction, not the current dot; a step past either end
    // is dropped.
    const int page = event->position().x() < width() / 2 ? mCurrent - 1 : mCurrent + 1;
    if (page < 0 || page >= mPages)
        return;
    mCurrent = page;
    update();
    if (valueChanged)
        valueChanged(*this);
}
