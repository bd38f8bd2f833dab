// VornMenuRow, one row of a card menu's table.
#pragma once

#include <QString>

/// Its title, the name of the operation a tap runs, its height in points
/// and its icon's name.
struct VornMenuRow {
    QString title;
    QString action;
    qreal height = 64;
    QString icon;
};
