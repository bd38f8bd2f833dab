// What the graphics framework's tests share: a resource cache and a draw
// system among the current services, with GL ready; a framebuffer to draw
// into and read back; cameras and small meshes; the capture of the
// application output.
#pragma once

#include "Components/GL/vxGLTestSupport.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Resources/akRESTestCache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grtest {

/// A cache and a draw system in the current services, the device context
/// initialised.
class GraphicsTest : public vxTest::GLTest {
protected:
    void SetUp() override
    {
        vxTest::GLTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        cache = std::make_unique<restest::TestCache>();
        drawSystem = std::make_unique<akGR::DrawSystem>(loader);
        cache->services.add(drawSystem.get());
        drawSystem->initialize();
        // GL keeps what earlier tests left; the new state machine assumes
        // GL's defaults.
        machine().applyAll(vxRen::BlendState());
        machine().applyAll(vxRen::DepthStencilState());
        machine().applyAll(vxRen::RasterizerState());
    }
    void TearDown() override
    {
        mItemScene = nullptr;
        drawSystem.reset();
        cache.reset();
    }

    akGR::DeviceContext& device() { return *drawSystem->getDeviceContext(); }
    /// A new item over the mesh, made by a simple scene of the test's and
    /// not filed.
    vx::Reference<akGR::DrawItem> unfiledItem(vx::Reference<vxGeom::CompactMesh> mesh, const vxUtil::Color& color)
    {
        if (!mItemScene)
            mItemScene = new akGR::SimpleScene(&device(), true);
        vx::Reference<akGR::DrawItem> item = mItemScene->createDrawItem(1, this);
        item->setGeometry(new akGR::CompactMeshGeometry(std::move(mesh)));
        item->mColor = color;
        return item;
    }
    vxRen::StateMachine& machine() { return *device().stateMachine(); }

    akRES::Loader loader{nullptr};
    std::unique_ptr<restest::TestCache> cache;
    std::unique_ptr<akGR::DrawSystem> drawSystem;

private:
    vx::Reference<akGR::SimpleScene> mItemScene;
};

/// An RGBA byte texture with a depth buffer (and a stencil buffer when
/// asked), cleared to transparent black, depth 1 and stencil 0, bound as the
/// render destination while it lives; the previous binding comes back after.
class Framebuffer {
public:
    Framebuffer(int width, int height, bool stencil = false) : mWidth(width), mHeight(height)
    {
        mPrevious = vxTest::glInteger(GL_FRAMEBUFFER_BINDING);
        glGenTextures(1, &mColor);
        glBindTexture(GL_TEXTURE_2D, mColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glGenRenderbuffers(1, &mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16, width, height);
        glGenFramebuffers(1, &mFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        if (stencil)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    ~Framebuffer()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mPrevious);
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteRenderbuffers(1, &mDepth);
        glDeleteTextures(1, &mColor);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
    std::vector<int> pixel(int x, int y) const { return vxTest::glPixel(x, y); }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    int mWidth, mHeight;
    GLint mPrevious = 0;
    GLuint mColor = 0, mDepth = 0, mFramebuffer = 0;
};

/// Each channel within `tolerance` of the expected one.
inline testing::AssertionResult near(const std::vector<int>& actual, const std::vector<int>& expected,
                                     int tolerance = 1)
{
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (i >= actual.size() || std::abs(actual[i] - expected[i]) > tolerance) {
            std::string text;
            for (int v : actual)
                text += std::to_string(v) + " ";
            text += "instead of ";
            for (int v : expected)
                text += std::to_string(v) + " ";
            return testing::AssertionFailure() << text;
        }
    return testing::AssertionSuccess();
}

/// A byte of a value in [0, 1] as GL rounds it.
inline int byteOf(double value)
{
    return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

/// `over` blended over `under` with (source alpha, one minus source alpha),
/// in bytes.
inline std::vector<int> blend(const std::vector<int>& under, const vxUtil::Color& over)
{
    const double c[4] = {over.red, over.green, over.blue, over.alpha};
    std::vector<int> out(4);
    for (int i = 0; i < 4; ++i)
        out[i] = byteOf(c[i] * over.alpha + under[i] / 255.0 * (1 - over.alpha));
    return out;
}

/// An orthographic camera over a width × height pixel viewport looking down
/// -z from z = 10, showing x and y from `lo` to `hi`, depths 1 to 100.
inline vxGeom::Camera orthoCamera(int width, int height, double lo = -1, double hi = 1)
{
    vxGeom::Camera camera;
    vxGeom::Viewport viewport;
    viewport.setOrigin(0, 0);
    viewport.setSize(width, height);
    camera.setViewport(viewport);
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setOrthographic(true);
    frustum.setFrame(vxLinear::Tuple2(lo, lo), vxLinear::Tuple2(hi, hi));
    frustum.setDepthRange(1, 100, false);
    camera.setFrustum(frustum);
    vxLinear::AffineMatrix worldToEye;
    worldToEye.translate(0, 0, -10);
    camera.setWorldToEye(worldToEye);
    return camera;
}

/// The square from (x0, y0) to (x1, y1) in the plane z = 0 facing +z,
/// with texture coordinates 0 to 1.
inline vx::Reference<vxGeom::CompactMesh> square(double x0, double y0, double x1, double y1)
{
    return akGR::quadMesh(vxLinear::Range2d(x0, y0, x1, y1), akGR::kCoordinatesUp);
}

/// An RGBA byte image whose pixel (x, y) is `pixel(x, y)`.
inline vx::Reference<vxImage::ImageRGBA> rgbaImage(int width, int height,
                                                  const std::function<vxImage::Byte4(int, int)>& pixel)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(width, height);
    auto* bytes = static_cast<vxImage::Byte4*>(image->rawData());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[y * width + x] = pixel(x, y);
    return image;
}

/// A key of the image in the installed cache, held resident.
inline akRES::ImageKey imageKey(vx::Reference<vxImage::Image> image)
{
    akRES::ImageKey key = vxKRCache::Key<akRES::UniqueImageKeyData>::create(image);
    key.lockResource();
    return key;
}

/// Loads the camera's matrices and the identity texture matrix, and draws
/// the mesh (surface) with the shader as the list worlds do.
inline void drawWith(akGR::Shader& shader, const vxGeom::CompactMesh& mesh, const vxGeom::Camera& camera,
                     akGR::DeviceContext& device, bool surface = true)
{
    vxRen::StateMachine& machine = *device.stateMachine();
    machine.matrixMode(vxRen::kTexture);
    machine.loadMatrix(vxLinear::AffineMatrix(1.0));
    akGR::loadCameraMatrices(device, camera);
    akGR::setViewport(device, camera);
    ASSERT_TRUE(shader.enable(device));
    const vx::list<vxRen::MeshAttribute>& attributes = shader.getAttributes(device);
    akGR::enableCompactMeshAttribs(mesh, attributes);
    shader.setupUniforms(camera, device);
    akGR::drawMesh(camera, mesh, surface);
    shader.clearUniforms(device);
    akGR::disableCompactMeshAttribs(attributes);
    shader.disable(device);
}

/// A shader whose fragment stage does not compile.
class BrokenShader : public akGR::Shader {
protected:
    void onGenerateKey() const override
    {
        addShaderObject(akGR::ShaderObjectKeyData::kVertex,
                        "attribute vec4 vertices;\nvoid main() { gl_Position = vertices; }\n");
        addShaderObject(akGR::ShaderObjectKeyData::kFragment, "void main() { gl_FragColor = undeclared; }\n");
    }
    void onSetupProgramInputs() override { addAttribute(&mVertices); }

private:
    akGR::ShaderAttribute mVertices{vxGeom::PointMesh::VerticesName, "vertices"};
};

}  // namespace grtest
