// vornPhotoRoomLayout, the render room's measures in points.
#pragma once

#include <QRectF>
#include <QSizeF>

namespace vornPhotoRoomLayout {

inline constexpr double kButtonWidth = 86;
inline constexpr double kButtonHeight = 60;
inline constexpr double kStripItem = 92;

/// The gap between `buttons` buttons of the panel's strip on a view
/// `width` wide: n mode buttons and the share button with n + 2 equal gaps,
/// rounded up.
int buttonSpacing(double width, int modes);
/// Button i's frame (the share button is i = modes) on a view of that size.
QRectF buttonFrame(int i, int modes, const QSizeF& view);

/// The stage: the screen scaled by 0.75, centred across and 60 points above
/// the screen's middle.
QRectF stageRect(const QSizeF& screen);

}  // namespace vornPhotoRoomLayout
