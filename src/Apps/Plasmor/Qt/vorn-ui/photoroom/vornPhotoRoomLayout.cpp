/*
 * Computes button and stage rectangles by plain arithmetic, with no state.
 */
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomLayout.h"

#include <cmath>

// Width 768 and 4 modes: (768 - 86 * 5) / 6 is 56.3, so 57.
int vornPhotoRoomLayout::buttonSpacing(double width, int modes)
{
    return int(std::ceil(float(width - kButtonWidth * (modes + 1)) / float(modes + 2)));
}

QRectF vornPhotoRoomLayout::buttonFrame(int i, int modes, const QSizeF& view)
{
    const int s = buttonSpacing(view.width(), modes);
    return QRectF(s + i * (s + kButtonWidth), (view.height() - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
}

// A 768 by 1024 screen gives 576 by 768 at (96, 68).
QRectF vornPhotoRoomLayout::stageRect(const QSizeF& screen)
{
    const QSizeF size = screen * 0.75;
    return QRectF((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2 - 60, size.width(),
                  size.height());
}
