/*
 * Draws a skeleton's implicit body and checks the pixels, the emitted draw items and the GPU
 * memory used. SetUp() registers the module's draws by broadcasting a message and aims a front
 * camera; after that each frame() brings the items up to date, and tests look them up by debug
 * name or read the target. The tessellation covers one half of the body, and a second item mirrors
 * it across x = 0. The debug switches live in a shared instance, so a test that enables one must
 * also disable it.
 */
#include "Framework/DataModel/gui/Implicit/akDMGImpDraw.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshBoundingBox.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Framework/DataModel/gui/Implicit/akDMGImplicitInitialize.h"
#include "Framework/DataModel/gui/Implicit/akGRImplicitShader.h"
#include "Framework/DataModel/gui/akDMGTestSupport.h"
#include "Framework/Graphics/Geometry/akGRMesh.h"
#include "Framework/Graphics/Materials/Shaders/akGRVertexColorShader.h"
#include "Framework/Resources/akRESReadResourceFilesMsg.h"

#include <gtest/gtest.h>

namespace {

/// The document view with the implicit module's drawing registered as the
/// application sets it up, looking at the figure's body from the front
/// (along +y, z up) through an orthographic camera that frames it.
class ImpDrawing : public dmgtest::DocumentViewTest {
protected:
    void SetUp() override
    {
        DocumentViewTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be checked here before anything it should have built is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        setUpView();
        akDMG::initializeImplicit();
        akDMG::RegisterObjectDrawMsg registration(*documentDraw);
        services.broadcaster.broadcast(registration);
        frontCamera();
    }

    void frontCamera()
    {
        vx::Reference<vxGeom::CompactMesh> half = tessellationOf(skeleton)->get();
        ASSERT_TRUE(half);
        vxGeom::BoundingBox box;
        vxGeom::meshBoundingBox(*half, box);
        const float* lo = box.mMin;
        const float* hi = box.mMax;
        // Only the upper x limit counts, because the mesh is one half and its mirror image reaches
        // equally far to the other side. With hi[0] at 2, a height of 6 and a depth of 1, side is
        // 1.2 * 6 = 7.2 and the camera spans -7.2 to 7.2.
        const double side = 1.2 * std::max(hi[0], std::max(hi[2] - lo[2], hi[1] - lo[1]));
        centreZ = (lo[2] + hi[2]) / 2;
        // From 50 in front: the eye distances 1 to 100 hold the whole body.
        front = grtest::orthoCamera(kSize, kSize, -side, side);
        front.setWorldToEye(vxLinear::Point(0, 0, centreZ), vxLinear::Point(0, -50, centreZ),
                            vxLinear::Normal(0, 0, 1));
        // The document's camera and the pipeline get the same camera that pixelAt() projects with;
        // if they differed, the pixels read would not lie where the body is drawn.
        document->camera()->modifyCameraDirectly() = front;
        pipeline->setCamera(front);
    }

    /// The pixel showing the world point (x, ·, z) from the front.
    std::vector<int> pixelAt(double x, double z) const
    {
        // The view runs along y without perspective, so the depth does not affect the pixel and 0
        // serves for it. The window position is then cut down to whole pixels.
        vxLinear::Point window;
        front.project(vxLinear::Point(x, 0, z), window, false);
        return target->pixel(int(window.mX), int(window.mY));
    }

    // Keeps the order of itemsOf(), which the first test relies on to tell the half from its
    // mirror image.
    std::vector<akGR::DrawItem*> named(const char* name) const
    {
        std::vector<akGR::DrawItem*> out;
        for (akGR::DrawItem* item : itemsOf(skeleton->owner()))
            if (std::string(item->mDebugString.asChar()) == name)
                out.push_back(item);
        return out;
    }

    // The flag is changed inside a modification and sent, so the drawing learns of it; the items
    // themselves change at the next frame().
    void setSuppressed(bool suppressed)
    {
        akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
        akDMD::TypedMod<akDMD::ImpTessellation> mod(tessellation);
        tessellation->setSupress(suppressed);
        mod.send();
    }

    vxGeom::Camera front;
    double centreZ = 0;
};

/// The surface shader's colour (0.46, 0.44, 0.40) lit from the viewer:
/// some fraction of it, at least `least`, opaque.
testing::AssertionResult isBodyColour(const std::vector<int>& pixel, double least = 0.5)
{
    // The light's strength is worked out from green and then applied to the other channels. A
    // green of 90 gives 90 / 112.2, about 0.80, so red should be near 94 and blue near 82.
    const double intensity = pixel[1] / (0.44 * 255);
    const std::vector<int> expected = {grtest::byteOf(0.46 * intensity), pixel[1], grtest::byteOf(0.40 * intensity),
                                       255};
    // Without the lower limit an opaque black pixel would pass, since an intensity of zero scales
    // every channel to zero. The upper limit leaves a little room for rounding above full light.
    if (intensity < least || intensity > 1.01)
        return testing::AssertionFailure() << "intensity " << intensity;
    return grtest::near(pixel, expected, 2);
}

TEST_F(ImpDrawing, TheBodyDrawsThroughItsRegisteredDrawInTheSurfaceColourOnBothHalves)
{
    frame();
    ASSERT_NE(dynamic_cast<akDMG::ImpDraw*>(documentDraw->getDraw(skeleton->owner())), nullptr);
    const std::vector<akGR::DrawItem*> surfaces = named("IsoSurface");
    ASSERT_EQ(surfaces.size(), 2u);

    // The trunk faces the viewer just beside the mirror plane, on either side.
    EXPECT_TRUE(isBodyColour(pixelAt(1, centreZ), 0.8));
    // Left and right are compared with each other, so a mirror half that is missing or lit from
    // the wrong side shows up.
    EXPECT_TRUE(grtest::near(pixelAt(-1, centreZ), pixelAt(1, centreZ), 2));
    // Beside the body: not the body.
    EXPECT_FALSE(isBodyColour(target->pixel(0, kSize - 1)));

    // The second item mirrors the first across x = 0 with its strips wound
    // the other way, over the same vertex buffers.
    const akGR::DrawItem& half = *surfaces[0];
    const akGR::DrawItem& mirror = *surfaces[1];
    EXPECT_EQ(half.mType, 0);
    EXPECT_FALSE(half.mPickable);
    EXPECT_TRUE(dynamic_cast<akGR::ImplicitShader*>(half.getShader().get()));
    // The x axis pointing to -1 is what makes this transform a reflection.
    EXPECT_EQ(const_cast<akGR::DrawItem&>(mirror).getTransform().getX(), vxLinear::Vector(-1, 0, 0));
    auto* halfMesh = dynamic_cast<akGR::Mesh*>(half.getGeometry().get());
    auto* mirrorMesh = dynamic_cast<akGR::Mesh*>(mirror.getGeometry().get());
    ASSERT_TRUE(halfMesh && mirrorMesh);
    EXPECT_EQ(halfMesh->getBuffer("vertices"), mirrorMesh->getBuffer("vertices"));
    EXPECT_EQ(halfMesh->getBuffer("normals"), mirrorMesh->getBuffer("normals"));
    // A reflection reverses the winding of every triangle, so strips reused unchanged would turn
    // the mirrored half's back faces to the viewer.
    EXPECT_NE(halfMesh->getTriStrips().compare(mirrorMesh->getTriStrips()), 0);

    // Nothing changed: nothing is emitted again.
    frame();
    // The pointers are compared, so replacing the items with equal new ones would fail as well.
    EXPECT_EQ(named("IsoSurface"), surfaces);
}

TEST_F(ImpDrawing, EachEmissionReplacesTheGPUResourcesOfTheLast)
{
    frame();
    frame();
    // The baseline is read after two frames, so anything the second frame still allocates is
    // already included.
    const unsigned long used = services.cache.getMemoryUsed();
    for (int i = 0; i < 2; ++i) {
        // Forces a new emission although nothing has changed. If the previous buffers were kept,
        // memory use would grow with each round, so it must match the baseline exactly.
        documentDraw->getDraw(skeleton->owner())->setModified();
        frame();
        EXPECT_EQ(services.cache.getMemoryUsed(), used) << i;
    }
}

TEST_F(ImpDrawing, ASuppressedBodyLeavesNoItemAndComesBack)
{
    frame();
    setSuppressed(true);
    frame();
    EXPECT_TRUE(named("IsoSurface").empty());
    setSuppressed(false);
    frame();
    EXPECT_EQ(named("IsoSurface").size(), 2u);
}

TEST_F(ImpDrawing, TheDebugViewsColourBySegmentAndAddTheEdges)
{
    frame();
    akSupport::Debug& debug = akSupport::Debug::getInstance();
    debug.enable(akSupport::kDebugDrawTopoMeshEdges);
    frame();
    const std::vector<akGR::DrawItem*> items = itemsOf(skeleton->owner());
    // Switched off before the assertions, because a failing ASSERT leaves the test and the switch
    // would stay on for later tests.
    debug.disable(akSupport::kDebugDrawTopoMeshEdges);
    // The two surface halves come first and the edges are added as a third item.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[2]->mPickable);
    EXPECT_FLOAT_EQ(items[2]->getColor().alpha, 0.1f);
    const vx::Reference<vxGeom::CompactMesh> half = tessellationOf(skeleton)->get();
    // Each triangle brings its own three edges and shared ones are not merged: two triangles with
    // a common side give 6 lines, not 5.
    EXPECT_EQ(half->getNumLines(), 3 * half->getNumTriangles());

    debug.enable(akSupport::kDebugDrawSkeletonAffinity);
    frame();
    const std::vector<akGR::DrawItem*> affinity = named("IsoSurface");
    debug.disable(akSupport::kDebugDrawSkeletonAffinity);
    // This view emits a single surface item, shaded by vertex colour, in place of the usual two
    // halves; the frame after the switch is off brings both back.
    ASSERT_EQ(affinity.size(), 1u);
    EXPECT_TRUE(dynamic_cast<akGR::VertexColorShader*>(affinity[0]->getShader().get()));
    frame();
    EXPECT_EQ(named("IsoSurface").size(), 2u);
}

TEST_F(ImpDrawing, TheModuleReadsItsResourceFile)
{
    services.table.add(&loader);
    akRES::ReadResourceFilesMsg message(&loader);
    services.broadcaster.broadcast(message);
    // The test names no file itself; it only looks the library up by name once the message has
    // been broadcast.
    EXPECT_TRUE(loader.getLibrary("DMG"));
}

}  // namespace
