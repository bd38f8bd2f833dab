// vxRen::DrawChunk, a run of draw objects shaded alike and merged into one
// world-space mesh, and vxRen::DrawChunkAccumulator, which batches them.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Render/defn/vxRenDrawObjIterator.h"
#include "Components/Render/defn/vxRenShading.h"

#include <memory>
#include <vector>

namespace vxGeom {
class CompactMesh;
class MoveableMesh;
}  // namespace vxGeom
namespace vxImage {
class Image;
class Packing;
}  // namespace vxImage
namespace vxOS {
class MoveableAllocator;
}

namespace vxRen {

class CacheData;
class DrawObject;
class MeshShortIndices;

/// Orders algorithms by the first one's operator<.
struct ShadingAlgLess {
    bool operator()(const ShadingAlg* a, const ShadingAlg* b) const { return *a < *b; }
};

/// A chunk of two or more sources stays within both limits.
constexpr int kChunkMaxVertices = 65534;
constexpr int kChunkTexelLimit = 589824;  // 768 by 768; a chunk stays below it

class DrawChunk {
public:
    /// A single source, drawn from its own meshes.
    DrawChunk(CacheData* owner, DrawObject& source, DrawChunk* parent);
    /// Several sources, merged into the chunk mesh in world space.
    DrawChunk(CacheData* owner, const vx::vector<DrawObject*>& sources, vxOS::MoveableAllocator* allocator,
              DrawChunk* parent);
    ~DrawChunk();
    DrawChunk(const DrawChunk&) = delete;
    DrawChunk& operator=(const DrawChunk&) = delete;

    ShadingAlg* shadingAlg() const { return mAlg; }
    /// The first source's.
    int orderedFormatCode() const;
    const vx::vector<DrawObject*>& getSources() const { return mSources; }
    bool isSingleSource() const { return mSingleSource; }
    /// Keeps the chunk mesh mapped while the answer lives.
    vx::Reference<vxGeom::MoveableMesh> getConcatenatedMesh();
    vxGeom::CompactMesh& getChunkMesh() const { return *mMesh; }
    int getTriangleOffset(int source) const { return mTriangleOffsets[source]; }
    /// The 16-bit indices of one source within the chunk mesh; null for a
    /// single-source chunk.
    MeshShortIndices* getSubIndices(DrawObject* object);
    /// Gives the chunk mesh "uvs", each source mesh's mapped onto the unit
    /// square, when it has none yet.
    void addUVs();
    /// The atlas of the sources' own images, or null.
    const vxImage::Packing* atlas() const { return mAtlas.get(); }

    void markDirty() { mDirty = true; }
    /// False when a re-shaded source no longer agrees with the first.
    bool consistent();

private:
    void init(CacheData* owner);
    bool packTextures(const vx::vector<vxImage::Image*>& images);

    CacheData* mOwner = nullptr;
    ShadingAlg* mAlg = nullptr;
    vx::vector<DrawObject*> mSources;
    vx::map<DrawObject*, int> mSourceIndex;
    std::vector<std::unique_ptr<MeshShortIndices>> mSubIndices;
    vx::Reference<vxGeom::CompactMesh> mMesh;
    std::unique_ptr<vxImage::Packing> mAtlas;
    vx::vector<int> mTriangleOffsets;
    bool mSingleSource;
    bool mDirty = false;
};

/// By algorithm, then by the first source's format code.
bool chunkOrdering(DrawChunk* a, DrawChunk* b);

/// Batches a list of objects sorted by algorithm and format code.
class DrawChunkAccumulator : public DrawObjIterator {
public:
    DrawChunkAccumulator(CacheData* data, vx::list<DrawObject*>& objects, vxOS::MoveableAllocator* allocator);
    ~DrawChunkAccumulator() override;

    void process();
    /// Emits the batch, indexes the new chunks and merges them into `chunks`,
    /// which is in chunk order.
    void merge(vx::map<DrawObject*, DrawChunk*>& index, vx::list<DrawChunk*>& chunks);
    void addData(DrawObject& object);
    void emitItem(const vx::vector<DrawObject*>& batch);

protected:
    void endDataFormat() override { emitBatch(); }
    void endShadingAlg(ShadingAlg&) override { emitBatch(); }

private:
    void emitBatch();

    CacheData* mData;
    vxOS::MoveableAllocator* mAllocator;
    vx::vector<DrawObject*> mBatch;
    vx::list<DrawChunk*> mNewChunks;
    int mBatchVertices = 0;
    int mBatchTexels = 0;
};

}  // namespace vxRen
