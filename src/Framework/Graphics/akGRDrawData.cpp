/*
 * Matches each item an owner emits against those retained from its last emission, so that equal
 * ones stay filed in the scene. The emission number, raised in preEmit and stamped on whatever
 * emit keeps or files, lets postEmit tell which items to drop.
 */
#include "Framework/Graphics/akGRDrawData.h"

#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

DrawData::~DrawData()
{
    // The pointer is cleared first because deleteDrawData deletes a draw data that is still
    // attached, which would destroy this object twice.
    if (DrawSystem* system = mSystem) {
        mSystem = nullptr;
        system->deleteDrawData(mOwner);
    }
}

void DrawData::preEmit(bool replace)
{
    mReplace = replace;
    mEmitting = true;
    ++mEmission;
    if (replace)
        mItems.clear();
}

void DrawData::emit(vx::Reference<DrawItem> item)
{
    if (!mReplace) {
        auto found = mItems.find(item);
        if (found != mItems.end() && (*found)->mEmission != mEmission) {
            (*found)->mEmission = mEmission;
            ++mReused;
            return;
        }
        // One equal to an item already emitted is filed but not kept: it
        // leaves the scene with the caller's reference.
        if (found != mItems.end()) {
            item->addToDrawSystem();
            return;
        }
        ++mAdded;
    }
    item->addToDrawSystem();
    item->mEmission = mEmission;
    mItems.insert(item);
}

void DrawData::clear()
{
    // Outside an emission nothing is spared and the set ends up empty.
    for (auto it = mItems.begin(); it != mItems.end();)
        it = mEmitting && (*it)->mEmission == mEmission ? ++it : mItems.erase(it);
}

void DrawData::postEmit()
{
    if (!mReplace && mEmitting) {
        int deleted = 0;
        for (const vx::Reference<DrawItem>& item : mItems)
            deleted += item->mEmission != mEmission;
        akSupport::DebugPrint trace("postEmit", akSupport::kDebugGraphicsDraw);
        trace("DrawData: %p reused %d items, added %d items, deleted %d items.\n", mOwner, mReused, mAdded, deleted);
        mReused = mAdded = 0;
        // Must run while mEmitting is still set, or the current items would go too.
        clear();
    }
    mEmitting = false;
}

}  // namespace akGR
