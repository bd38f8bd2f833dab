// ThumbnailConfig, the sizes, margins and frame pictures of a thumbnail grid.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <optional>

/// Set by the grid's owner; all zero or empty but the caption alignment.
/// Pictures are named by anything QPixmap reads (a file or a resource path).
struct ThumbnailConfig {
    QSizeF thumbSize;             ///< a tile, in points
    QString thumbFrameLandscape;  ///< frame of a tile whose picture is at least as wide as high
    QString thumbFramePortrait;
    QString thumbSelectedFrameLandscape;  ///< selection border; also the fallback border
    QString thumbSelectedFramePortrait;
    QSizeF labelSize;
    std::optional<QFont> labelFont;  ///< must be set when captions are used
    int labelAlignment = 1;          ///< 0 under the picture's left edge, 1 centred in the tile, 2 under its right edge
    int labelBottomOffset = 0;       ///< from the caption's bottom to the tile's
    int thumbSpacing = 0;
    int topMargin = 0;
    int sideMargin = 0;
    int thumbContentTopGap = 0;  ///< insets of the picture inside its tile
    int thumbContentBottomGap = 0;
    int thumbContentLeftGap = 0;
    int thumbContentRightGap = 0;
};
