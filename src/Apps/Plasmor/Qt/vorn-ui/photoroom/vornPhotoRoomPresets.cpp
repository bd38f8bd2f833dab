/*
 * Supplies the fixed preset lists and turns stored names into indexes and labels. An index found
 * in a portrait list also picks the matching entry of the landscape list, so the order of the
 * lists ties everything together. Each list is built on first use and then shared by reference.
 */
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"

#include <QFileInfo>

const QStringList& vornPhotoRoomPresets::backgroundsPortrait()
{
    static const QStringList names{
        "Blue_Gradient.xml",        "Cool_Grey.xml",          "Green_Ramp_Swamp.xml",  "Brown_Ramp.xml",
        "Warm_Grey.xml",            "Gradient_Blue_Textured.xml", "Headlight_Orange.xml", "Headlights_Pink_Triple.xml",
        "Headlights_Pink.xml",      "Spotlight_Blue.xml",     "Spotlight_Green.xml",   "Spotlight_Blue_Pixel.xml",
        "Spotlight_Grey_Pixel.xml", "Spotlight_Red_Pixel.xml", "Pixel_Chunk_Blue.xml", "Red_Tunnel.xml",
        "Thats_All_Folks.xml",      "Tunnel_Grey_Bottom.xml", "Stars_Blue_Aligned.xml", "Stars_Warm.xml",
        "Swirl_Blue.xml",
    };
    return names;
}

// Entry i is the landscape form of portrait entry i, so add, remove or move entries in both lists
// together. Some presets serve both ways and appear under the same name, such as
// "Spotlight_Blue_Pixel.xml" at index 11.
const QStringList& vornPhotoRoomPresets::backgroundsLandscape()
{
    static const QStringList names{
        "Blue_Gradient_Landscape.xml",  "Cool_Grey_Landscape.xml",        "Green_Ramp_Swamp_Landscape.xml",
        "Brown_Ramp_Landscape.xml",     "Warm_Grey_Landscape.xml",        "Gradient_Blue_Textured_Landscape.xml",
        "Headlight_Orange_Landscape.xml", "Headlights_Pink_Triple_Landscape.xml", "Headlights_Pink_Landscape.xml",
        "Spotlight_Blue_Landscape.xml", "Spotlight_Green_Landscape.xml",  "Spotlight_Blue_Pixel.xml",
        "Spotlight_Grey_Pixel.xml",     "Spotlight_Red_Pixel.xml",        "Pixel_Chunk_Blue.xml",
        "Red_Tunnel_Landscape.xml",     "Thats_All_Folks_Landscape.xml",  "Tunnel_Grey_Bottom_Landscape.xml",
        "Stars_Blue_Aligned.xml",       "Stars_Warm_Landscape.xml",       "Swirl_Blue_Landscape.xml",
    };
    return names;
}

const QStringList& vornPhotoRoomPresets::effectsPortrait()
{
    static const QStringList names{
        "Sepia_1.xml",   "Sepia_2.xml",   "Sepia_3.xml",  "Blue_Tint_Gloom.xml", "Warm_Tint_Gloom.xml",
        "FG_Lights.xml", "FG_Lights_Blue_Star.xml", "Vortexicus.xml", "Electron_Microscope.xml",
        "Thermal_Cam_Yellow.xml", "Thermal_Cam.xml", "Toony.xml", "Coffee_Paint.xml", "Fisheye.xml",
    };
    return names;
}

// Parallel to effectsPortrait in the same way.
const QStringList& vornPhotoRoomPresets::effectsLandscape()
{
    static const QStringList names{
        "Sepia_1.xml",   "Sepia_2.xml",   "Sepia_3.xml",  "Blue_Tint_Gloom.xml", "Warm_Tint_Gloom.xml",
        "FG_Lights_Landscape.xml", "FG_Lights_Blue_Star_Landscape.xml", "Vortexicus_Landscape.xml",
        "Electron_Microscope.xml", "Thermal_Cam_Yellow.xml", "Thermal_Cam.xml", "Toony.xml", "Coffee_Paint.xml",
        "Fisheye.xml",
    };
    return names;
}

const QStringList& vornPhotoRoomPresets::frames()
{
    // The order must agree with frameIndex: landscape without border is 1 + 2 = 3.
    static const QStringList names{"Portrait_with_Border", "Portrait", "Landscape_with_Border", "Landscape"};
    return names;
}

// Only the portrait list is searched, so a name found just in the landscape list also gives 0.
// "Cool_Grey.xml" gives 1.
int vornPhotoRoomPresets::backgroundIndex(const QString& portraitName)
{
    if (portraitName.isEmpty())
        return -1;
    return std::max<int>(0, backgroundsPortrait().indexOf(portraitName));
}

// Unlike backgroundIndex, an unknown name does not fall back to the first entry, so check for -1
// before indexing.
int vornPhotoRoomPresets::effectIndex(const QString& portraitName)
{
    return portraitName.isEmpty() ? -1 : int(effectsPortrait().indexOf(portraitName));
}

// "Swirl_Blue_Landscape.xml" becomes "Swirl_Blue.xml", then "Swirl_Blue", then "Swirl Blue".
QString vornPhotoRoomPresets::label(const QString& name)
{
    QString text = name;
    text.remove(QStringLiteral("_Landscape"));
    return stem(text).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// Drops only the last extension, and any folder in front; a frame name, having no dot, comes back
// unchanged.
QString vornPhotoRoomPresets::stem(const QString& name)
{
    return QFileInfo(name).completeBaseName();
}
