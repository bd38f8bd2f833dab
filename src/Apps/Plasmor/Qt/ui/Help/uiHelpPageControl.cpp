/*
 * Paints one dot per page and turns a mouse release into a step to the next or previous page,
 * running the callback only when such a page exists.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal pageDotSpacing = 16;
constexpr qreal pageDotRadius = 3.5;

}  // namespace

uiHelpPageControl::uiHelpPageControl(QWidget* parent) : QWidget(parent) {}

void uiHelpPageControl::setNumberOfPages(int pages)
{
    mPages = std::max(0, pages);
    // Clamps the current page again, in case there are now fewer pages.
    setCurrentPage(mCurrent);
}

void uiHelpPageControl::setCurrentPage(int page)
{
    mCurrent = std::clamp(page, 0, std::max(0, mPages - 1));
    update();
}

void uiHelpPageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Centres the row: three pages in a width of 540 put the dots at 254, 270 and 286.
    const qreal left = width() / 2.0 - (mPages - 1) * pageDotSpacing / 2;
    for (int page = 0; page < mPages; ++page) {
        painter.setBrush(page == mCurrent ? QColor(Qt::white) : QColor(255, 255, 255, 90));
        painter.drawEllipse(QPointF(left + page * pageDotSpacing, height() / 2.0), pageDotRadius, pageDotRadius);
    }
}

void uiHelpPageControl::mousePressEvent(QMouseEvent* event)
{
    // A widget that ignores the press would not get the release.
    event->accept();
}

void uiHelpPageControl::mouseReleaseEvent(QMouseEvent* event)
{
    const int page = mCurrent + (event->position().x() >= width() / 2.0 ? 1 : -1);
    if (page < 0 || page >= mPages)
        return;
    // Changed before the callback, which reads currentPage().
    mCurrent = page;
    update();
    if (mChanged)
        mChanged();
}
