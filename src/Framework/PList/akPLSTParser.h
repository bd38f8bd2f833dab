// akPLST::Parser, a shape check run on an item before a caller reads it.
#pragma once

#include "Framework/PList/akPLSTArray.h"

namespace akPLST {

/// Checks the shape of one item. A parser made to throw on failure throws the
/// bool false for a missing Array or a wrong length; an element of the wrong
/// kind always answers false.
class Parser {
public:
    Parser(ConstItemRef item, bool throwOnFailure) : mItem(item), mThrow(throwOnFailure) {}
    virtual ~Parser() = default;

    /// True when the item is an Array; the view is cached in mArray.
    bool parseArray();
    /// True when the item is an Array of exactly count Doubles.
    bool parseNumericArray(int count);

protected:
    ConstItemRef mItem;
    /// Null until parseArray succeeds; users index it directly afterwards.
    vx::Reference<const Array> mArray;
    bool mThrow;

private:
    bool fail() const;
};

}  // namespace akPLST
