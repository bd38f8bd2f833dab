/*
 * Checks the drawing helpers by the numbers and pixels they produce: the pixel-space camera, the
 * device viewport, mesh drawing and the full-framebuffer image pass. The camera test compares
 * frustum values alone. The others run in a graphics fixture whose device() and machine() hold the
 * GL state, so each sets the matrices, viewport or shader it depends on, draws, and reads state or
 * pixels back. Mesh drawing is covered both by direct calls on a GPU mesh and by the longer route
 * from a draw context through an active scene.
 */
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Framework/Graphics/Geometry/akGRMesh.h"
#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/Utility/akGRImageProcess.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;

TEST(Camera2D, CoversTheViewportInPixels)
{
    vxGeom::Viewport viewport;
    viewport.setOrigin(10, 20);
    viewport.setSize(300, 200);
    vxGeom::Camera camera;
    // The frame is the viewport's own corners: origin (10, 20) plus size (300, 200) gives the
    // upper corner (310, 220).
    computeCamera2D(viewport, camera);
    vxGeom::EyeSpaceFrustum frustum;
    camera.getFrustum(frustum);
    EXPECT_TRUE(frustum.getOrthographic());
    vxLinear::Tuple2 lo, hi;
    frustum.getFrame(lo, hi);
    EXPECT_EQ((std::vector<double>{lo.mFirst, lo.mSecond, hi.mFirst, hi.mSecond}),
              (std::vector<double>{10, 20, 310, 220}));
    EXPECT_EQ(frustum.getNearDist(), -1);
    EXPECT_EQ(frustum.getFarDist(), 1);

    // With the last argument true the depths are 1 and 100 instead of the -1 and 1 above, while
    // the frame still spans the 64 × 32 viewport.
    vxGeom::Camera source = grtest::orthoCamera(64, 32);
    vxGeom::Camera kept;
    computeCamera2D(source, kept, true);
    kept.getFrustum(frustum);
    frustum.getFrame(lo, hi);
    EXPECT_EQ((std::vector<double>{hi.mFirst, hi.mSecond}), (std::vector<double>{64, 32}));
    EXPECT_EQ(frustum.getNearDist(), 1);
    EXPECT_EQ(frustum.getFarDist(), 100);
}

class DrawUtils : public grtest::GraphicsTest {};

TEST_F(DrawUtils, TheDeviceViewportIsTruncated)
{
    vxGeom::Camera camera;
    vxGeom::Viewport viewport;
    // Each component has a fraction that rounding would treat differently from cutting: 1.7 must
    // give 1, not 2, and 100.9 must give 100, not 101.
    viewport.setOrigin(1.7, 2.2);
    viewport.setSize(100.9, 50.5);
    camera.setViewport(viewport);
    setViewport(device(), camera);
    GLint values[4];
    glGetIntegerv(GL_VIEWPORT, values);
    EXPECT_EQ(std::vector<GLint>(values, values + 4), (std::vector<GLint>{1, 2, 100, 50}));
}

/// A GPU mesh of the square's four corners in clip space, with the strips
/// given.
struct GPUSquare {
    // The attribute key refers to this array and not to a copy, so the square must outlive every
    // draw of its mesh.
    float positions[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    vxGeom::MeshSequenceShort triangles, lines;
    vx::Reference<Mesh> mesh{new Mesh};

    GPUSquare()
    {
        triangles.mPoints.resize(4);
        triangles.mLengths.resize(1);
        lines.mPoints.resize(5);
        lines.mLengths.resize(1);
        // The strip yields the triangles 0-1-2 and 1-2-3, which fill the square. The loop walks
        // the border and repeats corner 0, since a line strip does not close itself.
        const unsigned short strip[] = {0, 1, 2, 3}, loop[] = {0, 1, 3, 2, 0};
        std::copy(strip, strip + 4, triangles.mPoints.data());
        std::copy(loop, loop + 5, lines.mPoints.data());
        triangles.mLengths[0] = 4;
        lines.mLengths[0] = 5;
        mesh->mNumVertices = 4;
        mesh->addBuffer(new VertexAttributeBuffer(VertexAttributeKey::create(positions, sizeof positions),
                                                  new VertexAttribute(vxGeom::PointMesh::VerticesName, 3,
                                                                      VertexAttribute::kPositions)));
        // Only the lines are attached here. The triangles are filled in but left to the test,
        // which draws once before and once after attaching them.
        mesh->setLineStrips(MeshSequenceKey::create(&lines));
    }
};

TEST_F(DrawUtils, GPUMeshesDrawTheirTriangleStripsElseTheirLineStrips)
{
    GPUSquare square;
    vx::Reference<SolidColorShader> shader(new SolidColorShader);
    grtest::Framebuffer target(8, 8);
    // Identity matrices let the corners pass as clip coordinates, so the square covers the whole
    // target. Attributes and uniforms are set after the shader is enabled and undone before it is
    // disabled.
    auto draw = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        machine().matrixMode(vxRen::kProjection);
        machine().loadMatrix(vxLinear::AffineMatrix(1.0));
        machine().matrixMode(vxRen::kModelView);
        machine().loadMatrix(vxLinear::AffineMatrix(1.0));
        // A failed ASSERT leaves only this lambda; the test itself goes on to its pixel checks.
        ASSERT_TRUE(shader->enable(device()));
        vx::Reference<Geometry> geometry(square.mesh);
        const vx::list<vxRen::MeshAttribute>& attributes = shader->getAttributes(device());
        enableAttribs(geometry, attributes);
        shader->setupUniforms(vxGeom::Camera(), device());
        drawGeometry(vxGeom::Camera(), geometry);
        shader->clearUniforms(device());
        disableAttribs(geometry, attributes);
        shader->disable(device());
    };
    // Only lines: the inside stays clear.
    draw();
    EXPECT_EQ(target.pixel(4, 4), (std::vector<int>{0, 0, 0, 0}));
    square.mesh->setTriStrips(MeshSequenceKey::create(&square.triangles));
    draw();
    // The mesh now has both kinds of strip and the triangles win. Red is the shader's colour when
    // none is set.
    EXPECT_EQ(target.pixel(4, 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(target.pixel(0, 7), (std::vector<int>{255, 0, 0, 255}));
}

TEST_F(DrawUtils, ImageProcessRunsTheShaderOverTheWholeFramebuffer)
{
    vxRen::FBOInfo info;
    info.width = 6;
    info.height = 4;
    FBOKey key = drawSystem->getFBOPool().getKey(info);
    vx::Reference<SolidColorShader> shader(new SolidColorShader);
    shader->mColor.mValue = vxUtil::Color{0, 1, 0, 1};
    const int depthStack = machine().depthStencilState().depthTest();
    imageProcess(device(), shader, key);
    EXPECT_EQ(machine().depthStencilState().depthTest(), bool(depthStack));
    EXPECT_EQ(machine().getMatrixMode(), vxRen::kModelView);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The viewport is not put back like the depth test and the matrix mode: it stays at the
    // framebuffer's width.
    EXPECT_EQ(viewport[2], 6);
    key->bind();
    for (auto [x, y] : {std::pair{0, 0}, {5, 3}, {2, 1}})
        EXPECT_EQ(vxTest::glPixel(x, y), (std::vector<int>{0, 255, 0, 255}));
    key->unbind();
}

// A mesh of 70,000 vertices whose only triangles use the last four: with
// indices cut to 16 bits they would use vertices far outside the view.
TEST_F(DrawUtils, ListWorldsDrawMeshesBeyondSixteenBitIndices)
{
    constexpr int kVertices = 70000;
    std::vector<vxGeom::MeshVertex> vertices(kVertices, vxGeom::MeshVertex{100, 100, 0});
    const vxGeom::MeshVertex corners[] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    std::copy(corners, corners + 4, vertices.end() - 4);
    vx::Reference<vxGeom::CompactMesh> mesh(
        new vxGeom::CompactMesh(kVertices, vertices.data(), nullptr, nullptr, nullptr));
    // k is 69996, which cut to 16 bits is 4460, one of the vertices at (100, 100, 0); the centre
    // pixel would then stay clear.
    const int k = kVertices - 4;
    const int triangles[] = {k, k + 1, k + 2, k + 3, k + 2, k + 1};
    mesh->copyTriangles(2, triangles);

    vx::Reference<SimpleScene> scene(new SimpleScene(&device(), true));
    drawSystem->setActiveScene(scene);
    DrawContext context(drawSystem.get(), drawSystem->allocateID());
    // The address, not the value, names the owner: the same pointer goes to Draw and to
    // deleteDrawData at the end.
    int owner = 0;
    {
        Draw draw(context, &owner, false);
        draw.setColor(0, 0, 1, 1);
        draw.setMesh(mesh);
        draw.emit();
    }
    grtest::Framebuffer target(8, 8);
    scene->draw(grtest::orthoCamera(8, 8));
    EXPECT_EQ(target.pixel(4, 4), (std::vector<int>{0, 0, 255, 255}));
    drawSystem->setActiveScene(nullptr);
    drawSystem->deleteDrawData(&owner);
}

}  // namespace
