// VornLocalMenuPictures, the local menu's row icons, drawn in code.
#pragma once

#include <QImage>
#include <QString>

/// The icon of a menu row by its name ("Card_Icon_Open_ReturnToWorkspace.png",
/// "Card_Icon_SaveBlue.png", ...): a sign on a disc, 30 x 30. Another name
/// gives a null image.
QImage vornLocalMenuPicture(const QString& name);
