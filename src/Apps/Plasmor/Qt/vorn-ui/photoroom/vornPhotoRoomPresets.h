// vornPhotoRoomPresets, the render room's preset lists, frames and labels.
#pragma once

#include <QString>
#include <QStringList>

/// The background and effect presets in strip order, portrait and landscape
/// lists parallel (the engine stores the portrait name), and the four
/// frames: 0 portrait with border, 1 portrait, 2 landscape with border, 3
/// landscape.
namespace vornPhotoRoomPresets {

const QStringList& backgroundsPortrait();
const QStringList& backgroundsLandscape();
const QStringList& effectsPortrait();
const QStringList& effectsLandscape();
const QStringList& frames();

inline bool frameIsLandscape(int frame) { return frame == 2 || frame == 3; }
inline bool frameHasBorder(int frame) { return frame == 0 || frame == 2; }
inline int frameIndex(bool isPortrait, bool hasBorder) { return (hasBorder ? 0 : 1) + (isPortrait ? 0 : 2); }

/// The stored background name's index: -1 for an empty name, 0 for a name
/// in neither list.
int backgroundIndex(const QString& portraitName);
/// The stored effect name's index: -1 for an empty or unknown name.
int effectIndex(const QString& portraitName);

/// A strip label: every "_Landscape" removed, then the extension, then
/// underscores as spaces ("Headlights_Pink_Triple_Landscape.xml" gives
/// "Headlights Pink Triple").
QString label(const QString& name);

/// The preset's file name without its extension.
QString stem(const QString& name);

}  // namespace vornPhotoRoomPresets
