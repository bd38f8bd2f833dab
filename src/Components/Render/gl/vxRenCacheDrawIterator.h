// vxRen::CacheDrawIterator, the walk over the visible groups of a vertex
// cache, by chunk or by shading-partition entry, that keeps the model-view
// matrix and front face in step with the current group.
#pragma once

#include "Components/Render/gl/vxRenVertexCache.h"

namespace vxRen {

class StateMachine;

class CacheDrawIterator {
public:
    /// `byChunks` walks chunks; otherwise partition entries.
    CacheDrawIterator(vx::list<CacheGroup*>& groups, StateMachine& stateMachine, bool byChunks);
    ~CacheDrawIterator();
    CacheDrawIterator(const CacheDrawIterator&) = delete;
    CacheDrawIterator& operator=(const CacheDrawIterator&) = delete;

    bool valid() const { return mValid; }
    void next();
    /// Multiplies the group's transform onto the model-view matrix once per
    /// group; a mirroring transform turns the front face clockwise.
    void pushMatrix();

    CacheGroup* group() const { return *mGroup; }
    DrawChunk* chunk() const { return *mChunk; }
    ShadingAlg* partitionAlg() const { return mEntry->first; }
    vx::map<int, vx::list<DrawChunk*>>& partitionFormats() const { return mEntry->second; }
    bool matrixPushed() const { return mMatrixPushed; }
    bool frontFaceFlipped() const { return mFrontFaceFlipped; }

private:
    void popMatrix();
    /// From the current group on, stops at the first visible group with
    /// something to walk.
    void advance();

    vx::list<CacheGroup*>::iterator mGroup;
    vx::list<CacheGroup*>::iterator mGroupEnd;
    ShadingPartition::iterator mEntry;
    ShadingPartition::iterator mEntryEnd;
    vx::list<DrawChunk*>::iterator mChunk;
    vx::list<DrawChunk*>::iterator mChunkEnd;
    bool mByChunks;
    bool mValid = true;
    bool mMatrixPushed = false;
    bool mFrontFaceFlipped = false;
    StateMachine* mStateMachine;
};

}  // namespace vxRen
