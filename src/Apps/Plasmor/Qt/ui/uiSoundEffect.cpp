/*
 * Checks the file once, at construction, and keeps its absolute path, whose emptiness marks an
 * invalid sound; play then hands the path to libcanberra.
 */
#include "Apps/Plasmor/Qt/ui/uiSoundEffect.h"

#include <QFileInfo>

#include <canberra.h>

namespace {

// One connection to the sound server for the process, made on first use.
ca_context* uiSoundContext()
{
    // A failed creation is kept as well: the initialiser runs once, and later plays return false.
    static ca_context* context = [] {
        ca_context* made = nullptr;
        return ca_context_create(&made) == CA_SUCCESS ? made : nullptr;
    }();
    return context;
}

}  // namespace

uiSoundEffect::uiSoundEffect(const QString& path)
{
    const QFileInfo file(path);
    if (file.isFile() && file.isReadable())
        mPath = file.absoluteFilePath();
}

bool uiSoundEffect::play() const
{
    ca_context* context = isValid() ? uiSoundContext() : nullptr;
    return context &&
           ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, mPath.toLocal8Bit().constData(), nullptr) == CA_SUCCESS;
}
