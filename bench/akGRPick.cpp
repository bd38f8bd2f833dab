// A pick under the finger, beside its baseline in the same run:
//
// - ours: akGR::visibilityTest on a 3D scene holding one figure of 200,704
//   triangles (a sphere filling the view), at the view's centre with the
//   pick radius of a 132 pixels-per-inch display (18 pixels, a 37 x 37
//   window), rasterised in software;
// - theirs: the same 37 x 37 window rendered on the GPU into an ID buffer
//   (the figure drawn from vertex and index buffers with its identifier as
//   a flat colour, through the same pick matrix) and read back.
//
// The GPU side renders headless on an EGL surfaceless context and its time
// includes the read-back. After the run a line gives ours over theirs, from
// the medians.

#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/GL/vxGLExtensions.h"
#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRVisibilityTest.h"
#include "akGRBench.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <vector>

namespace {

constexpr int kRadius = 18;
constexpr int kSide = 2 * kRadius + 1;

akGRBench::Figure& world()
{
    static auto* w = new akGRBench::Figure(false, vxUtil::Color{1, 1, 1, 1});
    return *w;
}

const vxLinear::Point2 kTouched(akGRBench::kFigureWidth / 2, akGRBench::kFigureHeight / 2);

void pickOurs(benchmark::State& state)
{
    akGRBench::Figure& w = world();
    akGR::HitTestConfig config;
    config.mRadius = kRadius;
    vx::vector<akGR::HitRecord> records;
    for (auto _ : state) {
        akGR::visibilityTest(w.system, w.camera, kTouched, config, records);
        benchmark::DoNotOptimize(records.size());
    }
    state.counters["hits"] = double(records.size());
}

void pickTheirs(benchmark::State& state)
{
    akGRBench::Figure& w = world();
    const vxGeom::CompactMesh& mesh = *w.mesh;

    GLuint colour, depth, framebuffer, vertexBuffer, indexBuffer;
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
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.getNumVertices()) * 3 * sizeof(float), mesh.getVerticesRaw(),
                 GL_STATIC_DRAW);
    const std::vector<GLuint> indices(mesh.getTrianglesRaw(), mesh.getTrianglesRaw() + 3 * mesh.getNumTriangles());
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);

    vxLinear::ProjMatrix pick;
    w.camera.getPickMatrix(vxLinear::Point2(kTouched.mX + 0.5, kTouched.mY + 0.5), pick, kRadius + 0.5);
    const vxLinear::ProjMatrixFlt matrix(pick);
    const GLuint p = akGRBench::linkProgram(akGR::glsl::kSolidColorVertex, akGR::glsl::kSolidColorFragment);
    const GLint mvp = glGetUniformLocation(p, "ModelViewProjMatrix");
    const GLint color = glGetUniformLocation(p, "color");
    const GLint colorMult = glGetUniformLocation(p, "colorMult");
    const GLint vertices = glGetAttribLocation(p, "vertices");
    std::vector<unsigned char> pixels(kSide * kSide * 4);
    std::set<unsigned> ids;
    for (auto _ : state) {
        glViewport(0, 0, kSide, kSide);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glUseProgram(p);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, &matrix.m[0][0]);
        glUniform4f(color, 1.0f / 15, 0, 0, 1);  // the figure's identifier, 1
        glUniform4f(colorMult, 1, 1, 1, 1);
        glEnableVertexAttribArray(vertices);
        glVertexAttribPointer(vertices, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        glDisableVertexAttribArray(vertices);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        ids.clear();
        for (int i = 0; i < kSide * kSide; ++i)
            if (pixels[4 * i + 3])
                ids.insert(pixels[4 * i]);
        benchmark::DoNotOptimize(ids.size());
    }
    state.counters["hits"] = double(ids.size());
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::makeGLContext())
        return 1;
    vxGL::initializeExtensions();
    world();
    vxBench::registerTimed("pick/ours", pickOurs);
    vxBench::registerTimed("pick/theirs", pickTheirs);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; goal: at most 1)\n");
    vxBench::printRatio("pick (200,704 triangles, 37 x 37)", reporter.time("pick/ours"), reporter.time("pick/theirs"));
    benchmark::Shutdown();
    return 0;
}
