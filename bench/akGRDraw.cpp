// The graphics framework's two hot paths, each beside a baseline doing the
// same job by hand in the same run:
//
// - emission: an owner re-emitting 10,000 unchanged items per frame, which
//   the draw data recognises as reused, beside looking each item's state up
//   in a std::unordered_map, the least a retained layer must do per item;
// - frame: a simple scene of 1,000 material-less items over the same meshes
//   drawn through the list world (shader mapping, shared program, uniform
//   cache, render states), beside a plain GLES2 loop issuing the same draws
//   with the same GLSL program, uniforms and 16-bit indices.
//
// Both frame sides render headless on one EGL surfaceless context into the
// same 256 x 256 framebuffer and end with glFinish, so the time includes the
// GPU's work. After the run a table gives ours over theirs, from the medians.

#include "Framework/Graphics/akGRDraw.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "akGRBench.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kEmitted = 10000;
constexpr int kDrawn = 1000;
constexpr int kSide = 256;
constexpr int kGrid = 10;  // vertices per side of each item's mesh

/// A small grid in the unit square, facing +z.
vx::Reference<vxGeom::CompactMesh> grid()
{
    std::vector<vxGeom::MeshVertex> vertices;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            vertices.push_back({float(x) / (kGrid - 1), float(y) / (kGrid - 1), 0});
    vx::Reference<vxGeom::CompactMesh> mesh(
        new vxGeom::CompactMesh(kGrid * kGrid, vertices.data(), nullptr, nullptr, nullptr));
    std::vector<int> triangles;
    for (int y = 0; y + 1 < kGrid; ++y)
        for (int x = 0; x + 1 < kGrid; ++x) {
            const int i = y * kGrid + x;
            triangles.insert(triangles.end(), {i, i + 1, i + kGrid, i + kGrid + 1, i + kGrid, i + 1});
        }
    mesh->copyTriangles(int(triangles.size() / 3), triangles.data());
    return mesh;
}

/// The services a draw system needs, the scene it files into and a
/// framebuffer to draw on.
struct World : akGRBench::Services {
    vx::Reference<akGR::SimpleScene> scene;
    akGR::DrawContext context{&system, 0};
    vx::vector<vx::Reference<akGR::Geometry>> geometries;
    vx::Reference<vxGeom::CompactMesh> mesh = grid();
    vxGeom::Camera camera;
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int emitter = 0, drawn = 0;

    World()
    {
        scene = new akGR::SimpleScene(system.getDeviceContext(), true);
        system.setActiveScene(scene);
        context = akGR::DrawContext(&system, system.allocateID());
        for (int i = 0; i < kEmitted; ++i)
            geometries.push_back(new akGR::CompactMeshGeometry(grid()));

        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, kSide, kSide);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kSide, kSide);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

        // Looking down -z at the 32 x 32 unit squares of the drawn items.
        vxGeom::Viewport viewport;
        viewport.setOrigin(0, 0);
        viewport.setSize(kSide, kSide);
        camera.setViewport(viewport);
        vxGeom::EyeSpaceFrustum frustum;
        frustum.setOrthographic(true);
        frustum.setFrame(vxLinear::Tuple2(0, 0), vxLinear::Tuple2(32, 32));
        frustum.setDepthRange(1, 100, false);
        camera.setFrustum(frustum);
        vxLinear::AffineMatrix worldToEye(1.0);
        worldToEye.translate(0, 0, -10);
        camera.setWorldToEye(worldToEye);

        emitDrawn();
        emitMany();
    }

    /// 1,000 items over one mesh at their places in the grid, one colour each.
    void emitDrawn()
    {
        akGR::Draw draw(context, &drawn, false);
        draw.setDepthInteraction(akGR::kDepthTested);
        draw.setMesh(mesh);
        for (int i = 0; i < kDrawn; ++i) {
            draw.setTransform(vxLinear::AffineMatrix(1.0));
            draw.translate(i % 32, i / 32, 0);
            draw.setColor(float(i % 7) / 7, float(i % 11) / 11, float(i % 13) / 13, 1);
            draw.emit();
        }
    }

    /// 10,000 items over their own geometries, emitted again unchanged; they
    /// are not drawn.
    void emitMany()
    {
        akGR::Draw draw(context, &emitter, false);
        draw.setVisible(false);
        for (int i = 0; i < kEmitted; ++i) {
            draw.setTransform(vxLinear::AffineMatrix(1.0));
            draw.translate(i, 0, 0);
            draw.setColor(1, float(i % 5) / 5, 0, 1);
            draw.setGeometry(geometries[i]);
            draw.emit();
        }
    }
};

World& world()
{
    static World* w = new World;
    return *w;
}

/// The state by which an item is recognised, as the baseline keeps it.
struct ItemState {
    int drawID;
    const void* owner;
    const void* geometry;
    float color[4];
    double transform[12];
    bool visible;

    bool operator==(const ItemState& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

struct ItemStateHash {
    std::size_t operator()(const ItemState& s) const
    {
        // FNV-1a over the bytes.
        std::size_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
        for (std::size_t i = 0; i < sizeof s; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
        return h;
    }
};

void emitOurs(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state)
        w.emitMany();
    state.counters["items"] = kEmitted;
}

void emitTheirs(benchmark::State& state)
{
    World& w = world();
    auto stateOf = [&w](int i) {
        ItemState s;
        std::memset(&s, 0, sizeof s);
        s.drawID = w.context.mDrawID;
        s.owner = &w.emitter;
        s.geometry = w.geometries[i].get();
        s.color[0] = 1;
        s.color[1] = float(i % 5) / 5;
        s.color[3] = 1;
        vxLinear::AffineMatrix m(1.0);
        m.translate(i, 0, 0);
        std::memcpy(s.transform, m.m, sizeof s.transform);
        return s;
    };
    std::unordered_map<ItemState, int, ItemStateHash> items;
    for (int i = 0; i < kEmitted; ++i)
        items.emplace(stateOf(i), i);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kEmitted; ++i)
            found += items.count(stateOf(i));
        benchmark::DoNotOptimize(found);
    }
}

void drawOurs(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        w.scene->draw(w.camera);
        glFinish();
    }
    state.counters["items"] = kDrawn;
}

GLuint program()
{
    static const GLuint id = akGRBench::linkProgram(akGR::glsl::kSolidColorVertex, akGR::glsl::kSolidColorFragment);
    return id;
}

void drawTheirs(benchmark::State& state)
{
    World& w = world();
    const vxGeom::CompactMesh& mesh = *w.mesh;
    std::vector<unsigned short> indices(mesh.getTrianglesRaw(), mesh.getTrianglesRaw() + 3 * mesh.getNumTriangles());
    vxLinear::ProjMatrix projection;
    w.camera.getEyeToClip(projection);
    vxLinear::AffineMatrix worldToEye;
    w.camera.getWorldToEye(worldToEye);
    const GLuint p = program();
    const GLint mvp = glGetUniformLocation(p, "ModelViewProjMatrix");
    const GLint color = glGetUniformLocation(p, "color");
    const GLint colorMult = glGetUniformLocation(p, "colorMult");
    const GLint vertices = glGetAttribLocation(p, "vertices");
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, kSide, kSide);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(p);
        glUniform4f(colorMult, 1, 1, 1, 1);
        for (int i = 0; i < kDrawn; ++i) {
            vxLinear::AffineMatrix model(1.0);
            model.translate(i % 32, i / 32, 0);
            const vxLinear::ProjMatrixFlt matrix(vxLinear::ProjMatrix(model * worldToEye) * projection);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, &matrix.m[0][0]);
            glUniform4f(color, float(i % 7) / 7, float(i % 11) / 11, float(i % 13) / 13, 1);
            glEnableVertexAttribArray(vertices);
            glVertexAttribPointer(vertices, 3, GL_FLOAT, GL_FALSE, 0, mesh.getVerticesRaw());
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
            glDisableVertexAttribArray(vertices);
        }
        glUseProgram(0);
        glFinish();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::makeGLContext())
        return 1;
    vxGL::initializeExtensions();
    world();
    vxBench::registerTimed("emit/ours", emitOurs);
    vxBench::registerTimed("emit/theirs", emitTheirs);
    vxBench::registerTimed("frame/ours", drawOurs);
    vxBench::registerTimed("frame/theirs", drawTheirs);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; goals: emission at most 2, frame at most 1.3)\n");
    vxBench::printRatio("emit (10,000 unchanged items)", reporter.time("emit/ours"), reporter.time("emit/theirs"));
    vxBench::printRatio("frame (1,000 items)", reporter.time("frame/ours"), reporter.time("frame/theirs"));
    benchmark::Shutdown();
    return 0;
}
