/*
 * Finds the help's pictures by name, preferring a file beside the program to one drawn in code.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPictures.h"
#include "Apps/Plasmor/Qt/ui/Help/uiStartupSlidePictures.h"

#include <QCoreApplication>
#include <QFileInfo>

QString uiHelpResources::path(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Data/Resources/UI/") + name;
}

QPixmap uiHelpResources::image(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString file = path(name);
    if (QFileInfo(file).isFile()) {
        QPixmap stored(file);
        // A file that does not load as a picture counts as absent, so the drawn one can still
        // stand in.
        if (!stored.isNull())
            return stored;
    }
    const QPixmap drawn = uiHelpPicture(name);
    return drawn.isNull() ? uiStartupSlidePicture(name) : drawn;
}
