/*
 * Turns a parsed preset into a chain of lazy graph pictures; nothing is rendered here. `run`
 * carries one result from layer to layer: it looks up the layer's filter class, has
 * filterStackMakeFilter build a node for it, then feeds the result so far into that node or lays
 * the node over it. Each value passes through convertValue, which picks a kind from the key, and
 * filterStackApply, which sets it only if that kind suits the parameter. Input that does not fit
 * is skipped, so the operation keeps its default.
 */
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomFilterStack.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomFilters.h"

#include <QRegularExpression>

#include <gegl.h>

namespace {

using Kind = vornPhotoRoomParameter::Kind;

// All or nothing: "[10 20]" gives {10, 20}, but one piece that is not a number empties the whole
// list, which the size checks in convertValue then reject.
QList<double> filterStackNumbers(QString text)
{
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    QList<double> numbers;
    for (const QString& piece : text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        if (!ok)
            return {};
        numbers.append(number);
    }
    return numbers;
}

// Sets a number on a property of whatever numeric type the operation gives
// it, clamped to the property's range.
void filterStackSetNumber(GeglNode* node, const char* operation, const QString& property, double number)
{
    // Kept in a variable because the pointer from constData is used in several calls below.
    const QByteArray name = property.toUtf8();
    GParamSpec* declared = gegl_operation_find_property(operation, name.constData());
    if (!declared)
        return;
    GValue from = G_VALUE_INIT;
    GValue to = G_VALUE_INIT;
    g_value_init(&from, G_TYPE_DOUBLE);
    g_value_set_double(&from, number);
    g_value_init(&to, declared->value_type);
    // The transform comes first because validation needs a value of the property's own type. A
    // double going to an integer property loses its fraction (7.9 becomes 7); a type with no
    // conversion from double leaves the property untouched.
    if (g_value_transform(&from, &to)) {
        g_param_value_validate(declared, &to);
        gegl_node_set_property(node, name.constData(), &to);
    }
    g_value_unset(&to);
    g_value_unset(&from);
}

// The pixel format has to match the array: four doubles, gamma-encoded, with straight alpha. The
// node holds its own reference to the colour, so the local one is dropped.
void filterStackSetColor(GeglNode* node, const QString& property, const std::array<double, 4>& rgba)
{
    GeglColor* color = gegl_color_new(nullptr);
    gegl_color_set_pixel(color, babl_format("R'G'B'A double"), rgba.data());
    gegl_node_set(node, property.toUtf8().constData(), color, nullptr);
    g_object_unref(color);
}

// Reads straight into a double with no conversion, unlike filterStackSetNumber, so the property
// itself must be of type double.
double filterStackNumber(GeglNode* node, const QString& property)
{
    double number = 0;
    gegl_node_get(node, property.toUtf8().constData(), &number, nullptr);
    return number;
}

// Two kinds must agree here: the value's, taken from the preset key, and the parameter's, taken
// from the filter table. A colour given for a Number parameter, for instance, changes nothing.
void filterStackApply(vornPhotoRoomImage& image, const vornPhotoRoomFilter& filter, const vornPhotoRoomParameter& p,
                      const vornPhotoRoomValue& v)
{
    GeglNode* node = image.node();
    const QByteArray operation = filter.operation.toUtf8();
    switch (v.kind) {
    case vornPhotoRoomValue::Kind::Image:
        if (p.kind == Kind::Image) {
            // An unreadable file gives a null picture, which setInput ignores. Otherwise setInput
            // keeps the picture's graph alive after this local goes.
            const vornPhotoRoomImage picture =
                vornPhotoRoomImage::fromFile(vornPhotoRoomFilterStack::resourcePath(v.file));
            image.setInput(p.properties.value(0).toUtf8().constData(), picture);
        }
        break;
    case vornPhotoRoomValue::Kind::Color:
        if (p.kind == Kind::Color)
            filterStackSetColor(node, p.properties.value(0), v.components);
        break;
    case vornPhotoRoomValue::Kind::Vector:
        if (p.kind == Kind::Vector && p.properties.size() == 2) {
            filterStackSetNumber(node, operation.constData(), p.properties[0], v.components[0]);
            filterStackSetNumber(node, operation.constData(), p.properties[1], v.components[1]);
        }
        break;
    case vornPhotoRoomValue::Kind::Number:
    // Number is already scaled and Stored is as the preset had it, so both only need reading as a
    // double; text that is no number is dropped.
    case vornPhotoRoomValue::Kind::Stored: {
        bool ok = false;
        const double number = v.value.toDouble(&ok);
        if (!ok)
            break;
        // The operation has no radius, only a start and an end point, so the end is put `number`
        // to the right of the start. With the centre at (160, 240) and a radius of 100 the end
        // becomes (260, 240). This reads the start back from the node, so it must be set by then.
        if (p.kind == Kind::Radius && p.properties.size() == 4) {
            filterStackSetNumber(node, operation.constData(), p.properties[0],
                                 filterStackNumber(node, p.properties[2]) + number);
            filterStackSetNumber(node, operation.constData(), p.properties[1], filterStackNumber(node, p.properties[3]));
        } else if (p.kind == Kind::Number || p.kind == Kind::Distance) {
            for (const QString& property : p.properties)
                filterStackSetNumber(node, operation.constData(), property, number);
        }
        break;
    }
    case vornPhotoRoomValue::Kind::Ignored:
        break;
    }
}

// One layer's filter with its values set; radii last, since they are
// measured from a point that another value may set.
vornPhotoRoomImage filterStackMakeFilter(const vornPhotoRoomFilter& filter, const QVariantMap& values, double scale)
{
    vornPhotoRoomImage image = vornPhotoRoomImage::fromOperation(filter.operation);
    if (image.isNull())
        return {};
    // The map iterates in key order, which says nothing about what depends on what, hence two
    // passes. Every value is converted in both but applied in at most one, as its parameter either
    // is a Radius or is not.
    for (const bool radii : {false, true}) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            const vornPhotoRoomValue v = vornPhotoRoomFilterStack::convertValue(&filter, it.key(), it.value(), scale);
            const vornPhotoRoomParameter* p = filter.parameter(v.parameter);
            if (p && (p->kind == Kind::Radius) == radii)
                filterStackApply(image, filter, *p, v);
        }
    }
    return image;
}

}  // namespace

// The "Image" ending is tested before the tag, so it wins whatever tag follows. `filter` may be
// null; an untagged value is then Stored. Example: "inputPoint0_CIVectorValue" with "[10 20]" and
// scale 2 gives parameter "inputPoint0" and components 20, 40.
vornPhotoRoomValue vornPhotoRoomFilterStack::convertValue(const vornPhotoRoomFilter* filter, const QString& key,
                                                          const QVariant& value, double scale)
{
    const QStringList pieces = key.split(QLatin1Char('_'));
    vornPhotoRoomValue v;
    v.parameter = pieces.value(0);
    // Empty when the key has no underscore, which leads to the untagged branch below.
    const QString tag = pieces.value(1);
    if (v.parameter.endsWith(QLatin1String("Image"))) {
        v.kind = vornPhotoRoomValue::Kind::Image;
        v.file = value.toString();
    } else if (tag == QLatin1String("CIColorValue")) {
        const QList<double> numbers = filterStackNumbers(value.toString());
        // Any other count leaves the kind at Ignored.
        if (numbers.size() == 3 || numbers.size() == 4) {
            v.kind = vornPhotoRoomValue::Kind::Color;
            v.components = {numbers[0], numbers[1], numbers[2], numbers.value(3, 1.0)};
        }
    } else if (tag == QLatin1String("CIVectorValue")) {
        const QList<double> numbers = filterStackNumbers(value.toString());
        if (numbers.size() >= 2) {
            v.kind = vornPhotoRoomValue::Kind::Vector;
            v.components = {numbers[0] * scale, numbers[1] * scale, 0, 0};
        }
    } else if (tag.isEmpty()) {
        const vornPhotoRoomParameter* p = filter ? filter->parameter(v.parameter) : nullptr;
        const bool distance = p && (p->kind == Kind::Distance || p->kind == Kind::Radius);
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (distance && ok && v.parameter != QLatin1String("inputCrossWidth")) {
            v.kind = vornPhotoRoomValue::Kind::Number;
            // Held in single precision, so 0.1 at scale 1 reads back as roughly 0.100000001.
            v.value = float(number * scale);
        } else {
            v.kind = vornPhotoRoomValue::Kind::Stored;
            v.value = value;
        }
    }
    return v;
}

// With a null `input` the first usable layer becomes the result as it is, with nothing fed to it
// or laid under it. A skipped layer leaves the result unchanged for the next one.
vornPhotoRoomImage vornPhotoRoomFilterStack::run(const QVariantMap& preset, const vornPhotoRoomImage& input,
                                                 double scale)
{
    vornPhotoRoomImage result = input;
    for (const QVariant& item : preset.value(QStringLiteral("layers")).toList()) {
        const QVariantMap layer = item.toMap();
        const vornPhotoRoomFilter* filter = vornPhotoRoomFilterNamed(layer.value(QStringLiteral("classname")).toString());
        if (!filter)
            continue;
        vornPhotoRoomImage f = filterStackMakeFilter(*filter, layer.value(QStringLiteral("values")).toMap(), scale);
        if (f.isNull())
            continue;
        // A filter reads the result through its pad; a generator has no pad and is composited on
        // top instead. This follows the setting of values, so `f` is complete apart from this
        // link.
        if (!result.isNull()) {
            if (!filter->inputPad.isEmpty())
                f.setInput(filter->inputPad.toUtf8().constData(), result);
            else
                f = f.over(result);
        }
        result = f;
    }
    return result;
}

// The reader's error text goes no further than this function.
vornPhotoRoomImage vornPhotoRoomFilterStack::imageFromFilterStackNamed(const QString& name,
                                                                       const vornPhotoRoomImage& input, double scale)
{
    QString error;
    const QVariantMap preset = uiHelpPropertyList::readFile(resourcePath(name), error);
    return run(preset, input, scale);
}

// The name is appended as given, so it must include its extension.
QString vornPhotoRoomFilterStack::resourcePath(const QString& name)
{
    return uiHelpResources::path(QStringLiteral("PhotoRoom/") + name);
}
