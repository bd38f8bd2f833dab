#include "Framework/Graphics/akGRDrawData.h"

#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

DrawData::~DrawData()
{
    if (DrawSystem* system = mSystem) {
        mSystem = nullptr;
        system->deleteDrawData(mOwner);
    }
}

void DrawData::preEmit(bool replace)
{
    mReplace = replace;
    mEmitting = true;
    if (replace)
        mPrevious.clear();
}

void DrawData::emit(vx::Reference<DrawItem> item)
{
    if (mReplace) {
        item->addToDrawSystem();
        mPrevious.insert(item);
        return;
    }
    auto found = mPrevious.find(item);
    if (found != mPrevious.end()) {
        mCurrent.insert(*found);
        mPrevious.erase(found);
        ++mReused;
        return;
    }
    // One equal to an item already emitted is filed but not kept: it leaves
    // the scene with the caller's reference.
    item->addToDrawSystem();
    if (mCurrent.insert(item).second)
        ++mAdded;
}

void DrawData::postEmit()
{
    if (!mReplace && mEmitting) {
        akSupport::DebugPrint trace("postEmit", akSupport::kDebugGraphicsDraw);
        trace("DrawData: %p reused %d items, added %d items, deleted %d items.\n", mOwner, mReused, mAdded,
              mPrevious.size());
        mReused = mAdded = 0;
        mPrevious.swap(mCurrent);
        mCurrent.clear();
    }
    mEmitting = false;
}

}  // namespace akGR
