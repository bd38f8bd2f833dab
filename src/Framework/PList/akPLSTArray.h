// akPLST::Array, the ordered container of a property list.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/PList/akPLSTItem.h"

namespace akPLST {

/// Elements in insertion order; an element may be null. Grows only by
/// appending.
class Array : public Item {
public:
    using Elements = vx::vector<ItemRef>;

    Array() : Item(kArray) {}

    void insert(ItemRef element) { mElements.push_back(element); }
    int size() const { return mElements.size(); }

    /// index must be from 0 to size() - 1.
    ItemRef objectAt(int index) const { return mElements[index]; }
    ItemRef operator[](int index) const { return mElements[index]; }

    Elements& array() { return mElements; }
    const Elements& array() const { return mElements; }

protected:
    ItemRef onClone() const override;
    bool onCongruent(const Item& other) const override;

private:
    Elements mElements;
};

}  // namespace akPLST
