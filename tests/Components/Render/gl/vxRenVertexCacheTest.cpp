/*
 * Feeds draw objects to the vertex cache and checks how update() batches them into chunks. Objects
 * are registered with a group through onDrawObjCreated after populate(); shading changes and
 * deletions are reported the same way, and the next update() rebuilds the chunks concerned. The
 * tests cover the limits that split a batch, the contents of a merged mesh, the grouping of chunks
 * by shading algorithm, and the iterator that walks visible groups. The walk alone needs a GL
 * context.
 */
#include "Components/Render/gl/vxRenVertexCache.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Image/alg/vxImagePacking.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/defn/vxRenMeshShortIndices.h"
#include "Components/Render/gl/vxRenCacheDrawIterator.h"
#include "Components/Render/gl/vxRenGLMachine.h"
#include "Components/Render/vxRenTestDrawObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vxRen;
using vxGeom::CompactMesh;
using vxTest::TestDrawObject;
using vxTest::TestShadingAlg;

/// n vertices along x; triangles (i, i+1, i+2) for the first `triangles`.
vx::Reference<CompactMesh> lineMesh(int n, int triangles = 0, int firstIndex = 0)
{
    std::vector<vxGeom::MeshVertex> vertices(n);
    std::vector<vxGeom::MeshUV> uvs(n);
    for (int i = 0; i < n; ++i) {
        vertices[i] = {float(i), 0.0f, 0.0f};
        // Neither range starts and ends at 0 and 1, and the two differ: four vertices give u from
        // 4 to 10 and v from 0 to 3. That makes the mapping onto the unit square visible in the
        // merge test.
        uvs[i] = {float(2 * i + 4), float(i)};
    }
    vx::Reference<CompactMesh> mesh(new CompactMesh(n, vertices.data(), nullptr, uvs.data(), nullptr));
    std::vector<int> indices;
    for (int t = 0; t < triangles; ++t)
        indices.insert(indices.end(), {firstIndex + t, firstIndex + t + 1, firstIndex + t + 2});
    // Without triangles the index list is empty, so the mesh keeps its vertices alone.
    if (triangles)
        mesh->copyTriangles(triangles, indices.data());
    return mesh;
}

/// A cache with one visible group, and objects it owns.
struct World {
    VertexCache cache{nullptr};
    SimpleCacheGroup* group = new SimpleCacheGroup;
    std::vector<std::unique_ptr<TestDrawObject>> objects;
    // The draw objects store bare mesh pointers; these references keep the meshes alive as long as
    // the World.
    std::vector<vx::Reference<CompactMesh>> meshes;

    World()
    {
        // Has to come before any object is added: an object reported before populate() is not
        // taken into the cache, as the first test shows.
        cache.populate();
        cache.newGroup(group);
    }
    TestDrawObject* add(ShadingAlg* alg, int vertices, bool tangents = false)
    {
        // Tangents and mesh are set before the object is reported. The cache looks at an object
        // again in update(), so a test may still change its texture, matrix or meshes between
        // add() and update().
        objects.push_back(std::make_unique<TestDrawObject>(alg));
        TestDrawObject* object = objects.back().get();
        object->mTangents = tangents;
        meshes.push_back(lineMesh(vertices, vertices >= 3 ? 1 : 0));
        object->mMeshes.push_back(meshes.back().get());
        cache.onDrawObjCreated(group, object);
        return object;
    }
    /// Each chunk's sources as indices of `objects`.
    std::vector<std::vector<int>> chunks()
    {
        // Keeps the order of the chunks and of the sources within each, so comparisons check the
        // order too. A source that is not in `objects` is left out.
        std::vector<std::vector<int>> out;
        for (DrawChunk* chunk : group->getChunkList()) {
            out.emplace_back();
            for (DrawObject* source : chunk->getSources()) {
                for (int i = 0; i < int(objects.size()); ++i)
                    if (objects[i].get() == source)
                        out.back().push_back(i);
            }
        }
        return out;
    }
};

using Chunks = std::vector<std::vector<int>>;

TEST(VertexCache, AdmitsOnlyShadeVisibleObjectsWithVerticesAfterPopulate)
{
    TestShadingAlg alg(1);
    VertexCache cache(nullptr);
    SimpleCacheGroup* group = new SimpleCacheGroup;
    cache.newGroup(group);
    vx::Reference<CompactMesh> mesh = lineMesh(3);
    TestDrawObject early(&alg);
    early.mMeshes.push_back(mesh.get());
    cache.onDrawObjCreated(group, &early);
    cache.populate();
    // The object reported too early leaves no work pending.
    EXPECT_EQ(cache.state(), VertexCache::kClean);

    TestDrawObject empty(&alg);
    vx::Reference<CompactMesh> none = lineMesh(0);
    empty.mMeshes.push_back(none.get());
    cache.onDrawObjCreated(group, &empty);
    TestDrawObject hidden(&alg);
    // Shares the mesh that would be accepted, so its visibility alone keeps it out.
    hidden.mMeshes.push_back(mesh.get());
    hidden.mVisible = false;
    cache.onDrawObjCreated(group, &hidden);
    cache.update();
    EXPECT_TRUE(group->getChunkList().empty());
    EXPECT_EQ(cache.chunkOf(&early), nullptr);
}

TEST(VertexCache, BatchesWithinTheVertexLimitAndTheFormat)
{
    TestShadingAlg alg(1);
    TestShadingAlg same(1);
    // A shared chunk may reach 65534 vertices: 30000 + 35534 fits exactly, while 65534 + 10 does
    // not. With 40000, 30000 and 10000, the second would make 70000 and starts a new chunk, where
    // the third still fits. In the first row the object without tangents comes out first although
    // it was added second, so chunks do not simply follow the order of creation.
    struct Case {
        std::vector<int> vertices;
        std::vector<bool> tangents;
        Chunks chunks;
    } cases[] = {
        // A change of format code flushes the batch.
        {{100, 100}, {true, false}, {{1}, {0}}}, {{40000, 30000, 10000}, {}, {{0}, {1, 2}}},
        {{65535, 10, 20}, {}, {{0}, {1, 2}}},    {{65534, 10}, {}, {{0}, {1}}},
        {{30000, 35534}, {}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        World world;
        // Neighbours get different but equivalent algorithms, so objects share a chunk by
        // equivalence and not by pointer. Objects past the end of the tangents list have none.
        for (int i = 0; i < int(c.vertices.size()); ++i)
            world.add(i % 2 ? &same : &alg, c.vertices[i], i < int(c.tangents.size()) && c.tangents[i]);
        world.cache.update();
        EXPECT_EQ(world.chunks(), c.chunks) << c.vertices[0];
    }
}

TEST(VertexCache, BatchesWithinTheTexelBudget)
{
    TestShadingAlg alg(1);
    // The large image has 1024 * 1024 = 1048576 texels and each small one 262144. The two small
    // ones fit together; adding one to the large image goes over the budget. Ten vertices per
    // object keep the vertex limit out of play.
    vxImage::ImageRGBA big, half1, half2;
    big.resize(1024, 1024);
    half1.resize(512, 512);
    half2.resize(512, 512);
    vxImage::Image* images[] = {&big, &half1, &half2};
    std::vector<std::unique_ptr<PerObjTexture>> textures;
    World world;
    // PerObjTexture is given the address of an image pointer, so the loop variable must be a
    // reference: the address then lies in `images` and not in a copy that ends with each pass.
    for (vxImage::Image*& image : images) {
        textures.push_back(std::make_unique<PerObjTexture>(&image, 1));
        TestDrawObject* object = world.add(&alg, 10);
        object->mTexture = textures.back().get();
    }
    world.cache.update();
    EXPECT_EQ(world.chunks(), (Chunks{{0}, {1, 2}}));
    DrawChunk* shared = world.cache.chunkOf(world.objects[1].get());
    ASSERT_NE(shared->atlas(), nullptr);
    EXPECT_EQ(shared->atlas()->numTiles(), 2);
}

TEST(VertexCache, ReshadingAndDeletingRebatch)
{
    TestShadingAlg alg(1);
    TestShadingAlg equivalent(1);
    TestShadingAlg other(2);
    World world;
    for (int i = 0; i < 3; ++i)
        world.add(&alg, 10);
    world.cache.update();
    ASSERT_EQ(world.chunks(), (Chunks{{0, 1, 2}}));

    // Equivalent: the chunk stays and takes the first source's algorithm.
    DrawChunk* chunk = world.cache.chunkOf(world.objects[0].get());
    world.objects[0]->mAlg = &equivalent;
    world.cache.onShadingAssignment(world.group, world.objects[0].get());
    world.cache.update();
    EXPECT_EQ(world.cache.chunkOf(world.objects[0].get()), chunk);
    EXPECT_EQ(chunk->shadingAlg(), &equivalent);

    // Not equivalent: the chunk goes and its sources are batched again.
    world.objects[1]->mAlg = &other;
    // Changing the field alone tells the cache nothing; the report marks the object for the next
    // update().
    world.cache.onShadingAssignment(world.group, world.objects[1].get());
    {
        vxTest::ChannelCapture capture(debugChannelCache());
        world.cache.update();
        // The one chunk of three is deleted and two take its place, one for each algorithm.
        EXPECT_NE(capture.text().find("(1 chunks deleted, 2 chunks total)"), std::string::npos) << capture.text();
    }
    EXPECT_EQ(world.chunks(), (Chunks{{0, 2}, {1}}));

    // The object stays in `objects`, so the index 2 still names the same source after the
    // deletion.
    world.cache.onDrawObjDeleted(world.group, world.objects[0].get());
    world.cache.update();
    EXPECT_EQ(world.chunks(), (Chunks{{2}, {1}}));
    EXPECT_EQ(world.cache.chunkOf(world.objects[0].get()), nullptr);
}

TEST(DrawChunk, MergesSourcesInWorldSpaceAndIndexesEach)
{
    TestShadingAlg alg(1);
    World world;
    TestDrawObject* first = world.add(&alg, 4);
    TestDrawObject* second = world.add(&alg, 5);
    second->mMatrix.translate(10.0, 0.0, 0.0);
    // Give the second two triangles, so its range is not the first's.
    vx::Reference<CompactMesh> two = lineMesh(5, 2);
    world.meshes.push_back(two);
    second->mMeshes = {two.get()};
    world.cache.update();
    DrawChunk* chunk = world.cache.chunkOf(second);
    ASSERT_FALSE(chunk->isSingleSource());
    const CompactMesh& merged = chunk->getChunkMesh();
    ASSERT_EQ(merged.getNumVertices(), 9);
    // The first source fills vertices 0 to 3, so vertex 4 is the second's first one, at x = 0
    // moved by 10.
    EXPECT_FLOAT_EQ(merged.getVertices()[4].mX, 10.0f);
    EXPECT_EQ(merged.getNumTriangles(), 3);
    // The first source has one triangle, so the second's begin at 1.
    EXPECT_EQ(chunk->getTriangleOffset(1), 1);

    MeshShortIndices* indices = chunk->getSubIndices(second);
    ASSERT_NE(indices, nullptr);
    std::vector<int> got(indices->mTriangles.data(), indices->mTriangles.data() + indices->mTriangles.size());
    // The second mesh's own indices 0 1 2 1 2 3, each raised by the first source's 4 vertices.
    EXPECT_EQ(got, (std::vector<int>{4, 5, 6, 5, 6, 7}));
    // A second request returns the same object, so the indices are built once per source.
    EXPECT_EQ(chunk->getSubIndices(second), indices);
    EXPECT_EQ(chunk->getSubIndices(first)->mTriangles.size(), 3);

    // Each source's uvs land on the unit square by its own range.
    chunk->addUVs();
    ASSERT_NE(merged.getUVs(), nullptr);
    EXPECT_FLOAT_EQ(merged.getUVs()[0].mU, 0.0f);
    EXPECT_FLOAT_EQ(merged.getUVs()[3].mU, 1.0f);
    EXPECT_FLOAT_EQ(merged.getUVs()[4].mV, 0.0f);
    EXPECT_FLOAT_EQ(merged.getUVs()[8].mV, 1.0f);
    // Vertex 6 is the second source's vertex 2: its u of 8 lies in a range from 4 to 12, and (8 -
    // 4) / 8 = 0.5.
    EXPECT_FLOAT_EQ(merged.getUVs()[6].mU, 0.5f);
}

TEST(VertexCache, PartitionGroupsEquivalentAlgorithms)
{
    TestShadingAlg a(1);
    TestShadingAlg aSame(1);
    TestShadingAlg b(2);
    World world;
    // Each object is over the limit for sharing, so there are three chunks under two keys. The
    // algorithm of order 2 is added first, yet order 1 has to come first in the partition, with
    // two chunks.
    world.add(&b, 70000);
    world.add(&a, 70000);
    world.add(&aSame, 70000, true);
    world.cache.update();
    ShadingPartition& partition = world.group->getShadingPartition();
    ASSERT_EQ(partition.size(), 2);
    EXPECT_EQ(static_cast<TestShadingAlg*>(partition.begin()->first)->mOrder, 1);
    EXPECT_EQ(partition.begin()->second.size(), 2);
}

using CacheWalk = vxTest::GLTest;

TEST_F(CacheWalk, SkipsHiddenGroupsAndFlipsTheFrontFaceForMirrors)
{
    TestShadingAlg alg(1);
    VertexCache cache(nullptr);
    cache.populate();
    vxLinear::ProjMatrixFlt mirror;
    // Negating x alone gives a negative determinant, which reverses the winding of the triangles.
    // The draw objects report no flip themselves, so the flip comes from the group's matrix.
    mirror.m[0][0] = -1.0f;
    SimpleCacheGroup* hidden = new SimpleCacheGroup(false);
    SimpleCacheGroup* empty = new SimpleCacheGroup;
    SimpleCacheGroup* mirrored = new SimpleCacheGroup(true, mirror);
    for (CacheGroup* group :
         {static_cast<CacheGroup*>(hidden), static_cast<CacheGroup*>(empty), static_cast<CacheGroup*>(mirrored)})
        cache.newGroup(group);
    GLMachine machine;
    {
        // No group has an object yet, so there is nothing to stop at, visible or not.
        CacheDrawIterator walk(cache.getGroups(), machine, true);
        EXPECT_FALSE(walk.valid());
    }
    vx::Reference<CompactMesh> mesh = lineMesh(3, 1);
    TestDrawObject inHidden(&alg), inMirrored(&alg);
    inHidden.mMeshes = {mesh.get()};
    inMirrored.mMeshes = {mesh.get()};
    cache.onDrawObjCreated(hidden, &inHidden);
    cache.onDrawObjCreated(mirrored, &inMirrored);
    cache.update();

    for (bool byChunks : {true, false}) {
        {
            CacheDrawIterator walk(cache.getGroups(), machine, byChunks);
            ASSERT_TRUE(walk.valid());
            EXPECT_EQ(walk.group(), mirrored);
            // The front face changes here and not when the iterator is built, and next() has to
            // undo it before moving on.
            walk.pushMatrix();
            EXPECT_TRUE(walk.frontFaceFlipped());
            EXPECT_EQ(vxTest::glInteger(GL_FRONT_FACE), GL_CW);
            walk.next();
            EXPECT_FALSE(walk.valid());
            EXPECT_EQ(vxTest::glInteger(GL_FRONT_FACE), GL_CCW);
        }
        // Asked again once the iterator is destroyed, so its destructor must not flip the face a
        // second time.
        EXPECT_EQ(vxTest::glInteger(GL_FRONT_FACE), GL_CCW);
    }
}

}  // namespace
