// What the viewer's tests share: a surface over the process's headless GL ES
// context with a framebuffer of its own, the small meshes they draw, and the
// viewer's lighting evaluated on the CPU.
#pragma once

#include "Components/GL/vxGLTestSupport.h"
#include "Zuvoroda/Viewer/MView.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace mviewtest {

/// Draws into a colour texture and depth buffer of `width` x `height`
/// pixels, one pixel a point; the render thread gets a context sharing
/// with the process's.
class TestSurface : public MViewSurface {
public:
    TestSurface(int width, int height);
    ~TestSurface() override;

    QSizeF bounds() const override { return {double(mWidth), double(mHeight)}; }
    double contentScale() const override { return 1; }
    void makeCurrent() override;
    GLuint defaultFramebuffer() const override { return mFramebuffer; }
    std::unique_ptr<MViewContext> makeSharedContext() override;
    QWidget* overlayParent() override { return overlay; }
    void unpause() override { ++unpaused; }

    /// One pixel of the last frame, x from the left, y from the bottom.
    std::vector<int> pixel(int x, int y);

    std::atomic<int> unpaused{0};
    /// Where the viewer's overlays go; none unless a test sets it.
    QWidget* overlay = nullptr;

private:
    int mWidth, mHeight;
    GLuint mFramebuffer = 0, mColour = 0, mDepth = 0;
};

/// A viewer on a surface, upright and still.
struct Viewer {
    Viewer(int width, int height);
    /// update, then drawInRect.
    void frame();
    TestSurface surface;
    MView view;
};

/// A square of side `side` centred on the origin in the model's x-z plane,
/// facing the viewer at the starting orientation (normal -y): two
/// triangles, decoded from SVM content. Its one material is `material`
/// (kind 1 colour with payload a, r, g, b; kind 2 texture with PNG bytes);
/// none without. Texture coordinates run u 0 to 1 along x.
vx::Reference<ZuvorodaMesh> decodedSquare(float side, const std::vector<std::uint8_t>& materialPayload = {},
                                          std::uint32_t materialKind = 0);
/// Triangles given directly, numbered vertices; every array agrees.
vx::Reference<ZuvorodaMesh> meshOf(const std::vector<std::array<float, 3>>& vertices,
                                   const std::vector<std::array<std::uint32_t, 3>>& triangles,
                                   std::vector<_material_> materials = {}, std::vector<std::int32_t> matIndex = {});

/// The ordinary frame's lighting of a surface facing the viewer, as bytes:
/// `base` lit as the model's own colours or textures are.
std::array<int, 3> litFacingViewer(const std::array<double, 3>& base);
/// The same with a print material's ambient, diffuse, specular and shininess.
std::array<int, 3> litMaterialFacingViewer(const _xmaterial_& material);

/// Each channel within `tolerance` of the expected bytes.
::testing::AssertionResult near(const std::vector<int>& pixel, const std::array<int, 3>& expected, int tolerance = 3);

}  // namespace mviewtest
