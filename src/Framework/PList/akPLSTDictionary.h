// akPLST::Dictionary, the keyed container of a property list.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/PList/akPLSTItem.h"

namespace akPLST {

/// One value per key, keys ordered bytewise (a proper prefix first); a value
/// may be null. Grows only by setting keys.
class Dictionary : public Item {
public:
    using Entries = vx::map<vxString::CString, ItemRef>;

    Dictionary() : Item(kDictionary) {}

    /// Sets the key's value, releasing any value it had.
    void insert(const vxString::CString& key, ItemRef value) { mEntries[key] = value; }

    /// The key's value; null when the key is absent (or holds null).
    ItemRef find(const vxString::CString& key) const;
    ItemRef get(const vxString::CString& key) const { return find(key); }

    int size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }

    Entries& dictionary() { return mEntries; }
    const Entries& dictionary() const { return mEntries; }

protected:
    ItemRef onClone() const override;
    bool onCongruent(const Item& other) const override;

private:
    Entries mEntries;
};

}  // namespace akPLST
