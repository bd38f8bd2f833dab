// vornPhotoRoomCompositor, the render room's picture: the figure over a
// background, then an effect.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QImage;
class vornPhotoRoomCache;

/// Every picture lies in the upright screen's pixel space `bounds`; for a
/// landscape frame the whole stage is turned on screen, so a user's photo is
/// turned a quarter turn before use. `scale` is the display's pixels per
/// point, which multiplies the presets' lengths.
namespace vornPhotoRoomCompositor {

/// The factor that makes `photo` fill `target` keeping its aspect: the
/// larger of the two ratios.
double fillScale(const QSizeF& photo, const QSizeF& target);

/// A user's photo turned for a landscape frame, scaled to fill `bounds`,
/// centred on it and cropped to it.
vornPhotoRoomImage fitPhoto(const vornPhotoRoomImage& photo, const QRectF& bounds, bool landscape);

/// A preset background of `bounds`' size: the cached one, else the preset
/// run without input, cropped to `bounds` and cached.
vornPhotoRoomImage presetBackground(const QString& preset, const QRectF& bounds, double scale,
                                    const vornPhotoRoomCache& cache);

/// What a picture's background is made of, so that it is read and made
/// where the picture is composed: the user's photo file when set and
/// readable, else the preset, else (no preset) clear.
struct Background {
    QString photoFile;
    QString preset;
    QRectF bounds;
    bool landscape = false;
    double scale = 1;

    bool operator==(const Background&) const = default;
};

/// The background of `source`, read, made and cached through `cache`.
vornPhotoRoomImage loadBackground(const Background& source, const vornPhotoRoomCache& cache);

/// The background last loaded, kept for the compositions that follow: a
/// change of effect or figure reads no file again. Used by one thread at a
/// time.
class LoadedBackground {
public:
    /// `loadBackground` of `source`, unless it was the last one loaded.
    const vornPhotoRoomImage& load(const Background& source, const vornPhotoRoomCache& cache);

private:
    std::optional<Background> mSource;
    vornPhotoRoomImage mImage;
};

/// The content over the background (a null background is clear), cropped to
/// `bounds`, then the effect preset (none when empty) run on it and cropped
/// again, rendered.
QImage compose(const vornPhotoRoomImage& background, const vornPhotoRoomImage& content, const QString& effect,
               const QRectF& bounds, double scale);

/// What a preset's thumbnail shows, at the screen's size in points
/// (`bounds`), scale 1: a background preset run without input; an effect
/// preset run on `sample` fitted into the bounds and centred.
vornPhotoRoomImage thumbnailSource(const QString& preset, bool effect, const QImage& sample, const QRectF& bounds);

}  // namespace vornPhotoRoomCompositor
