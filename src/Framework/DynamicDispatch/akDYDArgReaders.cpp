/*
 * Reads call arguments strictly: each reader checks the item's type first and converts only when
 * it matches. On a mismatch it returns false and leaves the value as it was, so a parameter keeps
 * what it started from.
 */
#include "Framework/DynamicDispatch/akDYDArgReaders.h"

#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTView.h"

namespace akDYD::impl {

namespace {

bool isKind(const akPLST::ConstItemRef& item, akPLST::Type type)
{
    // The null test comes first, so a missing item counts as the wrong kind and is never
    // dereferenced.
    return item && item->type() == type;
}

// An Array of exactly `count` Doubles.
bool isNumberArray(const akPLST::ConstItemRef& item, int count)
{
    vx::Reference<const akPLST::Array> array = akPLST::asArray(item);
    // The size must match exactly, so an array of three is no Point2.
    if (!array || array->size() != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!isKind(array->objectAt(i), akPLST::kDouble))
            return false;
    return true;
}

}  // namespace

bool GetValue<bool>::read(const akPLST::ConstItemRef& item, bool& value)
{
    if (!isKind(item, akPLST::kBool) && !isKind(item, akPLST::kDouble))
        return false;
    akPLST::convert(value, item);
    return true;
}

bool GetValue<int>::read(const akPLST::ConstItemRef& item, int& value)
{
    // A Bool is refused here, although the bool reader accepts a Double.
    if (!isKind(item, akPLST::kDouble))
        return false;
    akPLST::convert(value, item);
    return true;
}

bool GetValue<double>::read(const akPLST::ConstItemRef& item, double& value)
{
    if (!isKind(item, akPLST::kDouble))
        return false;
    akPLST::convert(value, item);
    return true;
}

bool GetValue<vxString::CString>::read(const akPLST::ConstItemRef& item, vxString::CString& value)
{
    if (!isKind(item, akPLST::kString))
        return false;
    akPLST::convert(value, item);
    return true;
}

bool GetValue<vxString::IString>::read(const akPLST::ConstItemRef& item, vxString::IString& value)
{
    if (!isKind(item, akPLST::kString))
        return false;
    akPLST::convert(value, item);
    return true;
}

bool GetValue<vxLinear::Point2>::read(const akPLST::ConstItemRef& item, vxLinear::Point2& value)
{
    if (!isNumberArray(item, 2))
        return false;
    akPLST::convert(value, item);
    return true;
}

// Red, green, blue and alpha, or the first three alone with an opaque alpha.
bool GetValue<vxUtil::Color>::read(const akPLST::ConstItemRef& item, vxUtil::Color& value)
{
    if (isNumberArray(item, 4)) {
        akPLST::convert(value, item);
        return true;
    }
    if (!isNumberArray(item, 3))
        return false;
    const vx::Reference<const akPLST::Array> rgb = akPLST::asArray(item);
    // The asDouble result needs no null test because isNumberArray has checked each element. The
    // array [1, 0.5, 0] becomes the colour 1, 0.5, 0 with alpha 1.
    const auto channel = [&](int i) { return static_cast<float>(akPLST::asDouble(rgb->objectAt(i))->value()); };
    value = vxUtil::Color{channel(0), channel(1), channel(2), 1.0f};
    return true;
}

}  // namespace akDYD::impl
