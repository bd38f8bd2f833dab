// Drawing a mesh of about a million triangles through the shaded draw (vertex
// cache, shading pass, vertex-buffer manager, 16-bit sub-meshes) beside a
// plain GLES2 loop that draws the same vertex buffers and index runs with the
// same program, its indices in element buffers uploaded once as a user's
// loop keeps them, and uploading the mesh's arrays through the vertex-buffer
// manager beside raw glBufferData. Both sides run on one EGL surfaceless context
// into the same 256 x 256 framebuffer and end each iteration with glFinish,
// so the time includes the GPU's work. After the run a table gives ours over
// theirs, from the medians.

#include "Components/Render/gl/vxRenShadedDraw.h"
#include "Components/Base/Utility/vxUtilIdleTask.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Render/defn/vxRenDrawObject.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenMeshVBOMgr.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Components/Render/gl/vxRenVBO.h"
#include "Components/Render/gl/vxRenVertexCache.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 708 × 708 is 501,264 vertices, more than the 65,536 a 16-bit index can tell apart, so the mesh
// cannot be drawn with short indices in one piece: it takes at least 8 sub-meshes.
constexpr int kSide = 708;  // 708 x 708 vertices: 999,698 triangles

// Builds the grid row by row, vertex y × kSide + x, straight in clip coordinates: x and y run from
// −1 to 1 and the height stays within ±0.1, so it fills the viewport without a matrix. The normals
// all point along z rather than following the waves; they are there to be fetched and uploaded,
// and give every vertex the shade 1.
vx::Reference<vxGeom::CompactMesh> wavyGrid()
{
    std::vector<vxGeom::MeshVertex> vertices;
    std::vector<vxGeom::MeshNormal> normals;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The product is a float before the division, so nothing is cut to an integer: x = 0
            // gives −1 and x = 707 gives 1.
            const float u = 2.0f * x / (kSide - 1) - 1.0f, v = 2.0f * y / (kSide - 1) - 1.0f;
            vertices.push_back({u, v, 0.1f * std::sin(7.0f * u) * std::cos(5.0f * v)});
            normals.push_back({0.0f, 0.0f, 1.0f});
        }
    }
    vx::Reference<vxGeom::CompactMesh> mesh(
        new vxGeom::CompactMesh(kSide * kSide, vertices.data(), normals.data(), nullptr, nullptr));
    std::vector<int> triangles;
    for (int y = 0; y + 1 < kSide; ++y) {
        for (int x = 0; x + 1 < kSide; ++x) {
            const int i = y * kSide + x;
            // Two triangles share the cell's diagonal from i to i + kSide + 1. The first cell
            // gives 0, 1, 709 and 0, 709, 708, both counterclockwise in x and y.
            triangles.insert(triangles.end(), {i, i + 1, i + kSide + 1, i, i + kSide + 1, i + kSide});
        }
    }
    // The count is in triangles, not indices: 2,999,094 indices make 999,698.
    mesh->copyTriangles(int(triangles.size() / 3), triangles.data());
    return mesh;
}

// The position goes through unchanged and no uniform is read, so neither side has to set anything
// beyond the program and its two attributes.
const char* const kVertex = "#define VX_GLAPI_ES\n"
                            "attribute vec3 vertices;\n"
                            "attribute vec3 normals;\n"
                            "varying float shade;\n"
                            "void main() { shade = max(normals.z, 0.0); gl_Position = vec4(vertices, 1.0); }\n";
const char* const kFragment = "#define VX_GLAPI_ES\n"
                              "precision mediump float;\n"
                              "varying float shade;\n"
                              "void main() { gl_FragColor = vec4(vec3(shade), 1.0); }\n";

// Links the one program both sides draw with, at the first call, which needs a current GL context;
// later calls return the same name.
GLuint program()
{
    static const GLuint id = [] {
        GLuint p = glCreateProgram();
        for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, kVertex}, std::pair{GL_FRAGMENT_SHADER, kFragment}}) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(p, shader);
            // The shader is only marked for deletion here: GL keeps it for as long as it stays
            // attached to the program.
            glDeleteShader(shader);
        }
        // Attribute locations take effect at the next link, so they are bound before
        // glLinkProgram. Pass::getAttributes and the loop in drawTheirs both count on vertices at
        // 0 and normals at 1.
        glBindAttribLocation(p, 0, "vertices");
        glBindAttribLocation(p, 1, "normals");
        glLinkProgram(p);
        return p;
    }();
    return id;
}

// The shading pass for our side: it switches the shared program on and off. The hooks for chunks
// and objects stay empty, as the program has no uniforms to fill.
class Pass : public vxRen::ShadingPass {
public:
    void enable() override { glUseProgram(program()); }
    void disable() override { glUseProgram(0); }
    void preChunk(vxRen::DrawChunk&) override {}
    void preObject(vxRen::DrawChunk*, vxRen::DrawObject*, int) override {}
    void getAttributes(vxRen::DeviceContext&, vx::list<vxRen::MeshAttribute>& attributes) override
    {
        attributes.push_back(vxRen::MeshAttribute("vertices", 0, 0));
        attributes.push_back(vxRen::MeshAttribute("normals", 1, 0));
    }
};

// A shading algorithm of exactly one pass. After reset, morePasses answers true until nextPass is
// called, then false; without a new reset a second draw would find no pass left.
class Alg : public vxRen::ShadingAlg {
public:
    // Any two algorithms count as the same, and the ordering below agrees with that by putting
    // neither first.
    bool equivalent(const ShadingAlg&) const override { return true; }
    bool operator<(const ShadingAlg&) const override { return false; }
    bool multipass() override { return false; }
    bool morePasses() override { return !mDone; }
    void nextPass() override { mDone = true; }
    vxRen::ShadingPass* getPass() override { return &mPass; }
    void reset(vxRen::ShadedDrawContext*) override { mDone = false; }
    bool hasTransparency() override { return false; }
    bool hasPerObjectShading() override { return false; }
    bool hasShaderGlow() override { return false; }
    bool isHiddenGlowSource() override { return false; }

private:
    Pass mPass;
    bool mDone = false;
};

// Presents the grid to the vertex cache as one opaque mesh object. It holds references to its
// algorithm and mesh, so both must outlive it.
class Object : public vxRen::DrawObject {
public:
    Object(Alg& alg, const vxGeom::CompactMesh& mesh) : vxRen::DrawObject(nullptr), mAlg(alg), mMesh(mesh) {}
    const char* getName() const override { return "grid"; }
    vxRen::ShadingAlg* shadingAlg() override { return &mAlg; }
    void getMeshes(vx::vector<const vxGeom::CompactMesh*>& meshes) const override { meshes.push_back(&mMesh); }
    void getBBox(float box[6]) override { std::fill(box, box + 6, 0.0f); }
    vxLinear::Point getBBoxCenter() const override { return {}; }
    bool isFlipped() override { return false; }
    bool isOpposite() override { return false; }
    bool isToggleShadeVisible() override { return true; }
    bool isDiagnosticShadeVisible() override { return false; }
    bool isWireframeVisible() override { return false; }
    bool isActive() override { return false; }
    bool isMesh() const override { return true; }
    bool isOpaque() override { return true; }
    bool isShadowCasting() override { return true; }
    vxRen::PerObjTexture* getPerObjTexture() override { return nullptr; }
    // The matrices stay as constructed; the program reads none, so they cannot move the grid.
    const vxLinear::AffineMatrixFlt& getModelToWorldMatrix() override { return mFlt; }
    const vxLinear::AffineMatrix& getModelToWorldMatrixA() override { return mMatrix; }
    double getModelToWorldDet() override { return 1.0; }
    bool canPrepareUVs() override { return false; }
    bool canPrepareChordalUVs() override { return false; }
    bool canPrepareUVTangents() override { return false; }
    bool prepareUVs() override { return false; }
    void prepareChordalUVs() override {}
    void prepareUVTangents() override {}
    void prepareDisplacementAttribs() override {}
    void prepare1DArrayAttribs() override {}
    void invalidate() override {}

private:
    Alg& mAlg;
    const vxGeom::CompactMesh& mMesh;
    vxLinear::AffineMatrix mMatrix;
    vxLinear::AffineMatrixFlt mFlt;
};

class Draw : public vxRen::ShadedDraw {
public:
    // The object's own algorithm serves as its key and is handed back as it is, so the draw runs
    // Alg's single pass.
    vxRen::ShadingAlg* getShadingAlg(vxRen::ShadingAlg* key) override { return key; }
    void resetDrawContext(vxRen::ShadedDrawContext*, vxRen::DrawObject*) override {}
    void preAlg(vxRen::ShadingAlg&) override {}
    void postAlg(vxRen::ShadingAlg&) override {}
};

/// One world drawn both ways, built once with its split settled.
struct Scene {
    // Members are built in the order they are declared: object refers to alg and to the mesh, so
    // it has to come after both.
    vx::Reference<vxGeom::CompactMesh> mesh = wavyGrid();
    vxRen::DeviceContext device;
    vxRen::ShadedDrawContext context;
    Draw draw;
    vxRen::VertexCache cache{nullptr};
    Alg alg;
    Object object{alg, *mesh};
    GLuint framebuffer = 0, colour = 0;

    // Needs a current GL context. The framebuffer and viewport set here stay in force, and
    // drawTheirs relies on them, as it sets neither itself.
    Scene()
    {
        vxGL::initializeExtensions();
        vxRen::getVBOMgr().setLimits(vxRen::drawSystemVBOLimits());
        device.initialize();
        context.setDeviceContext(&device);
        draw.setDrawContext(&context);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        // Colour is the only attachment. With no depth buffer the depth test rejects nothing, on
        // either side.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 256, 256);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glViewport(0, 0, 256, 256);
        cache.populate();
        // The group has to exist before the object is added, since the next line takes the front
        // of the group list.
        cache.newGroup(new vxRen::SimpleCacheGroup);
        cache.onDrawObjCreated(cache.getGroups().front(), &object);
        cache.update();
        // The first draw starts the split; later draws use the sub-meshes.
        drawOurs();
        // Runs the idle tasks until none is left, so the split is finished here and does not fall
        // into a timed iteration.
        while (vxUtil::getIdleTasks().haveTasks())
            vxUtil::getIdleTasks().run();
        // Draws once more after the split, so that whatever is set up at the first use of the
        // sub-meshes is also done before timing starts.
        drawOurs();
    }
    void drawOurs()
    {
        draw.drawOpaqueObjects(cache.getGroups(), false);
        glFinish();
    }
};

// Builds the scene at the first call, which must come after the context is made. It is never
// deleted, so no destructor touches GL while the program exits.
Scene& scene()
{
    static Scene* s = new Scene;
    return *s;
}

/// One sub-mesh's vertex buffers and its index runs in one element buffer.
struct ElementChunk {
    struct Run {
        GLenum mode;
        GLsizei count;
        std::size_t offset;  // bytes into the element buffer
    };
    // The two vertex buffers belong to the vertex-buffer manager and are only borrowed; the
    // element buffer is made by elementChunk and deleted by drawTheirs.
    GLuint vertices = 0, normals = 0, elements = 0;
    std::vector<Run> runs;
};

// Joins a sub-mesh's strips, fans and loose triangles into one index array and uploads it, noting
// where each run begins. The runs stay separate, so the baseline makes one draw call for each.
ElementChunk elementChunk(vxRen::VBOData& data)
{
    ElementChunk chunk;
    chunk.vertices = data.buffer("vertices")->glName();
    chunk.normals = data.buffer("normals")->glName();
    const vxRen::MeshShortIndices& indices = *data.mShortIndices;
    std::vector<unsigned short> all;
    auto add = [&](const unsigned short* start, int count, GLenum mode) {
        // The run is noted before its indices are appended, while the array's size is still the
        // run's start. After a first run of 10 indices, the second begins at byte 20.
        chunk.runs.push_back({mode, count, all.size() * sizeof(unsigned short)});
        all.insert(all.end(), start, start + count);
    };
    for (auto [runs, mode] :
         {std::pair{&indices.mStrips, GLenum(GL_TRIANGLE_STRIP)}, std::pair{&indices.mFans, GLenum(GL_TRIANGLE_FAN)}}) {
        // The runs of one kind lie end to end in mPoints, with only their lengths stored, so the
        // start moves on by each length: lengths 5 and 4 start at 0 and 5.
        const unsigned short* start = runs->mPoints.data();
        for (int r = 0; r < runs->getNumRuns(); ++r) {
            add(start, runs->mLengths[r], mode);
            start += runs->mLengths[r];
    }
    }
    // Loose triangles need no run boundaries and go in as a single run; an empty list adds none,
    // which spares an empty draw call.
    if (indices.mTriangles.size())
        add(indices.mTriangles.data(), indices.mTriangles.size(), GL_TRIANGLES);
    glGenBuffers(1, &chunk.elements);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chunk.elements);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, all.size() * sizeof(unsigned short), all.data(), GL_STATIC_DRAW);
    // Left bound, this buffer would make a later draw that passes its indices from client memory
    // have its pointer read as an offset.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return chunk;
}

void drawOurs(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        s.drawOurs();
    state.counters["triangles"] = s.mesh->getNumTriangles();
}

// Draws the sub-meshes with bare GL calls. Fetching the buffers and uploading the indices happen
// before the timed loop, so an iteration holds only binding, drawing and the wait for the GPU.
void drawTheirs(benchmark::State& state)
{
    Scene& s = scene();
    vx::list<vxRen::MeshAttribute> attributes;
    attributes.push_back(vxRen::MeshAttribute("vertices", 0, 0));
    std::vector<ElementChunk> chunks;
    // Walks the list of sub-meshes the manager holds for the scene's mesh. Only positions are
    // asked for, but elementChunk also dereferences the normals buffer, so each entry must hold
    // both.
    for (vxRen::VBOData* data = vxRen::getMeshVBOMgr().getData(*s.mesh, attributes, vxRen::kVBOUseBuffers, "Shaded   ");
         data; data = data->mNext)
        chunks.push_back(elementChunk(*data));
    for (auto _ : state) {
        glUseProgram(program());
        for (const ElementChunk& chunk : chunks) {
            const GLuint buffers[] = {chunk.vertices, chunk.normals};
            for (GLuint location = 0; location < 2; ++location) {
                // glVertexAttribPointer records the array buffer bound at that moment, so the bind
                // comes first, and unbinding after the loop leaves both attributes intact. With a
                // buffer bound, the null pointer means offset 0.
                glBindBuffer(GL_ARRAY_BUFFER, buffers[location]);
                glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
                glEnableVertexAttribArray(location);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chunk.elements);
            for (const ElementChunk::Run& run : chunk.runs)
                glDrawElements(run.mode, run.count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(run.offset));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            // Both arrays are switched off again, so no enabled attribute is left over for the
            // benchmarks that run afterwards.
            glDisableVertexAttribArray(0);
            glDisableVertexAttribArray(1);
        }
        glUseProgram(0);
        glFinish();
    }
    for (const ElementChunk& chunk : chunks)
        glDeleteBuffers(1, &chunk.elements);
}

void uploadOurs(benchmark::State& state)
{
    Scene& s = scene();
    // A manager of its own, so that dropping the mesh in each round leaves alone the buffers the
    // draw benchmarks use.
    vxRen::MeshVBOMgr manager(vxRen::MeshVBOSwitches{});
    vx::list<vxRen::MeshAttribute> attributes;
    attributes.push_back(vxRen::MeshAttribute("vertices", 0, 0));
    attributes.push_back(vxRen::MeshAttribute("normals", 1, 0));
    for (auto _ : state) {
        // Asks for the mesh unsplit, to match the two whole-mesh buffers of uploadTheirs.
        manager.getData(*s.mesh, attributes, vxRen::kVBOUseBuffers | vxRen::kVBONoSplit, "upload");
        glFinish();
        // Uncaches the mesh and releases its buffers so that the next round has to upload again.
        // This is timed, as the deletion is in uploadTheirs.
        manager.meshUncache(s.mesh.get(), false);
        manager.garbage().releaseAll();
    }
}

void uploadTheirs(benchmark::State& state)
{
    Scene& s = scene();
    // Three 4-byte floats a vertex: 501,264 × 12 = 6,015,168 bytes for each of the two arrays.
    const int bytes = s.mesh->getNumVertices() * 12;
    for (auto _ : state) {
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, bytes, s.mesh->getVerticesRaw(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, bytes, s.mesh->getNormalsRaw(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glFinish();
        glDeleteBuffers(2, buffers);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::makeGLContext())
        return 1;
    // Builds the scene now, so that its meshing, split and first draws are not charged to
    // whichever benchmark runs first.
    scene();
    vxBench::registerTimed("draw/ours", drawOurs);
    vxBench::registerTimed("draw/theirs", drawTheirs);
    vxBench::registerTimed("upload/ours", uploadOurs);
    vxBench::registerTimed("upload/theirs", uploadTheirs);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time, %d triangles; goal at most 1.2)\n", scene().mesh->getNumTriangles());
    // The names are put together again from their parts and must match those registered above, as
    // in draw/ours and draw/theirs.
    for (const std::string c : {"draw", "upload"})
        vxBench::printRatio(c, reporter.time(c + "/ours"), reporter.time(c + "/theirs"));
    benchmark::Shutdown();
    return 0;
}
