/*
 * Turns grid meshes of chosen sizes into GL buffers and checks index width, buffer lifetime and
 * the pixels drawn. A mesh and a list of attribute names go into getData, which returns a VBOData
 * record that the manager keeps for that mesh; DrawMesh fills and reads the same records. Buffers
 * are counted in the shared getVBOMgr(), so tests either compare with an earlier count or use a
 * manager of their own. Splits run in the shared idle task queue, which has to be run before the
 * pieces show up in getData.
 */
#include "Components/Render/gl/vxRenMeshVBOMgr.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Render/gl/vxRenDrawMesh.h"
#include "Components/Render/gl/vxRenMeshSplitTask.h"
#include "Components/Render/gl/vxRenVBO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vxRen;
using vxGeom::CompactMesh;
using vxGeom::PointMesh;

/// A width by height grid of vertices in the unit square, two triangles per
/// cell, with normals and uvs.
vx::Reference<CompactMesh> gridMesh(int width, int height)
{
    // Both sizes must be at least 2: a width or height of 1 would divide zero by zero in the
    // position. Vertices are stored row by row from y = 0, so vertex (x, y) has index y * width +
    // x, which the triangle loop relies on.
    std::vector<vxGeom::MeshVertex> vertices;
    std::vector<vxGeom::MeshNormal> normals;
    std::vector<vxGeom::MeshUV> uvs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            vertices.push_back({float(x) / (width - 1), float(y) / (height - 1), 0.0f});
            normals.push_back({0.0f, 0.0f, 1.0f});
            uvs.push_back({float(x), float(y)});
        }
    }
    vx::Reference<CompactMesh> mesh(
        new CompactMesh(width * height, vertices.data(), normals.data(), uvs.data(), nullptr));
    // Each cell is cut along the diagonal from v to v + width + 1, and both halves wind the same
    // way. With width 3, the cell at x = 1, y = 0 has v = 1 and gives 1, 2, 5 and 1, 5, 4.
    std::vector<int> triangles;
    for (int y = 0; y + 1 < height; ++y) {
        for (int x = 0; x + 1 < width; ++x) {
            const int v = y * width + x;
            triangles.insert(triangles.end(), {v, v + 1, v + width + 1, v, v + width + 1, v + width});
        }
    }
    // The count is in triangles, not indices. A grid has 2 * (width - 1) * (height - 1) of them,
    // stored cell by cell with the top right cell last.
    mesh->copyTriangles(static_cast<int>(triangles.size() / 3), triangles.data());
    return mesh;
}

// Numbers the shader locations by position in the list, so {"uvs", "vertices"} puts uvs at 0 and
// vertices at 1. A program used with the list must bind its inputs in the same order.
vx::list<MeshAttribute> attributes(std::initializer_list<const char*> names)
{
    vx::list<MeshAttribute> list;
    int location = 0;
    for (const char* name : names)
        list.push_back(MeshAttribute(name, location++, 0));
    return list;
}

void runIdleTasks()
{
    // One run() may do only part of a task, so it is repeated until the queue is empty. The guard
    // ends the loop after a million rounds, so a task that never finishes makes a test fail
    // instead of hang.
    for (int guard = 0; vxUtil::getIdleTasks().haveTasks() && guard < 1000000; ++guard)
        vxUtil::getIdleTasks().run();
}

class VBOs : public vxTest::GLTest {
protected:
    void SetUp() override
    {
        vxTest::GLTest::SetUp();
        // The buffer manager outlives a single test, so the limits are set just once. They must be
        // there before a test uploads, because a manager without limits refuses every allocation
        // asked of it in LimitsRefuseBeforeTheyAllocate.
        if (!getVBOMgr().limitsSet())
            getVBOMgr().setLimits(drawSystemVBOLimits());
    }
};

TEST_F(VBOs, LimitsRefuseBeforeTheyAllocate)
{
    // A manager of its own starts at zero buffers, so the counts below are absolute and do not
    // depend on what other tests left in the shared one.
    VBOMgr manager;
    EXPECT_EQ(manager.allocateVBO(4, nullptr, VBO::kVertexAttributes, "unset"), nullptr);

    manager.setLimits(drawSystemVBOLimits());
    // The size limit is inclusive: 23068672 bytes are accepted and one byte more is refused. The
    // refusal must leave no trace, so the count and the total still describe the first buffer
    // alone.
    VBO* largest = manager.allocateVBO(23068672, nullptr, VBO::kVertexAttributes, "largest");
    ASSERT_NE(largest, nullptr);
    EXPECT_TRUE(glIsBuffer(largest->glName()));
    EXPECT_EQ(manager.allocateVBO(23068673, nullptr, VBO::kVertexAttributes, "too large"), nullptr);
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(manager.totalBytes(), 23068672);

    // A total near the 32-bit limit must refuse, not wrap.
    VBOSysLimits tight = drawSystemVBOLimits();
    // New limits apply to a manager that already holds a buffer, and the bytes in use still count.
    // That leaves room for exactly 8: the first request uses them up, and after it a single byte
    // is too much.
    tight.maxTotalBytes = 23068672 + 8;
    manager.setLimits(tight);
    EXPECT_NE(manager.allocateVBO(8, nullptr, VBO::kIndices, "fits"), nullptr);
    EXPECT_EQ(manager.allocateVBO(1, nullptr, VBO::kIndices, "over"), nullptr);

    // The GL name is read before the release, since largest must not be used afterwards. What
    // remains is the 8-byte index buffer, hence a count of 1 and a total of 8.
    const unsigned int name = largest->glName();
    manager.releaseVBO(largest);
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(manager.totalBytes(), 8);
}

TEST_F(VBOs, ShortIndicesFollowTheVertexCount)
{
    MeshVBOMgr manager(MeshVBOSwitches{});
    // 2 by 32767 vertices is 65,534; one more row of 2 would exceed it.
    vx::Reference<CompactMesh> fits = gridMesh(2, 32767);
    // This is the smallest count past the limit: 65,534 vertices still get 16-bit indices, 65,535
    // do not.
    vx::Reference<CompactMesh> tooMany = gridMesh(5, 13107);  // 65,535 vertices
    const vx::list<MeshAttribute> list = attributes({"vertices"});

    VBOData* data = manager.getData(*fits, list, kVBOUseBuffers, "test");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->mShortTriangles);
    // The last index of this grid is 65532: the last cell starts at v = 65530 and ends with v +
    // width. It lies above the signed 16-bit range, so narrowing it through a signed type would
    // show here as a mismatch.
    EXPECT_EQ(data->mShortTriangles[3 * fits->getNumTriangles() - 1],
              fits->getTrianglesRaw()[3 * fits->getNumTriangles() - 1]);
    EXPECT_NE(data->buffer("vertices"), nullptr);

    data = manager.getData(*tooMany, list, kVBOUseBuffers, "test");
    // One vertex too many for 16 bits does not by itself cause a split when 32-bit indices are
    // available. The mesh stays in one piece, with no short form and no idle task queued.
    EXPECT_FALSE(data->mShortTriangles || data->mShortIndices);
    EXPECT_EQ(data->mNext, nullptr);
    EXPECT_FALSE(vxUtil::getIdleTasks().haveTasks());

    // With strips the 16-bit form keeps strips and moves three-index runs to
    // the triangle list.
    vx::Reference<CompactMesh> stripped = gridMesh(2, 32767);
    // Seven points in two strips: 0, 1, 2, 3 is a real strip of four, and 65531, 65532, 65533 is a
    // run of three that makes a single triangle. The high values also check the top of the 16-bit
    // range.
    stripped->resizeTriStripArrays(7, 2);
    const int points[] = {0, 1, 2, 3, 65531, 65532, 65533};
    for (int i = 0; i < 7; ++i)
        stripped->getTriStripPoints()[i] = points[i];
    stripped->getTriStripLengths()[0] = 4;
    stripped->getTriStripLengths()[1] = 3;
    data = manager.getData(*stripped, list, kVBOUseBuffers, "test");
    ASSERT_TRUE(data->mShortIndices);
    // Only the strip of four stays a strip. The run of three is now the whole triangle list, so
    // its entry 2 is the last point, 65533.
    EXPECT_EQ(data->mShortIndices->mStrips.getNumPoints(), 4);
    EXPECT_EQ(data->mShortIndices->mTriangles.size(), 3);
    EXPECT_EQ(data->mShortIndices->mTriangles[2], 65533);

    // Asking again builds nothing twice.
    const int buffers = getVBOMgr().count();
    // The same mesh, attributes and flags must give back the same record, and the shared buffer
    // count must not grow.
    EXPECT_EQ(manager.getData(*stripped, list, kVBOUseBuffers, "test"), data);
    EXPECT_EQ(getVBOMgr().count(), buffers);
}

TEST_F(VBOs, Without32BitIndicesEveryMeshDrawsFrom16BitOnes)
{
    MeshVBOSwitches switches;
    // With 32-bit indices off, 16-bit ones are the only way to draw. The two switches below are
    // turned off as well to show that they are overruled.
    switches.uintIndices = false;
    switches.split = false;
    switches.shortIndexing = false;
    MeshVBOMgr manager(switches);
    const vx::list<MeshAttribute> list = attributes({"vertices"});

    // The switches and flags that would keep 32-bit indices give way.
    vx::Reference<CompactMesh> small = gridMesh(4, 4);
    // Sixteen vertices fit easily, so short triangles are built although both the switch and the
    // flag ask for none.
    VBOData* data = manager.getData(*small, list, kVBOUseBuffers | kVBONoShortIndices, "test");
    EXPECT_TRUE(data->mShortTriangles);

    // Too few elements to split by size, too many vertices for 16 bits: split
    // anyway, and draw nothing from 32-bit indices while the split runs.
    vx::Reference<CompactMesh> tooMany = gridMesh(5, 13107);
    data = manager.getData(*tooMany, list, kVBOUseBuffers | kVBONoSplit, "test");
    // The first call only queues the split. The record it returns is still the whole mesh and has
    // no 16-bit form yet.
    EXPECT_FALSE(data->mShortTriangles || data->mShortIndices);
    ASSERT_TRUE(vxUtil::getIdleTasks().haveTasks());
    {
        // Drawing between the request and the end of the split must be harmless: the check is that
        // GL reports no error, not that anything appears.
        DrawMesh draw(*tooMany, 1.0f, manager);
        draw.allFilledSmooth(list);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    runIdleTasks();
    // The record has to be fetched again, because the pieces are handed out by getData once the
    // queue has run. They form a chain through mNext.
    data = manager.getData(*tooMany, list, kVBOUseBuffers | kVBONoSplit, "test");
    ASSERT_NE(data->mNext, nullptr);
    int triangles = 0;
    for (; data; data = data->mNext) {
        EXPECT_TRUE(data->mShortTriangles || data->mShortIndices);
        triangles += data->mMesh->getNumTriangles();
    }
    // The sum must be the 2 * 4 * 13106 = 104848 triangles of the grid, so the split neither loses
    // a triangle nor puts one into two pieces.
    EXPECT_EQ(triangles, tooMany->getNumTriangles());
}

TEST_F(VBOs, WithoutUseBuffersNothingIsUploaded)
{
    MeshVBOMgr manager(MeshVBOSwitches{});
    vx::Reference<CompactMesh> mesh = gridMesh(3, 3);
    // With no flags the caller still gets a record, but it holds neither buffers nor a 16-bit copy
    // of the triangles.
    VBOData* data = manager.getData(*mesh, attributes({"vertices"}), 0, "test");
    EXPECT_TRUE(data->mBuffers.empty());
    EXPECT_FALSE(data->mShortTriangles);
}

TEST_F(VBOs, ModificationsDropOnlyWhatTheyName)
{
    MeshVBOMgr manager(MeshVBOSwitches{});
    vx::Reference<CompactMesh> mesh = gridMesh(3, 3);
    const vx::list<MeshAttribute> list = attributes({"vertices", "normals", "uvs"});
    VBOData* data = manager.getData(*mesh, list, kVBOUseBuffers, "test");
    ASSERT_EQ(data->mBuffers.size(), 3);

    // The mesh passes the change on to the manager, so the test never calls the manager itself.
    // The record survives a change of attributes, which is why data can still be read after
    // modified().
    vxGeom::MeshModification uvs(mesh.get(), vxGeom::MeshModification::Other);
    uvs.uvsModified();
    mesh->modified(uvs);
    EXPECT_EQ(data->buffer("uvs"), nullptr);
    EXPECT_NE(data->buffer("vertices"), nullptr);
    EXPECT_NE(data->buffer("normals"), nullptr);

    // Uploads the missing uvs again, so the next step starts from three buffers and shows that one
    // modification can name two attributes and spare the third.
    data = manager.getData(*mesh, list, kVBOUseBuffers, "test");
    vxGeom::MeshModification two(mesh.get(), vxGeom::MeshModification::Other);
    two.vertexAttribsModified(PointMesh::VerticesName);
    two.normalsModified();
    mesh->modified(two);
    EXPECT_EQ(data->buffer("vertices"), nullptr);
    EXPECT_EQ(data->buffer("normals"), nullptr);
    EXPECT_NE(data->buffer("uvs"), nullptr);

    manager.getData(*mesh, list, kVBOUseBuffers, "test");
    // A change of topology removes the whole record and not just some buffers, so data must not be
    // used after this point.
    vxGeom::MeshModification topology(mesh.get(), vxGeom::MeshModification::TopologyModified);
    mesh->modified(topology);
    EXPECT_EQ(manager.find(mesh.get()), nullptr);
}

TEST_F(VBOs, GivenUpBuffersAreDeletedOnTheGLSide)
{
    MeshVBOMgr manager(MeshVBOSwitches{});
    const vx::list<MeshAttribute> list = attributes({"vertices", "normals"});
    // The shared manager may already hold buffers from elsewhere, so the final check is against
    // these starting values and not against zero.
    const int countBefore = getVBOMgr().count();
    const std::int64_t bytesBefore = getVBOMgr().totalBytes();
    std::vector<unsigned int> names;
    {
        vx::Reference<CompactMesh> mesh = gridMesh(4, 4);
        VBOData* data = manager.getData(*mesh, list, kVBOUseBuffers, "test");
        // The GL names are copied out because the record goes away with the mesh at the end of
        // this scope, while the names are needed later to ask GL about them.
        for (const auto& entry : data->mBuffers)
            names.push_back(entry.second.vbo->glName());
        ASSERT_EQ(names.size(), 2u);
    }
    // The next draw deletes what the dead mesh gave up.
    vx::Reference<CompactMesh> other = gridMesh(2, 2);
    // Without kVBOUseBuffers this call uploads nothing of its own, so count and bytes must come
    // back exactly to where they began.
    manager.getData(*other, list, 0, "test");
    for (unsigned int name : names)
        EXPECT_FALSE(glIsBuffer(name)) << name;
    EXPECT_EQ(getVBOMgr().count(), countBefore);
    EXPECT_EQ(getVBOMgr().totalBytes(), bytesBefore);
}

TEST_F(VBOs, SingleCopyFreesTheMeshArray)
{
    MeshVBOMgr manager(MeshVBOSwitches{});
    vx::Reference<CompactMesh> mesh = gridMesh(3, 3);
    VBOData* data = manager.getData(*mesh, attributes({"normals"}), kVBOUseBuffers | kVBOSingleCopy, "test");
    ASSERT_NE(data->buffer("normals"), nullptr);
    // The buffer is now the only copy of the normals: the entry is marked as such and the mesh's
    // own array is left with no elements.
    EXPECT_TRUE(data->mBuffers.find("normals")->second.singleCopy);
    EXPECT_EQ(mesh->getAttributes(PointMesh::NormalsName)->getNumElements(), 0);
}

TEST_F(VBOs, LargeMeshesAreSplitInIdleTime)
{
    MeshVBOMgr manager(MeshVBOSwitches{});
    vx::Reference<CompactMesh> mesh = gridMesh(256, 256);  // 65,536 vertices
    const vx::list<MeshAttribute> list = attributes({"vertices"});
    // While the split is pending the manager returns its record for the whole mesh and uploads
    // nothing into it, although buffers were asked for.
    VBOData* data = manager.getData(*mesh, list, kVBOUseBuffers, "test");
    EXPECT_EQ(data, &manager.find(mesh.get())->mData);
    EXPECT_TRUE(data->mBuffers.empty());
    EXPECT_TRUE(vxUtil::getIdleTasks().haveTasks());

    runIdleTasks();
    data = manager.getData(*mesh, list, kVBOUseBuffers, "test");
    int triangles = 0;
    int pieces = 0;
    // The pieces are separate sub-meshes, each small enough for 16-bit indices and each with its
    // own vertex buffer. As none may exceed 65,534 vertices, a mesh of this size needs at least
    // two.
    for (VBOData* d = data; d; d = d->mNext, ++pieces) {
        EXPECT_TRUE(d->mSubMesh);
        EXPECT_LE(d->mMesh->getNumVertices(), 65534);
        EXPECT_NE(d->buffer("vertices"), nullptr);
        EXPECT_TRUE(d->mShortIndices || d->mShortTriangles);
        triangles += d->mMesh->getNumTriangles();
    }
    EXPECT_GE(pieces, 2);
    // Expected are 2 * 255 * 255 = 130050 triangles over all the pieces.
    EXPECT_EQ(triangles, mesh->getNumTriangles());

    // Never-split and a mesh changed after its split go back to whole data.
    vxGeom::MeshModification change(mesh.get(), vxGeom::MeshModification::Other);
    // On an unsplit mesh a change of uvs drops only the uv buffer. Here the pieces hold copies
    // made by the split, so the entire record goes, even though uvs were not among the requested
    // attributes.
    change.uvsModified();
    mesh->modified(change);
    EXPECT_EQ(manager.find(mesh.get()), nullptr);
    // With kVBONoSplit the mesh is uploaded whole in this same call, without waiting for idle
    // time.
    data = manager.getData(*mesh, list, kVBOUseBuffers | kVBONoSplit, "test");
    EXPECT_FALSE(data->mSubMesh);
    EXPECT_NE(data->buffer("vertices"), nullptr);
}

TEST_F(VBOs, DyingMeshCancelsItsSplit)
{
    MeshVBOMgr manager(MeshVBOSwitches{});
    {
        vx::Reference<CompactMesh> mesh = gridMesh(256, 256);
        manager.getData(*mesh, attributes({"vertices"}), kVBOUseBuffers, "test");
        // One step is not enough to finish the split, as the check after it confirms, so the mesh
        // dies while a task is still working on it. The end of the scope must take that task out
        // of the queue.
        vxUtil::getIdleTasks().run();
        EXPECT_TRUE(vxUtil::getIdleTasks().haveTasks());
    }
    EXPECT_FALSE(vxUtil::getIdleTasks().haveTasks());
}

TEST(MeshVBOSwitches, SetMeansSetWhateverTheValue)
{
    const char* names[] = {"KORVA_VBO_DISABLE_SPLIT",      "KORVA_VBO_DISABLE_SHORT_INDEXING",
                           "KORVA_VBO_DISABLE_TRI_STRIPS", "KORVA_VBO_DISABLE_LINE_STRIPS",
                           "KORVA_VBO_REMAP_TRI_STRIPS",   "KORVA_VBO_SEQ_INDICES"};
    // Clears whatever the calling shell has set, so that the first reading shows the built-in
    // defaults.
    for (const char* name : names)
        unsetenv(name);
    MeshVBOSwitches defaults = MeshVBOSwitches::fromEnvironment();
    EXPECT_TRUE(defaults.split && defaults.shortIndexing && defaults.triStrips && defaults.lineStrips);
    EXPECT_FALSE(defaults.remapTriStrips || defaults.sequentialIndices);

    // The value "0" is chosen because it looks like "off": the presence of the variable decides,
    // not its content. The four DISABLE names turn a default off, the other two turn one on.
    for (const char* name : names)
        setenv(name, "0", 1);
    MeshVBOSwitches set = MeshVBOSwitches::fromEnvironment();
    EXPECT_FALSE(set.split || set.shortIndexing || set.triStrips || set.lineStrips);
    EXPECT_TRUE(set.remapTriStrips && set.sequentialIndices);
    // The environment belongs to the whole process, so the variables are removed again for tests
    // that run later.
    for (const char* name : names)
        unsetenv(name);

    // Sequential indices need the remap.
    vx::Reference<CompactMesh> mesh = gridMesh(2, 2);
    // Asking for sequential indices in the last argument has no effect until the third argument,
    // the remap, is true too.
    EXPECT_FALSE(MeshSplitTask(*mesh, true, false, true).sequential());
    EXPECT_TRUE(MeshSplitTask(*mesh, true, true, true).sequential());
}

TEST_F(VBOs, AttributesPointAtTheirBufferOrAtClientMemory)
{
    MeshVBOMgr manager(MeshVBOSwitches{});
    vx::Reference<CompactMesh> mesh = gridMesh(3, 3);
    // Only the positions go into a buffer.
    VBOData* data = manager.getData(*mesh, attributes({"vertices"}), kVBOUseBuffers, "test");
    const unsigned int vertexBuffer = data->buffer("vertices")->glName();
    struct Case {
        const char* name;
        bool useBuffers;
        unsigned int buffer;  // 0: client memory
        int components;
    };
    // The second case has a buffer but is told not to use it, and the third may use buffers but
    // has none for uvs. Both must fall back to the mesh's own array.
    const Case cases[] = {
        {"vertices", true, vertexBuffer, 3},
        {"vertices", false, 0, 3},
        {"uvs", true, 0, 2},
    };
    const int location = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.useBuffers ? " from buffers" : " from memory"));
        data->mUseBuffers = c.useBuffers;
        data->bindAttributes(location, c.name);
        // The starting values differ from the expected ones, so a query that writes nothing cannot
        // pass as a match.
        GLint binding = -1, enabled = 0, size = 0, arrayBuffer = -1;
        void* pointer = nullptr;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &binding);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        EXPECT_EQ(binding, GLint(c.buffer));
        // With a buffer bound, GL treats the pointer as an offset, so null means the start of the
        // buffer. Otherwise it must be the address of the mesh's array.
        EXPECT_EQ(pointer, c.buffer ? nullptr : mesh->getAttributes(c.name)->getData());
        EXPECT_EQ(size, c.components);
        EXPECT_TRUE(enabled);
        // bindAttributes must not leave its buffer bound, or later client-memory pointers would be
        // read as offsets into it.
        EXPECT_EQ(arrayBuffer, 0);
        glDisableVertexAttribArray(location);
    }

    // An array the mesh lacks leaves the input alone.
    data->bindAttributes(location, "colors");
    // Every case above ended by disabling this location, so it stays disabled only if the call for
    // the missing array did nothing.
    GLint enabled = 1;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_FALSE(enabled);

    // bindArrays binds each attribute at its location; unbindArrays undoes it.
    const vx::list<MeshAttribute> list = attributes({"uvs", "vertices"});
    // Here the locations come from the list, so vertices, second in it, must show up at location 1
    // with the buffer made earlier.
    data->bindArrays(list, true);
    GLint binding = -1;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &binding);
    EXPECT_EQ(binding, GLint(vertexBuffer));
    data->unbindArrays(list);
    for (int l : {0, 1}) {
        glGetVertexAttribiv(l, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_FALSE(enabled) << l;
    }
    EXPECT_TRUE(data->mUseBuffers);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

/// A 16 by 16 colour target, bound while it lives.
struct Target {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    Target()
    {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        // Four bits per channel hold 0 and 255 exactly, so the tests can compare these colours
        // without a tolerance.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 16, 16);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glViewport(0, 0, 16, 16);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~Target()
    {
        // The default framebuffer is bound again first, so that drawing after this object's life
        // does not depend on a deleted one.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
    }
};

/// A program that draws the unit square's positions over the whole target
/// in green, current while it lives.
struct GreenProgram {
    GLuint program = glCreateProgram();
    GreenProgram()
    {
        // GL joins the two strings into one source, which puts the define ahead of the shader
        // text. The shader maps the unit square to clip space: 0 becomes -1 and 1 becomes 1.
        const char* vs[] = {"#define VX_GLAPI_ES\n",
                            "attribute vec3 vertices;\n"
                            "void main() { gl_Position = vec4(vertices.xy * 2.0 - 1.0, 0.0, 1.0); }\n"};
        const char* fs[] = {"#define VX_GLAPI_ES\n", "precision mediump float;\n"
                                                     "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"};
        for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 2, source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // An attached shader is only marked for deletion here and goes away together with the
            // program.
            glDeleteShader(shader);
        }
        // A location binding takes effect at the next link, so it must come before glLinkProgram.
        // Location 0 matches what attributes() gives a list that holds only "vertices".
        glBindAttribLocation(program, 0, "vertices");
        glLinkProgram(program);
        glUseProgram(program);
    }
    ~GreenProgram()
    {
        glUseProgram(0);
        glDeleteProgram(program);
    }
};

TEST_F(VBOs, DrawMeshFillsTheMeshFromBuffers)
{
    GreenProgram green;
    Target target;
    MeshVBOMgr manager(MeshVBOSwitches{});
    vx::Reference<CompactMesh> mesh = gridMesh(3, 3);
    // Leave the top right cell out: its pixels must stay black.
    mesh->resizeTriangleArray(6);
    DrawMesh draw(*mesh, 1.0f, manager);
    draw.allFilledSmooth(attributes({"vertices"}));
    EXPECT_EQ(draw.getTrianglesDrawn(), 6);
    // Six triangles with three corners and one attribute make 18 vectors.
    EXPECT_EQ(draw.getVectorsDrawn(), 18);
    // The test never called getData, so this buffer shows that the draw itself asked the manager
    // for it.
    EXPECT_NE(manager.find(mesh.get())->mData.buffer("vertices"), nullptr);
    EXPECT_EQ(vxTest::glPixel(3, 3), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(vxTest::glPixel(12, 4), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(vxTest::glPixel(12, 12), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VBOs, SequentialRunsDrawFromTheirOwnVertices)
{
    // As a remap without sharing leaves a sub-mesh: each strip a run of
    // consecutive vertices. The single triangle moves to the 16-bit triangle
    // list, which must not shift the range of the strip after it.
    const vxGeom::MeshVertex vertices[] = {{0, 0, 0},   {0.5f, 0, 0}, {0, 1, 0},   {0.5f, 0, 0},
                                           {1.0f, 0, 0}, {0.5f, 1, 0}, {1.0f, 1, 0}};
    vx::Reference<CompactMesh> mesh(new CompactMesh(7, vertices, nullptr, nullptr, nullptr));
    // The triangle list describes the same surface as the strips below: one triangle on the left,
    // then a quad over the right half from vertices 3 to 6.
    const int triangles[] = {0, 1, 2, 3, 4, 5, 5, 4, 6};
    mesh->copyTriangles(3, triangles);
    mesh->resizeTriStripArrays(7, 2);
    for (int i = 0; i < 7; ++i)
        mesh->getTriStripPoints()[i] = i;
    mesh->getTriStripLengths()[0] = 3;
    mesh->getTriStripLengths()[1] = 4;

    MeshVBOMgr manager(MeshVBOSwitches{});
    const vx::list<MeshAttribute> list = attributes({"vertices"});
    VBOData* data = manager.getData(*mesh, list, kVBOUseBuffers, "test");
    ASSERT_TRUE(data->mShortIndices);
    // Set by hand, since no split has run to set it. It must come after getData has made the
    // record and before the draw, which finds the same record through the same manager.
    data->mSequential = true;

    GreenProgram green;
    Target target;
    DrawMesh(*mesh, 1.0f, manager).allFilledSmooth(list);
    EXPECT_EQ(vxTest::glPixel(2, 4), (std::vector<int>{0, 255, 0, 255}));
    // This pixel lies in the quad. If the strip started at vertex 0 instead of 3, it would cover
    // only the left half and the pixel would stay black.
    EXPECT_EQ(vxTest::glPixel(12, 8), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
