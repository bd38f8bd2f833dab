/*
 * Converts bounded numbers to and from property-list arrays. Writing goes through one helper for
 * both kinds; reading checks the item's form first, then converts element by element and replaces
 * the target whole.
 */
#include "Framework/Support/Attributes/akSupportBoundedConvert.h"

#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTParser.h"
#include "Framework/PList/akPLSTScalar.h"

namespace akSupport {

// The reading overloads depend on this check before they cast the item to Array and index 0 to 2.
bool isBoundedItem(const akPLST::ConstItemRef& item)
{
    return akPLST::Parser(item, false).parseNumericArray(3);
}

}  // namespace akSupport

namespace akPLST {

namespace {

void convertTriple(ItemRef& out, double value, double minimum, double maximum)
{
    // The order is the format: the readers take index 0 as value, 1 as minimum and 2 as maximum.
    vx::Reference<Array> array = new Array;
    array->insert(new Double(value));
    array->insert(new Double(minimum));
    array->insert(new Double(maximum));
    out = array;
}

}  // namespace

void convert(ItemRef& out, const akSupport::BoundedDouble& value)
{
    convertTriple(out, value.value(), value.minValue(), value.maxValue());
}

void convert(ItemRef& out, const akSupport::BoundedInt& value)
{
    // Each int widens to double exactly, so 5 in 0 to 10 is stored as [5.0, 0.0, 10.0].
    convertTriple(out, value.value(), value.minValue(), value.maxValue());
}

void convert(akSupport::BoundedDouble& target, ConstItemRef item)
{
    if (!akSupport::isBoundedItem(item))
        return;
    const Array& array = static_cast<const Array&>(*item);
    double value = 0, minimum = 0, maximum = 0;
    convert(value, array[0]);
    convert(minimum, array[1]);
    convert(maximum, array[2]);
    target = akSupport::BoundedDouble(value, minimum, maximum);
}

void convert(akSupport::BoundedInt& target, ConstItemRef item)
{
    if (!akSupport::isBoundedItem(item))
        return;
    const Array& array = static_cast<const Array&>(*item);
    // The int conversion saturates and ignores NaN, so start from the target.
    int value = target.value(), minimum = target.minValue(), maximum = target.maxValue();
    convert(value, array[0]);
    convert(minimum, array[1]);
    convert(maximum, array[2]);
    // For example, [2.9, -1.5, 10.0] gives value 2, minimum -1 and maximum 10.
    target = akSupport::BoundedInt(value, minimum, maximum);
}

}  // namespace akPLST
