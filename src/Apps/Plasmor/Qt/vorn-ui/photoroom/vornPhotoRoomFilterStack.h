// vornPhotoRoomFilterStack, running the render room's preset files.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"

#include <QString>
#include <QVariant>

#include <array>

struct vornPhotoRoomFilter;

/// One "values" entry of a preset layer, converted for its filter.
struct vornPhotoRoomValue {
    enum class Kind { Ignored, Image, Color, Vector, Number, Stored };
    Kind kind = Kind::Ignored;
    /// The parameter: the key up to its first underscore.
    QString parameter;
    /// Image: the resource file name.
    QString file;
    /// Color: red, green, blue, alpha; Vector: x, y.
    std::array<double, 4> components{};
    /// Number (a distance already scaled) and Stored.
    QVariant value;
};

/// A preset file is a property list whose root dictionary holds "layers",
/// an array of dictionaries with "classname" (a filter class of
/// vornPhotoRoomFilters) and "values" (parameter name, optionally "_" and a
/// type tag, to value). Each layer is applied to the result of the ones
/// before; a generator's output is laid over that result. Preset files live
/// among the UI resources in "PhotoRoom"; coordinates in them are pixels of
/// the upright screen in points, y down. Safe on any thread: every run
/// builds its own graph.
namespace vornPhotoRoomFilterStack {

/// The conversion of one value: a parameter ending in "Image" names a
/// resource picture; the tag "CIColorValue" a colour ("r g b a", 0 to 1;
/// alpha 1 when left out), "CIVectorValue" a vector ("[x y ...]", the first
/// two components times `scale`); any other tag is ignored; without a tag a
/// distance parameter of the filter, except "inputCrossWidth", is multiplied
/// by `scale`, and anything else is kept as stored.
vornPhotoRoomValue convertValue(const vornPhotoRoomFilter* filter, const QString& key, const QVariant& value,
                                double scale);

/// The stack in `preset` (a parsed preset file) run on `input` (may be
/// null): missing layers, unknown classes and unusable values are skipped.
vornPhotoRoomImage run(const QVariantMap& preset, const vornPhotoRoomImage& input, double scale);

/// `run` of the preset file of that name ("Blue_Gradient.xml"); a missing or
/// unreadable file has no layers, so `input` comes back.
vornPhotoRoomImage imageFromFilterStackNamed(const QString& name, const vornPhotoRoomImage& input, double scale);

/// The file of a preset or of a picture that a preset names.
QString resourcePath(const QString& name);

}  // namespace vornPhotoRoomFilterStack
