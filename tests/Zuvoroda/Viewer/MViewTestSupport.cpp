/*
 * Gives the viewer's tests a place to draw, meshes to draw and colours to expect. A TestSurface
 * builds its framebuffer in the context that was current when the first surface was made, and
 * hands out further contexts that share with it; a Viewer ties a surface to a view and draws one
 * frame on request. Meshes come either through the SVM writer and decoder or straight from arrays.
 * The lighting functions work out on the CPU what a surface facing the viewer should look like,
 * and near compares that with a pixel read back from the surface.
 */
#include "Zuvoroda/Viewer/MViewTestSupport.h"

#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"

#include <algorithm>
#include <cmath>

namespace mviewtest {

namespace {

class TestContext : public MViewContext {
public:
    explicit TestContext(EGLContext share) : mDisplay(eglGetCurrentDisplay())
    {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        mContext = eglCreateContext(mDisplay, EGL_NO_CONFIG_KHR, share, attributes);
    }
    ~TestContext() override
    {
        // After a failed creation there is no context to destroy.
        if (mContext != EGL_NO_CONTEXT)
            eglDestroyContext(mDisplay, mContext);
    }
    bool valid() const { return mContext != EGL_NO_CONTEXT; }
    // Bound without any surface, so it has no default framebuffer and can draw only into
    // framebuffer objects.
    bool makeCurrent() override { return eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext); }
    void doneCurrent() override { eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

private:
    EGLDisplay mDisplay;
    EGLContext mContext = EGL_NO_CONTEXT;
};

EGLContext mainContext()
{
    // Captured on the first call and kept for the process, so that call must come while the main
    // context is current; later calls return the same one whatever is bound by then.
    static const EGLContext context = eglGetCurrentContext();
    return context;
}

}  // namespace

TestSurface::TestSurface(int width, int height) : mWidth(width), mHeight(height)
{
    // Called for its effect: it records the current context before anything binds another.
    mainContext();
    glGenTextures(1, &mColour);
    glBindTexture(GL_TEXTURE_2D, mColour);
    // The default minifying filter expects mipmaps, and this texture has a single level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &mDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
    glViewport(0, 0, width, height);
}

TestSurface::~TestSurface()
{
    // Framebuffer objects, unlike textures and renderbuffers, are not shared between contexts, so
    // their names must be deleted in the one that made them.
    makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &mFramebuffer);
    glDeleteRenderbuffers(1, &mDepth);
    glDeleteTextures(1, &mColour);
}

void TestSurface::makeCurrent()
{
    eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, mainContext());
}

std::unique_ptr<MViewContext> TestSurface::makeSharedContext()
{
    auto context = std::make_unique<TestContext>(mainContext());
    // The caller gets null instead of a context that can't be bound.
    if (!context->valid())
        return nullptr;
    return context;
}

std::vector<int> TestSurface::pixel(int x, int y)
{
    makeCurrent();
    // Another surface or context may have been bound since the frame was drawn, so both are bound
    // again before reading.
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    return vxTest::glPixel(x, y);
}

// The surface is declared before the view, so it exists when the view takes it and is destroyed
// after the view.
Viewer::Viewer(int width, int height) : surface(width, height), view(surface)
{
    view.setAutoRotate(false);
    // Upright, as the screen sets a design's stored orientation.
    view.setTransform(1, 0, 0, 0);
}

void Viewer::frame()
{
    view.update(0);
    // Bound again after update, so the viewport and the drawing go to the main context whatever
    // update left current.
    surface.makeCurrent();
    glViewport(0, 0, int(surface.bounds().width()), int(surface.bounds().height()));
    view.drawInRect(QRect(QPoint(), surface.bounds().toSize()));
}

vx::Reference<ZuvorodaMesh> decodedSquare(float side, const std::vector<std::uint8_t>& materialPayload,
                                          std::uint32_t materialKind)
{
    using namespace zuvorodaTest;
    const float h = side / 2;
    // The corner order sets the facing: for triangle 0, 1, 2 the cross product of its edges points
    // along -y.
    const std::vector<Quantised> corners = {{quantise16(-h), quantise16(0), quantise16(-h)},
                                            {quantise16(h), quantise16(0), quantise16(-h)},
                                            {quantise16(h), quantise16(0), quantise16(h)},
                                            {quantise16(-h), quantise16(0), quantise16(h)}};
    const std::vector<Triangle> triangles = {{0, 1, 2}, {0, 2, 3}};
    SVMWriter w;
    // The materials flag must agree with the blocks written below, which leave out materials and
    // face info for kind 0.
    w.header(svmHeader(ContentVertices | ContentFaces | (materialKind ? ContentMaterials : 0)));
    w.faces(triangles, 8);
    if (materialKind != 0) {
        w.materials({svmMaterial(materialKind, "m", materialPayload)});
        // Material 0 for both; the texture's faces carry coordinates (v stored negated).
        const bool textured = materialKind == 2;
        // A textured face takes five bytes and a plain one four, so the two faces make 10 or 8.
        std::vector<std::uint8_t> runs;
        for (int face = 0; face < 2; ++face) {
            if (textured)
                runs.push_back(0xC2);
            runs.insert(runs.end(), {0, 0, 0, 0});
        }
        // One pair for each triangle corner, in the order 0, 1, 2 then 0, 2, 3: u is 0 at x = -h
        // and 1 at x = h, while v stays at one half.
        std::vector<float> coordinates;
        if (textured)
            coordinates = {0, -0.5f, 1, -0.5f, 1, -0.5f, 0, -0.5f, 1, -0.5f, 0, -0.5f};
        w.faceInfo(runs, coordinates);
    }
    w.vertices(corners, triangles);
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh());
    ZuvorodaBinaryInputStream stream(w.data);
    std::string error;
    // A failure is recorded but the mesh is still returned; the fatal ASSERT form can't be used in
    // a function that returns a value.
    EXPECT_TRUE(mesh->decodeSVM(stream, error)) << error;
    return mesh;
}

vx::Reference<ZuvorodaMesh> meshOf(const std::vector<std::array<float, 3>>& vertices,
                                   const std::vector<std::array<std::uint32_t, 3>>& triangles,
                                   std::vector<_material_> materials, std::vector<std::int32_t> matIndex)
{
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh());
    for (const auto& v : vertices)
        mesh->vertex.insert(mesh->vertex.end(), v.begin(), v.end());
    for (const auto& t : triangles)
        mesh->indices.insert(mesh->indices.end(), t.begin(), t.end());
    mesh->vertex_count = std::uint32_t(vertices.size());
    mesh->face_count = std::uint32_t(triangles.size());
    mesh->m = std::move(materials);
    // Without indices each triangle gets -1; indices that are given must number one per triangle.
    mesh->matIndex = matIndex.empty() ? std::vector<std::int32_t>(triangles.size(), -1) : std::move(matIndex);
    mesh->ftex.assign(6 * triangles.size(), 0.f);
    mesh->flag.assign(triangles.size(), 0);
    return mesh;
}

namespace {

// The viewer's lights, view space; the viewer looks down -z.
constexpr double light[2][3] = {{-0.680414, 0.680414, 0.272166}, {0.680414, 0.680414, 0.272166}};

/// n . L and n . H for the normal (0, 0, 1).
double diffuseTerm(int i)
{
    return std::max(light[i][2], 0.0);
}
double halfTerm(int i)
{
    // The sum of the light's direction and the direction to the viewer, (0, 0, 1); its z over its
    // length is n . H, about 0.798 for both lights.
    const double h[3] = {light[i][0], light[i][1], light[i][2] + 1};
    return h[2] / std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
}

int byte(double value)
{
    // Clamped before scaling, so overbright sums stop at 255; 0.5 gives 127.5, which rounds to
    // 128.
    return int(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

std::array<int, 3> litFacingViewer(const std::array<double, 3>& base)
{
    // Comes to 0.72 + 0.5 * 0.544332, about 0.992; the specular part adds under 0.0004, so a base
    // of 1 gives 253.
    const double diffuse = 0.72 + 0.5 * (diffuseTerm(0) + diffuseTerm(1));
    const double specular = 0.25 * (std::pow(halfTerm(0), 32) + std::pow(halfTerm(1), 32));
    return {byte(base[0] * diffuse + specular), byte(base[1] * diffuse + specular), byte(base[2] * diffuse + specular)};
}

std::array<int, 3> litMaterialFacingViewer(const _xmaterial_& m)
{
    const double diffuse = 0.5 * (diffuseTerm(0) + diffuseTerm(1));
    // An exponent of 0 turns the highlight off below, so the 1 put in here never reaches the
    // result.
    const double shininess = m.specular_exponent == 0 ? 1 : m.specular_exponent;
    const double specular =
        m.specular_exponent == 0 ? 0 : std::pow(halfTerm(0), shininess) + std::pow(halfTerm(1), shininess);
    auto channel = [&](float a, float d, float s) { return byte(a * 0.72 + d * diffuse + s * specular); };
    return {channel(m.ambient.r, m.diffuse.r, m.specular.r), channel(m.ambient.g, m.diffuse.g, m.specular.g),
            channel(m.ambient.b, m.diffuse.b, m.specular.b)};
}

::testing::AssertionResult near(const std::vector<int>& pixel, const std::array<int, 3>& expected, int tolerance)
{
    // Only the first three channels are compared, so alpha is ignored; the tolerance is inclusive,
    // so with 3 a value of 250 passes for 253 and 249 fails.
    for (int c = 0; c < 3; ++c)
        if (std::abs(pixel[std::size_t(c)] - expected[std::size_t(c)]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << pixel[0] << ", " << pixel[1] << ", " << pixel[2] << ") expected (" << expected[0]
                   << ", " << expected[1] << ", " << expected[2] << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace mviewtest
