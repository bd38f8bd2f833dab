/*
 * Deletes what the caches own. A pointer must be held under one key of one map, since releasing
 * deletes it once per entry.
 */
#include "Components/Render/gl/vxRenDeviceCaches.h"

#include <cassert>

namespace vxRen {
namespace {

template <class M>
void deleteValues(M& map)
{
    for (auto& entry : map)
        delete entry.second;
    // Emptied so that a repeated release finds nothing to delete.
    map.clear();
}

}  // namespace

void TextureCache::releaseAll()
{
    deleteValues(mByImage);
    deleteValues(mByNumber);
    deleteValues(mByName);
}

FBOCache::~FBOCache()
{
    deleteValues(mFBOs);
}

vxGL::FrameBufferObject* FBOCache::getFBO(const vxString::IString& name) const
{
    auto found = mFBOs.find(name);
    return found == mFBOs.end() ? nullptr : found->second;
}

void FBOCache::setFBO(const vxString::IString& name, vxGL::FrameBufferObject* fbo)
{
    assert(!getFBO(name) && "a registered name is released before it is set again");
    mFBOs[name] = fbo;
}

void FBOCache::releaseFBO(const vxString::IString& name)
{
    auto found = mFBOs.find(name);
    if (found == mFBOs.end())
        return;
    // Deleted first, because erasing invalidates the iterator.
    delete found->second;
    mFBOs.erase(found);
}

}  // namespace vxRen
