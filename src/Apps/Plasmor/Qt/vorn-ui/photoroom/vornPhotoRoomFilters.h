// vornPhotoRoomFilters, the filter classes that the render room's presets
// name, and the graph operations that stand for them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// One parameter of a filter class.
struct vornPhotoRoomParameter {
    enum class Kind {
        Number,    // a plain number, set as stored
        Distance,  // a length or offset, multiplied by the preset scale
        Color,     // a colour in its text form
        Vector,    // an (x, y) point: properties[0] and properties[1]
        Radius,    // a distance from the point in properties[2], properties[3]
        Image,     // a picture fed into the pad named in properties[0]
    };
    QString name;
    Kind kind = Kind::Number;
    /// The operation's properties that the value sets (each the same value,
    /// except for Vector and Radius).
    QStringList properties;
};

/// A filter class of the presets and its graph operation. `inputPad` is the
/// pad that takes the stack's picture ("inputImage"); a class without one is
/// a generator.
struct vornPhotoRoomFilter {
    QString className;
    QString operation;
    QString inputPad;
    QList<vornPhotoRoomParameter> parameters;

    const vornPhotoRoomParameter* parameter(const QString& name) const;
};

/// The filter class of that name, or null when the presets' table has none.
const vornPhotoRoomFilter* vornPhotoRoomFilterNamed(const QString& className);
