/*
 * Batches draw objects into chunks and redoes only the batches that changed. Events on VertexCache
 * put an object into its group's pending list, drop its chunk or mark that chunk dirty; update
 * then has each CacheData discard inconsistent chunks, return their objects to pending and build
 * new chunks from the sorted list. The groups share one index from object to chunk, which must
 * outlive their CacheData.
 */
#include "Components/Render/gl/vxRenVertexCache.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/defn/vxRenDrawObject.h"

namespace vxRen {

namespace {

/// By algorithm, then by format code.
bool drawObjectOrdering(DrawObject* a, DrawObject* b)
{
    // Algorithms are compared in both directions, and only when neither is less does the format
    // code decide, so objects that agree in both end up side by side after the sort.
    ShadingAlg* algA = a->shadingAlg();
    ShadingAlg* algB = b->shadingAlg();
    if (*algA < *algB)
        return true;
    if (*algB < *algA)
        return false;
    return a->orderedFormatCode() < b->orderedFormatCode();
}

}  // namespace

// -------------------------------------------------------------- CacheData

CacheData::CacheData(vx::map<DrawObject*, DrawChunk*>& index, vxOS::MoveableAllocator* allocator)
    : mIndex(&index), mAllocator(allocator)
{
}

CacheData::~CacheData()
{
    for (DrawChunk* chunk : mChunks) {
        for (DrawObject* source : chunk->getSources())
            mIndex->erase(source);
        delete chunk;
    }
}

void CacheData::addObject(DrawObject* object)
{
    mPending.push_back(object);
}

void CacheData::removeObject(DrawObject* object)
{
    mPending.remove(object);
    auto it = mIndex->find(object);
    // The chunk goes as a whole: with sources A, B and C, removing B puts A and C back into
    // pending until the next update.
    if (it != mIndex->end())
        removeChunk(it->second, object);
}

// The partition is not touched here, so ask for it only after the next update, which marks it
// stale.
void CacheData::removeChunk(DrawChunk* chunk, DrawObject* except)
{
    for (DrawObject* source : chunk->getSources()) {
        if (source != except)
            mPending.push_back(source);
        mIndex->erase(source);
    }
    mChunks.remove(chunk);
    delete chunk;
}

bool CacheData::update(int& total, int& deleted)
{
    for (auto it = mChunks.begin(); it != mChunks.end();) {
        // The iterator moves on first, because removeChunk takes the chunk's node out of the list.
        DrawChunk* chunk = *it++;
        if (!chunk->consistent()) {
            removeChunk(chunk, nullptr);
            ++deleted;
        }
    }
    mChunks.sort([](DrawChunk* a, DrawChunk* b) { return chunkOrdering(a, b); });
    rebuildChunks();
    // Counted after the rebuild, so new chunks are included; both counters add up over the groups.
    total += mChunks.size();
    mPartitionDirty = true;
    return true;
}

void CacheData::rebuildChunks()
{
    if (mPending.empty())
        return;
    mPending.sort([](DrawObject* a, DrawObject* b) { return drawObjectOrdering(a, b); });
    DrawChunkAccumulator accumulator(this, mPending, mAllocator);
    accumulator.process();
    mPending.clear();
    accumulator.merge(*mIndex, mChunks);
}

void CacheData::rebuildPartition()
{
    mPartition.clear();
    for (DrawChunk* chunk : mChunks)
        mPartition[chunk->shadingAlg()][chunk->orderedFormatCode()].push_back(chunk);
}

ShadingPartition& CacheData::getShadingPartition()
{
    if (mPartitionDirty) {
        rebuildPartition();
        mPartitionDirty = false;
    }
    return mPartition;
}

// ------------------------------------------------------------- CacheGroup

CacheGroup::~CacheGroup()
{
    delete mData;
}

void CacheGroup::setData(CacheData* data)
{
    if (data != mData)
        delete mData;
    mData = data;
}

double CacheGroup::getTransformDeterminant() const
{
    const float(&m)[4][4] = getTransform().m;
    auto e = [&m](int r, int c) { return static_cast<double>(m[r][c]); };
    // Expands along the first row. A scale by 2, 3 and -1 gives 2 · (3 · -1) = -6, negative
    // because it mirrors.
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// ------------------------------------------------------------ VertexCache

VertexCache::VertexCache(vxOS::MoveableAllocator* allocator) : mAllocator(allocator) {}

VertexCache::~VertexCache()
{
    // Each group's CacheData erases its entries from mIndex as it goes, so the groups are deleted
    // while the index is still alive.
    for (CacheGroup* group : mGroups)
        delete group;
    mGroups.clear();
    mIndex.clear();
    mState = kUnpopulated;
}

void VertexCache::populate()
{
    if (mState == kUnpopulated)
        mState = kClean;
}

void VertexCache::newGroup(CacheGroup* group)
{
    group->setData(new CacheData(mIndex, mAllocator));
    mGroups.push_back(group);
    mNewest = group;
}

void VertexCache::onDrawObjCreated(CacheGroup* group, DrawObject* object)
{
    if (mState == kUnpopulated || !object->isToggleShadeVisible() || getNumVertices(*object) <= 0)
        return;
    group->getData()->addObject(object);
    mState = kDirty;
}

void VertexCache::onShadingAssignment(CacheGroup*, DrawObject* object)
{
    if (mState == kUnpopulated)
        return;
    mState = kDirty;
    // An object still pending has no chunk to mark; its algorithm is read when the pending list is
    // sorted.
    if (DrawChunk* chunk = chunkOf(object))
        chunk->markDirty();
}

void VertexCache::onDrawObjDeleted(CacheGroup* group, DrawObject* object)
{
    if (mState == kUnpopulated)
        return;
    mState = kDirty;
    // Done at once, so that update does not meet the pointer of a deleted object. The group must
    // be the one the object was added to, since pending objects and chunks are held per group.
    group->getData()->removeObject(object);
}

DrawChunk* VertexCache::chunkOf(DrawObject* object) const
{
    auto it = mIndex.find(object);
    return it == mIndex.end() ? nullptr : it->second;
}

void VertexCache::update()
{
    if (mState == kClean)
        return;
    vxOS::StopWatch watch;
    watch.start();
    int deleted = 0;
    int total = 0;
    for (CacheGroup* group : mGroups)
        group->getData()->update(total, deleted);
    mState = kClean;
    debugChannelCache().print("Draw cache update took %f seconds (%d chunks deleted, %d chunks total).\n", watch.stop(),
                              deleted, total);
}

}  // namespace vxRen
