// scpCornerButtonImage, the pictures of the workspace's corner buttons.
#pragma once

#include <QPixmap>

enum class scpCornerButton { Undo, Redo, Skeleton, LookAt };

/// A 44 x 44 point picture: a dark translucent disc with the button's white
/// glyph, drawn at the screen's pixel ratio.
QPixmap scpCornerButtonImage(scpCornerButton button, qreal pixelRatio);

/// The project button's 24 x 24 point glyph: a small white grid of
/// project frames.
QPixmap scpProjectButtonGlyph(qreal pixelRatio);
