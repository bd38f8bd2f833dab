// vxRen::VertexCache, the draw chunks of a world's draw objects, rebuilt
// only where objects arrived, left or changed shading.
#pragma once

#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Render/gl/vxRenDrawChunk.h"

namespace vxRen {

using ShadingPartition = vx::map<ShadingAlg*, vx::map<int, vx::list<DrawChunk*>>, ShadingAlgLess>;

/// One group's chunks.
class CacheData {
public:
    CacheData(vx::map<DrawObject*, DrawChunk*>& index, vxOS::MoveableAllocator* allocator);
    ~CacheData();
    CacheData(const CacheData&) = delete;
    CacheData& operator=(const CacheData&) = delete;

    void addObject(DrawObject* object);
    void removeObject(DrawObject* object);
    /// Drops inconsistent chunks and batches what is pending; always true.
    bool update(int& total, int& deleted);
    /// Sends the sources other than `except` back to pending.
    void removeChunk(DrawChunk* chunk, DrawObject* except);
    void rebuildChunks();
    void rebuildPartition();
    vx::list<DrawChunk*>& getChunkList() { return mChunks; }
    /// Rebuilt first when an update left it stale.
    ShadingPartition& getShadingPartition();
    const vx::list<DrawObject*>& pending() const { return mPending; }

private:
    vx::map<DrawObject*, DrawChunk*>* mIndex;
    vxOS::MoveableAllocator* mAllocator;
    bool mPartitionDirty = true;
    vx::list<DrawObject*> mPending;
    vx::list<DrawChunk*> mChunks;
    ShadingPartition mPartition;
};

class CacheGroup {
public:
    CacheGroup() = default;
    virtual ~CacheGroup();
    CacheGroup(const CacheGroup&) = delete;
    CacheGroup& operator=(const CacheGroup&) = delete;

    virtual bool isVisible() const = 0;
    /// Applied to all of the group's chunks.
    virtual const vxLinear::ProjMatrixFlt& getTransform() const = 0;

    CacheData* getData() const { return mData; }
    /// Takes ownership.
    void setData(CacheData* data);
    vx::list<DrawChunk*>& getChunkList() { return mData->getChunkList(); }
    ShadingPartition& getShadingPartition() { return mData->getShadingPartition(); }
    /// Of the 3 by 3 part, in double precision.
    double getTransformDeterminant() const;

private:
    int mUnused = 0;
    CacheData* mData = nullptr;
};

class SimpleCacheGroup : public CacheGroup {
public:
    explicit SimpleCacheGroup(bool visible = true,
                              const vxLinear::ProjMatrixFlt& transform = vxLinear::ProjMatrixFlt::Identity)
        : mVisible(visible), mTransform(transform)
    {
    }
    bool isVisible() const override { return mVisible; }
    const vxLinear::ProjMatrixFlt& getTransform() const override { return mTransform; }

private:
    bool mVisible;
    vxLinear::ProjMatrixFlt mTransform;
};

class VertexCache {
public:
    enum State { kClean = 0, kDirty = 1, kUnpopulated = 2 };

    /// `allocator` (may be null) holds chunk meshes.
    explicit VertexCache(vxOS::MoveableAllocator* allocator);
    ~VertexCache();
    VertexCache(const VertexCache&) = delete;
    VertexCache& operator=(const VertexCache&) = delete;

    /// Events count from here on.
    void populate();
    void update();
    /// Takes ownership.
    void newGroup(CacheGroup* group);
    /// Admits shade-visible objects with vertices.
    void onDrawObjCreated(CacheGroup* group, DrawObject* object);
    void onShadingAssignment(CacheGroup* group, DrawObject* object);
    void onDrawObjDeleted(CacheGroup* group, DrawObject* object);
    vx::list<CacheGroup*>& getGroups() { return mGroups; }
    State state() const { return mState; }
    /// The chunk holding the object, or null.
    DrawChunk* chunkOf(DrawObject* object) const;

private:
    CacheGroup* mNewest = nullptr;
    vx::map<DrawObject*, DrawChunk*> mIndex;
    vx::list<CacheGroup*> mGroups;
    State mState = kUnpopulated;
    vxOS::MoveableAllocator* mAllocator;
};

}  // namespace vxRen
