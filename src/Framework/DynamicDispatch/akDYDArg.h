// akDYD::Arg, one argument or result of a named call.
#pragma once

#include "Framework/PList/akPLSTConvert.h"

#include <type_traits>
#include <utility>

namespace akDYD {

/// Holds one property-list item, possibly null.
class Arg : public vx::ReferenceCount {
public:
    /// The item itself, null included.
    explicit Arg(akPLST::ConstItemRef item) : mItem(std::move(item)) {}
    /// A new item converted from the value by akPLST::convert: a bool gives a
    /// Bool, a number a Double, text a String (UTF-8), a vector an Array.
    template <class T>
        requires(!std::is_convertible_v<const T&, akPLST::ConstItemRef>)
    explicit Arg(const T& value)
    {
        akPLST::ItemRef item;
        akPLST::convert(item, value);
        mItem = item;
    }

    akPLST::ConstItemRef item() const { return mItem; }

private:
    akPLST::ConstItemRef mItem;
};

using ArgRef = vx::Reference<Arg>;
/// A call's arguments, the first at index 0.
using Args = vx::vector<ArgRef>;

}  // namespace akDYD
