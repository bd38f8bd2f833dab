// akPLST::Item, the base of the property-list value tree, and its kinds.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace akPLST {

/// The kind of an item; each kind has exactly one class.
enum Type { kBool = 0, kDouble = 1, kString = 2, kArray = 3, kDictionary = 4 };

/// A reference-counted node of a property-list tree. Items live only behind
/// vx::Reference; a null reference stands for the absence of a value. A node
/// may sit in several containers, since there is no parent link.
class Item : public vx::ReferenceCount {
public:
    ~Item() override = default;

    Type type() const { return mType; }

    /// A deep copy that shares no item with this tree: a child held twice
    /// becomes two separate items.
    vx::Reference<Item> clone() const { return onClone(); }

    /// Shape equality: same kinds, same Array lengths, same Dictionary keys;
    /// scalar values are not compared.
    bool congruent(const Item& other) const { return onCongruent(other); }

protected:
    explicit Item(Type type) : mType(type) {}

    virtual vx::Reference<Item> onClone() const = 0;
    virtual bool onCongruent(const Item& other) const { return other.mType == mType; }

private:
    const Type mType;
};

using ItemRef = vx::Reference<Item>;
using ConstItemRef = vx::Reference<const Item>;

/// Clones null as null.
ItemRef cloneOrNull(const ConstItemRef& item);
/// A null item is congruent only to null.
bool congruentOrNull(const ConstItemRef& a, const ConstItemRef& b);

}  // namespace akPLST
