/*
 * Builds the three rows, 55 apart from y = 20 (20, 75, 130), as children that Qt deletes with the
 * set. The labels start at 0; the wheel view keeps them and the sliders current.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSliderSet.h"

#include "Apps/Plasmor/Qt/ui/slider/iPSlider.h"

#include <QLabel>

iPColorSliderSet::iPColorSliderSet(const std::array<QString, 3>& captions, QWidget* parent) : QWidget(parent)
{
    resize(size);
    for (int i = 0; i < 3; ++i) {
        const int y = 20 + 55 * i;
        auto* caption = new QLabel(captions[i], this);
        caption->setGeometry(0, y, 24, 30);
        mSliders[i] = new iPSlider(this);
        mSliders[i]->setFrameAroundTrack(QRect(40, y + 3, 230, iPSlider::trackHeight));
        mLabels[i] = new QLabel(QStringLiteral("0"), this);
        mLabels[i]->setGeometry(284, y, 46, 30);
        mLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}
