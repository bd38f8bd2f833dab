// akHST::KeyHierarchy, the parent and child links between history keys.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Transaction/akTXNObject.h"

namespace akPF {
class ReadInterface;
class WriteInterface;
}  // namespace akPF

namespace akHST {

/// A key that is rewritten is rewritten with its children. Both directions
/// are kept, mirror images of each other; a key with no links has no entry.
class KeyHierarchy : public akTXN::Object {
public:
    using KeyMap = vx::map<int, vx::list<int>>;

    static KeyHierarchy* create(akTXN::Manager& manager);

    const KeyMap& getParentChildMap() const { return mParentChildMap; }
    bool isAChild(int key) const;

    /// Adds the link unless present.
    void addLink(int parent, int child);
    /// Drops every link of the key, as parent and as child.
    void removeKey(int key);
    /// Adds other's links, renumbered from its keys to ours.
    void merge(KeyHierarchy& other, const vx::map<int, int>& renumber);

    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onTransact(akTXN::Serializer& s) override;

private:
    explicit KeyHierarchy(akTXN::Manager& manager) : akTXN::Object(&manager) {}

    KeyMap mParentChildMap;
    KeyMap mChildParentMap;
};

}  // namespace akHST
