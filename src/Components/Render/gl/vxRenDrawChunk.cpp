/*
 * Groups draw objects into chunks that can be drawn together. The accumulator collects objects
 * until a vertex or texel limit is reached and turns each batch into a DrawChunk; merge() flushes
 * the last batch, indexes the chunks by source and sorts them into the caller's list. A chunk of
 * several sources joins their meshes in world space, whereas a single-source chunk leaves its own
 * mesh empty. Sub-indices and UVs are added later, on request, and rely on the source order fixed
 * at construction.
 */
#include "Components/Render/gl/vxRenDrawChunk.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshConcatenate.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/defn/mesh/vxGeomMoveableArrayAllocator.h"
#include "Components/Geometry/defn/mesh/vxGeomMoveableMesh.h"
#include "Components/Image/alg/vxImagePack.h"
#include "Components/Image/alg/vxImagePacking.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/defn/vxRenDrawObject.h"
#include "Components/Render/defn/vxRenMeshShortIndices.h"

namespace vxRen {

namespace {

/// The meshes of an object that have vertices, in order, with their mesh
/// index.
void meshesWithVertices(const DrawObject& object, vx::vector<const vxGeom::CompactMesh*>& meshes,
                        vx::vector<int>& indices)
{
    vx::vector<const vxGeom::CompactMesh*> all;
    object.getMeshes(all);
    for (int i = 0; i < all.size(); ++i) {
        if (all[i]->getNumVertices() > 0) {
            meshes.push_back(all[i]);
            // The original index is kept because per-object images are looked up by it: vertex
            // counts 8, 0, 5 give indices 0 and 2.
            indices.push_back(i);
        }
    }
}

vxImage::Image* perObjImage(DrawObject& object, int mesh)
{
    PerObjTexture* texture = object.getPerObjTexture();
    return texture ? texture->getImage(mesh) : nullptr;
}

}  // namespace

// Both constructors fill mSources before calling this, as it reads the first source; an empty list
// is not allowed.
void DrawChunk::init(CacheData* owner)
{
    mOwner = owner;
    mAlg = mSources[0]->shadingAlg();
    for (int i = 0; i < mSources.size(); ++i) {
        mSourceIndex.insert({mSources[i], i});
        // An empty slot per source, filled by getSubIndices() on first request.
        mSubIndices.emplace_back();
    }
    mMesh = new vxGeom::CompactMesh;
}

DrawChunk::DrawChunk(CacheData* owner, DrawObject& source, DrawChunk*) : mSingleSource(true)
{
    mSources.push_back(&source);
    init(owner);
    vx::vector<const vxGeom::CompactMesh*> meshes;
    vx::vector<int> indices;
    meshesWithVertices(source, meshes, indices);
    vx::vector<vxImage::Image*> images;
    for (int index : indices) {
        if (vxImage::Image* image = perObjImage(source, index))
            images.push_back(image);
    }
    if (!images.empty())
        packTextures(images);
}

DrawChunk::DrawChunk(CacheData* owner, const vx::vector<DrawObject*>& sources, vxOS::MoveableAllocator* allocator,
                     DrawChunk*)
    : mSources(sources), mSingleSource(false)
{
    init(owner);
    vx::list<vxGeom::MeshPlacement> placements;
    vx::vector<vxImage::Image*> images;
    int triangles = 0;
    for (DrawObject* source : mSources) {
        // Recorded before the source's own triangles are added: sources of 10 and 4 triangles get
        // offsets 0 and 10.
        mTriangleOffsets.push_back(triangles);
        const vxLinear::AffineMatrixFlt transform(source->getModelToWorldMatrixA());
        vx::vector<const vxGeom::CompactMesh*> meshes;
        vx::vector<int> indices;
        meshesWithVertices(*source, meshes, indices);
        for (int i = 0; i < meshes.size(); ++i) {
            placements.push_back(vxGeom::MeshPlacement(transform, meshes[i]));
            if (vxImage::Image* image = perObjImage(*source, indices[i]))
                images.push_back(image);
            triangles += meshes[i]->getNumTriangles();
        }
    }
    if (!images.empty())
        packTextures(images);

    vxOS::StopWatch watch;
    watch.start();
    // Set before concatenation so that the arrays made there come from the allocator.
    if (allocator)
        mMesh->setArrayAllocator(new vxGeom::MoveableArrayAllocator(*allocator));
    // UVs are left out here; addUVs() supplies them, rescaled, when they are wanted.
    vx::set<vxString::CString> names;
    names.insert(vxGeom::PointMesh::VerticesName);
    names.insert(vxGeom::PointMesh::NormalsName);
    vxGeom::meshConcatenate(*mMesh, placements, &names, nullptr);
    debugChannelCache().print("DrawChunk: add vertices and normals: %f s, %d\n", watch.stop(), mMesh->getNumVertices());
}

DrawChunk::~DrawChunk() = default;

// The first source speaks for all, which holds as long as consistent() does.
int DrawChunk::orderedFormatCode() const
{
    return mSources[0]->orderedFormatCode();
}

vx::Reference<vxGeom::MoveableMesh> DrawChunk::getConcatenatedMesh()
{
    return new vxGeom::MoveableMesh(*mMesh);
}

// One null image gives up the whole atlas, including an earlier one. The constructors leave nulls
// out beforehand.
bool DrawChunk::packTextures(const vx::vector<vxImage::Image*>& images)
{
    for (vxImage::Image* image : images) {
        if (!image) {
            mAtlas.reset();
            return false;
        }
    }
    mAtlas = std::make_unique<vxImage::Packing>(images.size(), 3);
    vxImage::imagePack(*mAtlas, images, -0.9f, true, true);
    return true;
}

// Finds the part of the joined mesh that belongs to one source and caches it as 16-bit indices,
// owned by the chunk. A single-source chunk returns null, as there is no joined mesh to cut from.
MeshShortIndices* DrawChunk::getSubIndices(DrawObject* object)
{
    if (mSingleSource)
        return nullptr;
    // Pass one of the chunk's sources; for another object c stays 0, the first source.
    int c = 0;
    for (int i = 0; i < mSources.size(); ++i) {
        if (mSources[i] == object) {
            c = i;
            break;
        }
    }
    if (mSubIndices[c])
        return mSubIndices[c].get();

    auto indices = std::make_unique<MeshShortIndices>();
    // The totals of the sources before this one give the start of its range, and its own totals
    // give the length. This depends on concatenation keeping source order.
    struct Counts {
        int strips = 0, stripPoints = 0, fans = 0, fanPoints = 0, triangles = 0;
        void add(const DrawObject& source)
        {
            vx::vector<const vxGeom::CompactMesh*> meshes;
            source.getMeshes(meshes);
            for (const vxGeom::CompactMesh* mesh : meshes) {
                strips += mesh->getNumTriStrips();
                stripPoints += mesh->getNumTriStripPoints();
                fans += mesh->getNumTriFans();
                fanPoints += mesh->getNumTriFanPoints();
                triangles += mesh->getNumTriangles();
            }
        }
    } before, own;
    for (int i = 0; i < c; ++i)
        before.add(*mSources[i]);
    own.add(*mSources[c]);

    if (mMesh->getNumTriStrips() || mMesh->getNumTriFans()) {
        vxGeom::MeshSequence strips;
        vxGeom::MeshSequence fans;
        // With 3 strips before and 2 of its own, the source gets strips 3 and 4; points are
        // skipped and counted likewise.
        mMesh->getTriStrips().copySubsequence(strips, before.stripPoints, own.stripPoints, before.strips, own.strips);
        mMesh->getTriFans().copySubsequence(fans, before.fanPoints, own.fanPoints, before.fans, own.fans);
        indices->setStripsAndFans(strips, fans);
    } else {
        // Three indices per triangle: 10 triangles before and 4 of its own skip 30 indices and
        // copy 12.
        indices->setIndividualTriangles(mMesh->getTrianglesRaw() + 3 * before.triangles, 3 * own.triangles);
    }
    mSubIndices[c] = std::move(indices);
    return mSubIndices[c].get();
}

// Rescales each mesh's UVs by its own range to 0..1 and writes them at the mesh's place in the
// joined vertices. Does nothing to UVs already present.
void DrawChunk::addUVs()
{
    if (mSingleSource)
        return;
    vxOS::StopWatch watch;
    watch.start();
    if (!mMesh->getUVs()) {
        bool made = false;
        int offset = 0;
        for (DrawObject* source : mSources) {
            vx::vector<const vxGeom::CompactMesh*> meshes;
            vx::vector<int> indices;
            meshesWithVertices(*source, meshes, indices);
            for (const vxGeom::CompactMesh* mesh : meshes) {
                const vxGeom::MeshUV* uvs = mesh->getUVs();
                if (uvs) {
                    if (!made) {
                        // Allocated at the first mesh that has UVs, so a chunk without any gets no
                        // array.
                        mMesh->allocUVArray();
                        made = true;
                    }
                    const vxLinear::Range2d range = mesh->getUVRange();
                    const double du = range.mMax[0] - range.mMin[0];
                    const double dv = range.mMax[1] - range.mMin[1];
                    vxGeom::MeshUV* out = mMesh->getUVs() + offset;
                    // A zero-width range maps to 0 rather than dividing by 0.
                    for (int v = 0; v < mesh->getNumVertices(); ++v) {
                        // With a range of 2 to 6, a U of 3 becomes (3 - 2) / 4 = 0.25.
                        out[v].mU = du > 0 ? float((uvs[v].mU - range.mMin[0]) / du) : 0.0f;
                        out[v].mV = dv > 0 ? float((uvs[v].mV - range.mMin[1]) / dv) : 0.0f;
                    }
                }
                // Meshes without UVs count too: after one of 100 vertices, the next mesh writes
                // from 100 on.
                offset += mesh->getNumVertices();
            }
        }
        if (made) {
            vxGeom::MeshModification notice(mMesh.get(), vxGeom::MeshModification::Other);
            notice.uvsModified();
            mMesh->modified(notice);
        }
    }
    debugChannelCache().print("DrawChunk: addUVs: %f s, %d\n", watch.stop(), mMesh->getNumVertices());
}

// Checks, after a change, whether the sources still share an equivalent algorithm and one format
// code.
bool DrawChunk::consistent()
{
    if (!mDirty)
        return true;
    // Cleared before the check, so a failure is reported once and the caller has to act on that
    // answer.
    mDirty = false;
    ShadingAlg* first = mSources[0]->shadingAlg();
    const int code = mSources[0]->orderedFormatCode();
    for (int i = 1; i < mSources.size(); ++i) {
        if (!first->equivalent(*mSources[i]->shadingAlg()) || mSources[i]->orderedFormatCode() != code)
            return false;
    }
    // The first source may now hold another, equivalent algorithm object. After a failed check the
    // old one stays.
    mAlg = first;
    return true;
}

// Orders by algorithm, then by format code. Both comparisons are needed, because neither being
// less is what shows the algorithms to be equivalent.
bool chunkOrdering(DrawChunk* a, DrawChunk* b)
{
    if (*a->shadingAlg() < *b->shadingAlg())
        return true;
    if (*b->shadingAlg() < *a->shadingAlg())
        return false;
    return a->orderedFormatCode() < b->orderedFormatCode();
}

DrawChunkAccumulator::DrawChunkAccumulator(CacheData* data, vx::list<DrawObject*>& objects,
                                           vxOS::MoveableAllocator* allocator)
    : DrawObjIterator(objects), mData(data), mAllocator(allocator)
{
}

// Deletes chunks that were never merged; merge() empties this list, handing them to the receiving
// one.
DrawChunkAccumulator::~DrawChunkAccumulator()
{
    for (DrawChunk* chunk : mNewChunks)
        delete chunk;
}

// Leaves the last batch open; merge() emits it.
void DrawChunkAccumulator::process()
{
    start();
    while (!end()) {
        DrawObject* object = **this;
        addData(*object);
        next();
    }
}

void DrawChunkAccumulator::addData(DrawObject& object)
{
    const int vertices = getNumVertices(object);
    const int texels = getTextureResolution(object);
    // An object too big to share gets its own chunk, and the open batch stays open for later
    // objects. A vertex count equal to its limit still fits, a texel count equal to its limit does
    // not.
    if (vertices > kChunkMaxVertices || texels >= kChunkTexelLimit) {
        mNewChunks.push_back(new DrawChunk(mData, object, nullptr));
        return;
    }
    // Were the vertex limit 100, objects of 60 and 40 would share a batch, while 60 and 41 would
    // start a new one.
    if (mBatchVertices + vertices > kChunkMaxVertices || mBatchTexels + texels >= kChunkTexelLimit) {
        emitItem(mBatch);
        mBatch.clear();
        mBatchVertices = 0;
        mBatchTexels = 0;
    }
    mBatch.push_back(&object);
    mBatchVertices += vertices;
    mBatchTexels += texels;
}

void DrawChunkAccumulator::emitBatch()
{
    emitItem(mBatch);
    mBatch.clear();
    mBatchVertices = 0;
    mBatchTexels = 0;
}

void DrawChunkAccumulator::emitItem(const vx::vector<DrawObject*>& batch)
{
    // Happens when there were no objects, or when all of them were too big to share.
    if (batch.empty())
        return;
    // A lone object takes the single-source constructor and so avoids copying its mesh.
    if (batch.size() == 1)
        mNewChunks.push_back(new DrawChunk(mData, *batch[0], nullptr));
    else
        mNewChunks.push_back(new DrawChunk(mData, batch, mAllocator, nullptr));
}

void DrawChunkAccumulator::merge(vx::map<DrawObject*, DrawChunk*>& index, vx::list<DrawChunk*>& chunks)
{
    // Must come first, or the objects of the open batch would be missing from the index and the
    // list.
    emitBatch();
    for (DrawChunk* chunk : mNewChunks) {
        for (DrawObject* source : chunk->getSources())
            index.insert({source, chunk});
    }
    const auto order = [](DrawChunk* a, DrawChunk* b) { return chunkOrdering(a, b); };
    // A list merge needs both lists sorted by the same order, so `chunks` must already be in
    // chunkOrdering() order.
    mNewChunks.sort(order);
    chunks.merge(mNewChunks, order);
}

}  // namespace vxRen
