// uiHelpResources, where the help finds its files and pictures.
#pragma once

#include <QPixmap>
#include <QString>

/// The application's UI resources are copied beside the program, into
/// Data/Resources/UI. Main thread only.
namespace uiHelpResources {

/// The UI resource file of that name, whether it exists or not.
QString path(const QString& name);

/// The picture of that name among the UI resources, else the help's own
/// drawing of it (uiHelpPicture) or the introduction's
/// (uiStartupSlidePicture), else a null pixmap.
QPixmap image(const QString& name);

}  // namespace uiHelpResources
