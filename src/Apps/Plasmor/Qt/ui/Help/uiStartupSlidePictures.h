// uiStartupSlidePicture, the introduction's pictures, drawn rather than stored.
#pragma once

#include <QPixmap>

class QString;

/// The slideshows' pages, "Slide_<show><page>_Portrait.png" at 768 x 1024
/// and "..._Landscape.png" at 1024 x 768 (a glyph, a title and a line or
/// two of text), and the launch picture "Default-Portrait.png" (the
/// application's name on the dark background, 768 x 1024); null for any
/// other name. Main thread only.
QPixmap uiStartupSlidePicture(const QString& name);
