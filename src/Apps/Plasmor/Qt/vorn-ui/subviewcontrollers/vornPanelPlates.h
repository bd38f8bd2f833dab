// vornPanelPlate, the pictures that fill the strips' cells and frame the
// paint panel's samples, drawn in code.
#pragma once

#include <QColor>
#include <QPixmap>

/// The colours of the panels' artwork: light strokes on dark plates, lit in
/// blue.
namespace vornPanelColours {
inline const QColor kLight(226, 228, 232);
inline const QColor kLit(92, 170, 245);
}  // namespace vornPanelColours

/// The plate of the panels' file name, drawn at the application's pixel
/// ratio; null for a name it does not know. Reached through vornPanelIcon,
/// whose header lists the names.
QPixmap vornPanelPlate(const QString& fileName);
