// A frame of the default 3D scene with a ground shadow and a selection glow,
// beside its baseline in the same run:
//
// - ours: akGR::Default3DScene::draw of one selected figure of 200,704
//   triangles (a sphere) through a 768 x 1024 perspective view, its
//   geometry marked changed so that the soft shadow map is drawn and
//   blurred again, as while the figure is being edited;
// - theirs: a plain GLES2 loop issuing the same passes with the same GLSL
//   programs, uniforms and render states: shadow map, two blurs, ground,
//   surface, the selection's front and hidden parts, the glow's stencil,
//   its quarter-size image, two blurs and the composite. The figure lies in
//   vertex and index buffers, as a hand-written loop would keep it.
//
// Both sides render headless on one EGL surfaceless context into the same
// framebuffer with depth and stencil and end with glFinish, so the time
// includes the GPU's work. After the run a line gives ours over theirs, from
// the medians.

#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"
#include "Framework/Graphics/Scene/akGRDefault3DSceneImpl.h"
#include "akGRBench.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = akGRBench::kFigureWidth, kHeight = akGRBench::kFigureHeight;
constexpr int kBlurTaps = 8;
const vxUtil::Color kFigureColor{0.8f, 0.7f, 0.6f, 1};

/// A colour texture with a depth and stencil buffer, bound while drawn into.
struct Target {
    GLuint colour = 0, depth = 0, framebuffer = 0;
    int width, height;

    Target(int w, int h) : width(w), height(h)
    {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    void bind() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
    }
};

/// The selected figure and the framebuffer both sides draw into.
struct World : akGRBench::Figure {
    Target target{kWidth, kHeight};

    World() : Figure(true, kFigureColor) {}
};

World& world()
{
    static World* w = new World;
    return *w;
}

void clearTarget(const Target& target)
{
    target.bind();
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void frameOurs(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        w.scene->impl().shadowsDirty = true;
        clearTarget(w.target);
        w.scene->draw(w.camera);
        glFinish();
    }
}

/// The by-hand frame: its programs, buffers, framebuffers and matrices,
/// made once.
struct HandFrame {
    GLuint solid = akGRBench::linkProgram(akGR::glsl::kSolidColorVertex, akGR::glsl::kSolidColorFragment);
    GLuint textured = akGRBench::linkProgram(akGR::glsl::kUVTextureVertex, akGR::glsl::kUVTextureFragment);
    GLuint blur = akGRBench::linkProgram(akGR::glsl::kBlurFrameVertex, akGR::glsl::kBlurFrameFragment);
    GLuint vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    Target shadowMap{512, 512}, blurTemp{128, 128}, blurred{128, 128};
    Target glowA{kWidth / 4, kHeight / 4}, glowB{kWidth / 4, kHeight / 4}, glowC{kWidth / 4, kHeight / 4};
    vxLinear::ProjMatrixFlt view, light;
    vx::Reference<vxGeom::CompactMesh> ground{new vxGeom::CompactMesh};

    explicit HandFrame(World& w)
    {
        const vxGeom::CompactMesh& mesh = *w.mesh;
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.getNumVertices()) * 3 * sizeof(float), mesh.getVerticesRaw(),
                     GL_STATIC_DRAW);
        const std::vector<GLuint> indices(mesh.getTrianglesRaw(), mesh.getTrianglesRaw() + 3 * mesh.getNumTriangles());
        indexCount = GLsizei(indices.size());
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        vxLinear::ProjMatrix m;
        w.camera.getWorldToClip(m);
        view = vxLinear::ProjMatrixFlt(m);
        // The scene's shadow frame for a unit sphere at the origin: the
        // ground at its lowest point, one unit beyond it on each side.
        vxGeom::Camera lightCamera;
        vxGeom::EyeSpaceFrustum frustum;
        frustum.setOrthographic(true);
        frustum.setFrame(vxLinear::Tuple2(-2, -2), vxLinear::Tuple2(2, 2));
        frustum.setDepthRange(0.01, 1000, false);
        lightCamera.setFrustum(frustum);
        lightCamera.setWorldToEye(vxLinear::Point(0, 0, 10), vxLinear::Point(0, 0, 0), vxLinear::Normal(0, 1, 0));
        lightCamera.getWorldToClip(m);
        light = vxLinear::ProjMatrixFlt(m);
        const float x[2] = {-2, 2}, y[2] = {-2, 2};
        vxGeom::constructRectangle(x, y, -1.0f, 2, *ground, true);
    }

    void drawFigure(const vxLinear::ProjMatrixFlt& mvp, const vxUtil::Color& color, float alpha) const
    {
        glUseProgram(solid);
        glUniformMatrix4fv(glGetUniformLocation(solid, "ModelViewProjMatrix"), 1, GL_FALSE, &mvp.m[0][0]);
        glUniform4f(glGetUniformLocation(solid, "color"), color.red, color.green, color.blue, color.alpha);
        glUniform4f(glGetUniformLocation(solid, "colorMult"), 1, 1, 1, alpha);
        const GLint vertices = glGetAttribLocation(solid, "vertices");
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glEnableVertexAttribArray(vertices);
        glVertexAttribPointer(vertices, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        glDisableVertexAttribArray(vertices);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    /// The source's colour blurred along one direction over the bound target.
    void blurFrom(const Target& source, float dx, float dy, float frameSize, int taps) const
    {
        static const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        static const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        static const unsigned short quad[6] = {0, 1, 2, 3, 0, 2};
        glBindTexture(GL_TEXTURE_2D, source.colour);
        glUseProgram(blur);
        glUniform1i(glGetUniformLocation(blur, "texture"), 0);
        glUniform2f(glGetUniformLocation(blur, "direction"), dx, dy);
        glUniform1f(glGetUniformLocation(blur, "frameSize"), frameSize);
        glUniform1f(glGetUniformLocation(blur, "blurSize"), float(taps));
        const GLint position = glGetAttribLocation(blur, "position"), uv = glGetAttribLocation(blur, "uv");
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, positions);
        glEnableVertexAttribArray(uv);
        glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, quad);
        glDisableVertexAttribArray(position);
        glDisableVertexAttribArray(uv);
    }

    void drawGround(const Target& shadow) const
    {
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUseProgram(textured);
        glUniformMatrix4fv(glGetUniformLocation(textured, "ModelViewProjMatrix"), 1, GL_FALSE, &view.m[0][0]);
        glUniformMatrix4fv(glGetUniformLocation(textured, "TextureMatrix"), 1, GL_FALSE, identity);
        glUniform4f(glGetUniformLocation(textured, "color"), 1, 1, 1, 1);
        glUniform4f(glGetUniformLocation(textured, "colorMult"), 1, 1, 1, 1);
        glUniform1i(glGetUniformLocation(textured, "texture"), 0);
        glBindTexture(GL_TEXTURE_2D, shadow.colour);
        const GLint vertices = glGetAttribLocation(textured, "vertices"), uvs = glGetAttribLocation(textured, "uvs");
        glEnableVertexAttribArray(vertices);
        glVertexAttribPointer(vertices, 3, GL_FLOAT, GL_FALSE, 0, ground->getVerticesRaw());
        glEnableVertexAttribArray(uvs);
        glVertexAttribPointer(uvs, 2, GL_FLOAT, GL_FALSE, 0, ground->getUVsRaw());
        std::vector<unsigned short> indices(ground->getTrianglesRaw(),
                                            ground->getTrianglesRaw() + 3 * ground->getNumTriangles());
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
        glDisableVertexAttribArray(vertices);
        glDisableVertexAttribArray(uvs);
    }

    void run(const Target& target) const
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);

        // The shadow map, blurred twice.
        shadowMap.bind();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBlendFunc(GL_ONE, GL_ZERO);
        drawFigure(light, {0, 0, 0, 1}, 0.63f);
        glDisable(GL_DEPTH_TEST);
        blurTemp.bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        blurFrom(shadowMap, 1, 0, 128, kBlurTaps);
        blurred.bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        blurFrom(blurTemp, 0, 1, 128, kBlurTaps);
        glEnable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        target.bind();

        // The ground, under the surfaces.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2, 2);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        drawGround(blurred);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);

        // The surface, then the selection where seen and where hidden.
        glPolygonOffset(1, 1);
        drawFigure(view, kFigureColor, 1);
        drawFigure(view, kFigureColor, 0.25f);
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_FALSE);
        drawFigure(view, kFigureColor, 0.1f);
        glDepthFunc(GL_LEQUAL);

        // The glow: the silhouette into the stencil and, at a quarter of the
        // size, into an image blurred twice and laid around it.
        glDisable(GL_DEPTH_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_ALWAYS, 1, 1);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        drawFigure(view, {1, 1, 1, 1}, 1);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glowA.bind();
        glClearColor(1, 1, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE);
        drawFigure(view, {1, 1, 1, 1}, 1);
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_ONE, GL_ZERO);
        glowB.bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        blurFrom(glowA, 1, 0, float(glowB.width), kBlurTaps);
        glowC.bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        blurFrom(glowB, 0, 1, float(glowB.height), kBlurTaps);
        target.bind();
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NOTEQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        blurFrom(glowC, 0, 1, float(glowC.width), 1);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glUseProgram(0);
    }
};

const HandFrame& hand()
{
    static const HandFrame* frame = new HandFrame(world());
    return *frame;
}

void frameTheirs(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        clearTarget(w.target);
        hand().run(w.target);
        glFinish();
    }
}

/// The target's pixels after one frame of the side.
std::vector<unsigned char> picture(bool ours)
{
    World& w = world();
    clearTarget(w.target);
    if (ours) {
        w.scene->impl().shadowsDirty = true;
        w.scene->draw(w.camera);
    } else {
        hand().run(w.target);
    }
    w.target.bind();
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// The share of pixels whose colour differs by more than 2 in a channel
/// between the two sides, so that a side that stopped drawing a pass shows.
double differingPixels()
{
    const std::vector<unsigned char> ours = picture(true), theirs = picture(false);
    int differing = 0;
    for (std::size_t i = 0; i < ours.size(); i += 4)
        for (std::size_t c = 0; c < 4; ++c)
            if (std::abs(int(ours[i + c]) - int(theirs[i + c])) > 2) {
                ++differing;
                break;
            }
    return double(differing) / (kWidth * kHeight);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::makeGLContext())
        return 1;
    vxGL::initializeExtensions();
    world();
    std::printf("pixels differing between the two frames: %.2f%%\n", 100 * differingPixels());
    vxBench::registerTimed("frame/ours", frameOurs);
    vxBench::registerTimed("frame/theirs", frameTheirs);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; goal: at most 1.3)\n");
    vxBench::printRatio("glow-and-shadow frame (200,704 triangles)", reporter.time("frame/ours"),
                        reporter.time("frame/theirs"));
    benchmark::Shutdown();
    return 0;
}
