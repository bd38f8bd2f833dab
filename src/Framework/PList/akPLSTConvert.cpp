#include "Framework/PList/akPLSTConvert.h"

#include "Framework/PList/akPLSTView.h"

#include <climits>
#include <cmath>
#include <initializer_list>

namespace akPLST {

namespace {

// Reads the first n elements of an Array of Doubles; false, with nothing
// written, for any other shape.
bool readDoubles(const ConstItemRef& item, double* values, int n)
{
    vx::Reference<const Array> array = asArray(item);
    if (!array || array->size() < n)
        return false;
    for (int i = 0; i < n; ++i) {
        vx::Reference<const Double> element = asDouble(ConstItemRef(array->objectAt(i)));
        if (!element)
            return false;
        values[i] = element->value();
    }
    return true;
}

ItemRef doublesArray(std::initializer_list<double> values)
{
    vx::Reference<Array> array = new Array;
    for (double value : values)
        array->insert(new Double(value));
    return array;
}

}  // namespace

void convert(bool& target, ConstItemRef item)
{
    if (vx::Reference<const Bool> value = asBool(item))
        target = value->value();
    else if (vx::Reference<const Double> number = asDouble(item))
        target = number->value() != 0.0;
}

void convert(int& target, ConstItemRef item)
{
    vx::Reference<const Double> number = asDouble(item);
    if (!number || std::isnan(number->value()))
        return;
    const double value = std::trunc(number->value());
    if (value <= INT_MIN)
        target = INT_MIN;
    else if (value >= INT_MAX)
        target = INT_MAX;
    else
        target = static_cast<int>(value);
}

void convert(float& target, ConstItemRef item)
{
    if (vx::Reference<const Double> number = asDouble(item))
        target = static_cast<float>(number->value());
}

void convert(double& target, ConstItemRef item)
{
    if (vx::Reference<const Double> number = asDouble(item))
        target = number->value();
}

void convert(vxString::CString& target, ConstItemRef item)
{
    if (vx::Reference<const String> text = asString(item))
        target = text->value();
}

void convert(vxString::IString& target, ConstItemRef item)
{
    if (vx::Reference<const String> text = asString(item))
        target.assign(text->value(), vxString::UTF8);
}

void convert(vxLinear::Point2& target, ConstItemRef item)
{
    double xy[2];
    if (readDoubles(item, xy, 2))
        target = vxLinear::Point2(xy[0], xy[1]);
}

void convert(vxLinear::Vector& target, ConstItemRef item)
{
    double xyz[3];
    if (readDoubles(item, xyz, 3))
        target = vxLinear::Vector(xyz[0], xyz[1], xyz[2]);
}

void convert(vxUtil::Color& target, ConstItemRef item)
{
    double rgba[4];
    if (readDoubles(item, rgba, 4))
        target = vxUtil::Color{static_cast<float>(rgba[0]), static_cast<float>(rgba[1]), static_cast<float>(rgba[2]),
                               static_cast<float>(rgba[3])};
}

void convert(ItemRef& out, bool value)
{
    out = new Bool(value);
}
void convert(ItemRef& out, int value)
{
    out = new Double(value);
}
void convert(ItemRef& out, double value)
{
    out = new Double(value);
}
void convert(ItemRef& out, const char* value)
{
    out = new String(value);
}
void convert(ItemRef& out, const vxString::CString& value)
{
    out = new String(value);
}
void convert(ItemRef& out, const vxString::IString& value)
{
    out = new String(value.asUTF8());
}
void convert(ItemRef& out, const vxUtil::Color& value)
{
    out = doublesArray({value.red, value.green, value.blue, value.alpha});
}

void convert(ItemRef& out, const vxUtil::Color8& value)
{
    out = doublesArray({double(value.red), double(value.green), double(value.blue), double(value.alpha)});
}

void convert(ItemRef& out, ConstItemRef item)
{
    out = cloneOrNull(item);
}

}  // namespace akPLST
