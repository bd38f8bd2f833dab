// akDMG::SelectionItem, a document object or one part of it, as the
// selection, the pick candidates and the object draws name it.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/DataModel/defn/akDMDSubObject.h"

namespace akDMD {
class Object;
}

namespace akDMG {

/// A value. Items of one object sort next to each other, the whole-object
/// item (empty sub-object) first: the document draw hands each object draw
/// its range of a set by that order.
struct SelectionItem {
    /// The empty item: no object.
    SelectionItem() = default;
    /// The whole object.
    explicit SelectionItem(akDMD::Object* object) : mObject(object) {}
    /// A part of the object.
    SelectionItem(akDMD::Object* object, const akDMD::SubObject& subObject) : mObject(object), mSubObject(subObject) {}

    bool hasSubObject() const { return mSubObject.mObject != nullptr; }
    /// -1, 0 or 1: by object address; then the whole object before a part;
    /// parts by their data words as unsigned numbers. The sub-object's own
    /// object pointer takes no part.
    int compare(const SelectionItem& other) const;
    bool operator<(const SelectionItem& other) const { return compare(other) < 0; }

    akDMD::Object* mObject = nullptr;
    akDMD::SubObject mSubObject;
};

using SelectionItems = vx::set<SelectionItem>;
using SelectionIterator = SelectionItems::const_iterator;

}  // namespace akDMG
