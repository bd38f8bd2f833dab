/*
 * Creates the row's child widgets once and places them by hand on each resize, so positions depend
 * only on the cell's current size.
 */
#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"

#include <QLabel>

DetailsViewCell::DetailsViewCell(QWidget* parent)
    : QWidget(parent), mDetailsBackground(new QWidget(this)), mDetailsImage(new QLabel(this)),
      mDetailsLabel(new QLabel(this)), mDetailsCounterContainer(new QWidget(this)),
      mDetailsCounter(new QLabel(mDetailsCounterContainer)),
      mDetailsCounterSubtext(new QLabel(mDetailsCounterContainer))
{
    resize(320, rowHeight);
    mDetailsBackground->setAutoFillBackground(true);
    mDetailsImage->setScaledContents(true);
    // As plain text, a label shows markup in its string as typed instead of rendering it.
    for (QLabel* text : {mDetailsLabel, mDetailsCounter, mDetailsCounterSubtext})
        text->setTextFormat(Qt::PlainText);
    mDetailsCounter->setAlignment(Qt::AlignCenter);
    mDetailsCounterSubtext->setAlignment(Qt::AlignCenter);
    QFont small = mDetailsCounterSubtext->font();
    small.setPixelSize(10);
    mDetailsCounterSubtext->setFont(small);
}

void DetailsViewCell::resizeEvent(QResizeEvent*)
{
    const int h = height();
    mDetailsBackground->setGeometry(rect());
    mDetailsImage->setGeometry(10, (h - 30) / 2, 30, 30);
    mDetailsCounterContainer->setGeometry(width() - 70, 0, 60, h);
    // The text starts 10 past the icon and stops 10 before the counter: at width 320 it spans 50
    // to 240, the counter 250 to 310.
    mDetailsLabel->setGeometry(50, 0, width() - 130, h);
    mDetailsCounter->setGeometry(0, 4, 60, h / 2);
    mDetailsCounterSubtext->setGeometry(0, h / 2, 60, h / 2 - 4);
}
