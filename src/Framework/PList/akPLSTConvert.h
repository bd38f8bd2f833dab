// Converters between property-list items and the engine's value types.
//
// Item to value, convert(target, item): an item of the wrong kind or shape,
// or null, leaves the target as it was, so a caller can preset a default.
// Value to item, convert(out, value): out is set to a new item.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/PList/akPLSTArray.h"

namespace akPLST {

/// A Bool's value, or for a Double whether it differs from 0 (NaN gives true).
void convert(bool& target, ConstItemRef item);
/// A Double truncated toward zero, saturated to the int range; NaN is ignored.
void convert(int& target, ConstItemRef item);
void convert(float& target, ConstItemRef item);
void convert(double& target, ConstItemRef item);
void convert(vxString::CString& target, ConstItemRef item);
/// The String decoded as UTF-8.
void convert(vxString::IString& target, ConstItemRef item);
/// Array elements 0 and 1, each a Double.
void convert(vxLinear::Point2& target, ConstItemRef item);
/// Array elements 0 to 2, each a Double.
void convert(vxLinear::Vector& target, ConstItemRef item);
/// Array elements 0 to 3, each a Double: red, green, blue, alpha.
void convert(vxUtil::Color& target, ConstItemRef item);

void convert(ItemRef& out, bool value);
/// A Double: every number of a property list is one.
void convert(ItemRef& out, int value);
void convert(ItemRef& out, double value);
void convert(ItemRef& out, const char* value);
void convert(ItemRef& out, const vxString::CString& value);
/// A String holding the text's UTF-8 form.
void convert(ItemRef& out, const vxString::IString& value);
/// An Array of the four channels red, green, blue, alpha.
void convert(ItemRef& out, const vxUtil::Color& value);
/// An Array of the four channels as they are, 0 to 255 (not scaled to 0 to 1).
void convert(ItemRef& out, const vxUtil::Color8& value);
/// A deep clone; null stays null.
void convert(ItemRef& out, ConstItemRef item);

/// A new Array with one converted element per value, in order.
template <class T>
void convert(ItemRef& out, const vx::vector<T>& values)
{
    vx::Reference<Array> array = new Array;
    for (const T& value : values) {
        ItemRef element;
        convert(element, value);
        array->insert(element);
    }
    out = array;
}

/// Replaces out by one default-constructed, converted T per element of an
/// Array; anything but an Array leaves out as it was.
template <class T>
void convert(vx::vector<T>& out, ConstItemRef item)
{
    if (!item || item->type() != kArray)
        return;
    const Array& array = static_cast<const Array&>(*item);
    out.clear();
    for (const ItemRef& element : array.array()) {
        T value{};
        convert(value, element);
        out.push_back(value);
    }
}

}  // namespace akPLST
