// akGR::DrawData, the items an owner emitted last, which the next emission
// reuses where it emits an equal item.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/Graphics/akGRDrawItem.h"

namespace akGR {

class DrawSystem;

/// One per owner key, registered in its draw system (DrawSystem::getDrawData).
/// Its set holds the only strong references to the items, so an item is in
/// the scene exactly while the set holds it. Each item carries the number of
/// the emission that last emitted it: during an emission the set holds the
/// previous emission's items and the current one's, told apart by it, so a
/// reused item stays where it is in the set.
///
/// An emission runs from preEmit to postEmit. Without replace, an emitted
/// item equal to one of the previous emission keeps the old item, a new one
/// is filed into the scene, and the items not emitted again leave the scene
/// at postEmit; with replace, the old items leave at once and every emitted
/// item is filed.
class DrawData {
public:
    DrawData(DrawSystem* system, const void* owner) : mSystem(system), mOwner(owner) {}
    /// Removes its registry entry while the draw system is still set.
    ~DrawData();
    DrawData(const DrawData&) = delete;
    DrawData& operator=(const DrawData&) = delete;

    void preEmit(bool replace);
    void emit(vx::Reference<DrawItem> item);
    /// Says on "Graphics Draw" how many items were reused, added and deleted.
    void postEmit();
    /// Drops the previous emission's items at once.
    void clear();

    DrawSystem* getDrawSystem() const { return mSystem; }
    void clearDrawSystem() { mSystem = nullptr; }
    const void* getOwner() const { return mOwner; }
    /// The items of the last finished emission.
    int numItems() const { return mItems.size(); }

private:
    using Items = vx::set<vx::Reference<DrawItem>, DrawItemCompare>;

    DrawSystem* mSystem;
    const void* mOwner;
    Items mItems;
    int mEmission = 0;
    bool mReplace = false;
    bool mEmitting = false;
    int mAdded = 0;
    int mReused = 0;
};

}  // namespace akGR
