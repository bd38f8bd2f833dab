/*
 * Draws a cube sculpt mesh with one chart per face in a document view and checks screen pixels,
 * draw items, chart meshes and log text after each kind of change. The usual path is: set up the
 * view, draw a frame, change chart data in memory, send the change through the mesh, then draw
 * again and look. A change has to be sent before the next frame, because writing to a chart's
 * arrays or image announces nothing by itself. Debug codes live in one shared instance, so a code
 * left on stays on for later frames; the fixture's TearDown switches a range of them off.
 */
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"

#include "Framework/DataModel/defn/akDMDDocumentMessages.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Modules/Sculpt/geom/akSCPPixelClones.h"
#include "Modules/Sculpt/geom/alg/akSCPChartMeshes.h"
#include "akDMGSculptTestSupport.h"

#include <gtest/gtest.h>

namespace {

using dmgtest::DebugLog;

// Adds a round trip through a project file to the shared fixture. The tests that need it call it
// before setUpSculptView, so that the view is built over the copy that was read and not over the
// document that was written.
class SculptMeshDrawing : public dmgtest::SculptViewTest {
protected:
    /// Saves the document as a project, reads it back and makes the copy the
    /// view's current document.
    akDMD::Document* restoreProject()
    {
        akDMDTest::PacketFiles files(services);
        int status = -1;
        const std::string bytes = files.write(*document, ioWriteTaggedBinary, &status);
        EXPECT_EQ(status, ioContextOk);
        EXPECT_EQ(files.read(bytes), ioContextOk);
        akDMD::Document* restored = keep(files.takeDocument());
        if (!restored) {
            ADD_FAILURE() << "no document read";
            return nullptr;
        }
        // Until here the pointer refers to the attribute of the original document. Clearing it
        // lets a copy without a sculpt mesh be reported, where the old pointer would let the tests
        // go on with the wrong mesh.
        sculpt = nullptr;
        for (akDMD::Object* object : restored->getObjects())
            for (akDMD::Attribute* attribute : object->getAttributes())
                if (auto* found = dynamic_cast<akDMD::SculptMesh*>(attribute))
                    sculpt = found;
        if (!sculpt) {
            ADD_FAILURE() << "no sculpt mesh read";
            return nullptr;
        }
        // findFront asserts, but a fatal assertion only leaves findFront itself, so the null check
        // after it is what stops this method. The search is needed because the old front chart
        // belongs to the original mesh.
        findFront();
        if (!front)
            return nullptr;
        document = restored;
        services.publish(restored);
        services.table.add(drawSystem.get());
        services.table.add(properties.get());
        // The restored document gets the fixture's camera, so that a pixel position means the same
        // place on the cube as in the tests without a round trip.
        restored->camera()->modifyCameraDirectly() = camera;
        return restored;
    }
};

TEST_F(SculptMeshDrawing, DrawsEveryChartWithItsTextureAndFollowsPaint)
{
    setUpSculptView();
    frame();
    ASSERT_EQ(int(itemsNamed("SculptMesh").size()), mesh().mNumCharts);
    EXPECT_TRUE(grtest::near(pixel(0, 0), chartColor(front->mIndex)));

    // Paint on the front chart reaches the screen on the next frame, and
    // only that chart's texture is uploaded again.
    paint(*front, {250, 10, 10, 255});
    // paint only overwrites the image's bytes in memory. This message is what marks the chart's
    // texture as waiting for upload.
    sendTextureChange(*front);
    // Held by reference, so the same variable shows one bit set now and none once the frame has
    // done the upload.
    const vxUtil::BitField& waiting = sculptDraw().shading().texturesModified();
    EXPECT_EQ(waiting.numBitsSet(), 1);
    EXPECT_TRUE(waiting.getBit(front->mIndex));
    frame();
    EXPECT_EQ(waiting.numBitsSet(), 0);
    EXPECT_TRUE(grtest::near(pixel(0, 0), {250, 10, 10, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SculptMeshDrawing, ARestoredProjectDrawsItsChartTexturesFromTheImagesItRead)
{
    ASSERT_NE(restoreProject(), nullptr);
    setUpSculptView();
    frame();
    EXPECT_TRUE(grtest::near(pixel(0, 0), chartColor(front->mIndex)));
    // The texture on the GPU takes its size from the image that was read back, so a wrong or
    // missing image would show here even if the middle pixel happened to match.
    EXPECT_EQ(sculptDraw().shading().getFBOKey(front)->info().width, front->mTexture->image()->width());
}

// Restoring computes the clones once: the texels under the charts keep
// their colour and full alpha, and a document restored again with clones
// already there is left as it is (clones are appended, never replaced).
TEST_F(SculptMeshDrawing, ARestoredProjectPreparesItsChartTexturesOnce)
{
    akDMD::Document* restored = restoreProject();
    ASSERT_NE(restored, nullptr);
    setUpSculptView();
    // Setting up the view has already drawn once without making clones. This precondition shows
    // that the clones found later come from the restored message.
    ASSERT_FALSE(akSCP::havePixelClones(mesh()));
    // Each call is one complete restore: the message is broadcast inside a transaction of its own,
    // which is committed before anything is checked.
    const auto restoredOnce = [&] {
        akDMD::DocumentRestoredMsg message(*restored);
        services.txn.startTransaction();
        services.broadcaster.broadcast(message);
        services.txn.commitTransaction();
    };
    restoredOnce();
    ASSERT_TRUE(akSCP::havePixelClones(mesh()));
    // Filled in the order of mCharts but read by mIndex below, which relies on each chart standing
    // at its own index.
    std::vector<std::size_t> clones;
    for (akSCP::Chart* chart : mesh().mCharts)
        clones.push_back(chart->mTexture->clones().size());
    frame();
    EXPECT_TRUE(grtest::near(pixel(0, 0), chartColor(front->mIndex)));

    restoredOnce();
    for (akSCP::Chart* chart : mesh().mCharts)
        EXPECT_EQ(chart->mTexture->clones().size(), clones[chart->mIndex]) << chart->mIndex;
}

TEST_F(SculptMeshDrawing, AStrokeReuploadsOnlyTheChartsItMoved)
{
    setUpSculptView();
    frame();
    // Holding references keeps both meshes alive over the next frame. Comparing pointers
    // afterwards then proves a refresh in place, since a new mesh could not have been given the
    // old one's address.
    vx::Reference<akGR::Mesh> frontMesh = sculptDraw().geometry().getMesh(front);
    // The next chart by index, wrapping round at the end: with six charts, index 5 leads to 0. It
    // differs from the front chart as long as the mesh has more than one.
    const akSCP::Chart* other = mesh().mCharts[(front->mIndex + 1) % mesh().mNumCharts];
    vx::Reference<akGR::Mesh> otherMesh = sculptDraw().geometry().getMesh(other);
    // Component 2 is z. The front face lies at z = 0.5, so raising its vertices by 0.25 should
    // move this bound to 0.75.
    const double frontTop = frontMesh->getBoundingBox().mMax[2];
    const double otherTop = otherMesh->getBoundingBox().mMax[2];

    // Push the front face towards the eye.
    for (int i = 0; i < front->mNumVertices; ++i)
        front->mVertexData[i].mZ += 0.25f;
    // Only the front chart's bit is set in the message, and as a change of vertices, so its mesh
    // is refreshed while the other chart's bound has to stay exactly equal.
    sendChartChange(*front, &akSCP::Modification::setVertices);
    EXPECT_TRUE(sculptDraw().isModified());
    frame();
    EXPECT_EQ(sculptDraw().geometry().getMesh(front), frontMesh) << "refreshed in place";
    EXPECT_NEAR(frontMesh->getBoundingBox().mMax[2], frontTop + 0.25, 1e-6);
    EXPECT_EQ(otherMesh->getBoundingBox().mMax[2], otherTop);
    EXPECT_TRUE(grtest::near(pixel(0, 0), chartColor(front->mIndex)));
}

TEST_F(SculptMeshDrawing, ARefreshedChartIsDrawnFromItsNewPositions)
{
    setUpSculptView();
    frame();
    // Without this check the final expectation could pass simply because the front chart was not
    // visible in the first place.
    ASSERT_TRUE(grtest::near(pixel(0, 0), chartColor(front->mIndex)));

    // Move the front face out of the view: the GPU must draw the new array.
    for (int i = 0; i < front->mNumVertices; ++i)
        front->mVertexData[i].mX += 5;
    sendChartChange(*front, &akSCP::Modification::setVertices);
    frame();
    // The cube is one unit wide, so a shift of 5 in x takes the face clear of the middle of the
    // view. Seeing its colour there would mean that the old vertex array was still being drawn.
    EXPECT_FALSE(grtest::near(pixel(0, 0), chartColor(front->mIndex)));
}

TEST_F(SculptMeshDrawing, UndoRefreshesEveryChartAndTexture)
{
    setUpSculptView();
    frame();
    // The state to return to. It is taken after the first frame and before the paint, so that
    // rolling back undoes the paint alone.
    const vx::Reference<akTXN::State> before = commit();
    // This comes before paint, because paint writes straight into the image's memory and the
    // rollback has to bring the earlier texels back.
    front->mTexture->transactImage();
    paint(*front, {0, 0, 250, 255});
    sendTextureChange(*front);
    commit();
    frame();
    EXPECT_TRUE(grtest::near(pixel(0, 0), {0, 0, 250, 255}));

    rollTo(before);
    EXPECT_TRUE(sculptDraw().isModified());
    // Only one chart was painted, yet a rollback marks the texture of each chart: it does not go
    // by which chart the undone change touched.
    EXPECT_EQ(sculptDraw().shading().texturesModified().numBitsSet(), mesh().mNumCharts);
    frame();
    EXPECT_TRUE(grtest::near(pixel(0, 0), chartColor(front->mIndex)));
}

TEST_F(SculptMeshDrawing, DiagnosticViewsDrawWithoutError)
{
    setUpSculptView();
    frame();
    // The counts follow from the cube: edges, normals and boundaries give one item per chart,
    // hence 6, while a cross section is one item for the whole mesh.
    struct Case {
        akSupport::DebugCode code;
        const char* item;
        int count;  // items of that name; -1: at least one
    } const cases[] = {
        {akSupport::kDebugDrawSculptMeshEdges, "Sculpt Mesh Edges", 6},
        {akSupport::kDebugDrawMeshVertexNormals, "Sculpt Mesh vertex Normals", 6},
        {akSupport::kDebugDrawXSectionBoxCenter, "Sculpt Cross Section", 1},
        {akSupport::kDebugDrawYSectionBoxCenter, "Sculpt Cross Section", 1},
        {akSupport::kDebugDrawZSectionBoxCenter, "Sculpt Cross Section", 1},
        {akSupport::kDebugDrawSculptChartColoring, "Sculpt Mesh Chart Boundaries", 6},
    };
    // Each code is switched off and a frame drawn before the next case. The three cross sections
    // share one item name, so a leftover from one would be counted in the next.
    for (const Case& c : cases) {
        akSupport::Debug::getInstance().enable(c.code);
        // Nothing is sent through the mesh here; switching the code is enough to make the draw
        // modified.
        EXPECT_TRUE(sculptDraw().isModified()) << c.item;
        frame();
        EXPECT_EQ(int(itemsNamed(c.item).size()), c.count) << c.item;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.item;
        akSupport::Debug::getInstance().disable(c.code);
        frame();
        EXPECT_TRUE(itemsNamed(c.item).empty()) << c.item;
    }

    // The wireframe shows every face's outline; a vertex normal is 0.02 long.
    akSupport::Debug::getInstance().enable(akSupport::kDebugDrawSculptMeshEdges);
    akSupport::Debug::getInstance().enable(akSupport::kDebugDrawMeshVertexNormals);
    frame();
    for (akGR::DrawItem* item : itemsNamed("Sculpt Mesh vertex Normals")) {
        const vxGeom::CompactMesh& lines = *static_cast<const akGR::CompactMeshGeometry&>(*item->getGeometry()).getMesh();
        // The vertices come in two halves, one for each end of the lines, so vertex i is joined to
        // vertex n + i. With 10 normals there are 20 vertices and the first line runs from 0 to
        // 10.
        const int n = lines.getNumVertices() / 2;
        ASSERT_EQ(lines.getNumLineStrips(), n);
        const vxGeom::MeshVertex& a = lines.getVertices()[0];
        const vxGeom::MeshVertex& b = lines.getVertices()[n];
        EXPECT_NEAR(std::hypot(b.mX - a.mX, b.mY - a.mY, b.mZ - a.mZ), 0.02, 1e-6);
    }
    // The edges stay on for the next check, where they have to suppress the chart outlines that
    // the table above expects when colouring is on alone.
    akSupport::Debug::getInstance().disable(akSupport::kDebugDrawMeshVertexNormals);

    // Chart colouring: a flat colour of its own per chart; with the edges on,
    // no chart outlines.
    akSupport::Debug::getInstance().enable(akSupport::kDebugDrawSculptChartColoring);
    frame();
    EXPECT_TRUE(itemsNamed("Sculpt Mesh Chart Boundaries").empty());
    const std::vector<akGR::DrawItem*> charts = itemsNamed("SculptMesh");
    ASSERT_EQ(int(charts.size()), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(charts[i]->getShader(), nullptr);
        vxUtil::HSV hsv;
        // Steps of 149 degrees keep neighbouring indices far apart in hue: charts 0 to 5 get 0,
        // 149, 298, 87, 236 and 25. The comparison relies on the items coming in chart order.
        hsv.hue = float((i * 149) % 360);
        hsv.saturation = 0.4f;
        hsv.value = 0.8f;
        vxUtil::Color expected{0, 0, 0, 1};
        vxUtil::HSVtoRGB(hsv, expected);
        EXPECT_NEAR(charts[i]->mColor.red, expected.red, 1e-6) << i;
        EXPECT_NEAR(charts[i]->mColor.green, expected.green, 1e-6) << i;
        EXPECT_NEAR(charts[i]->mColor.blue, expected.blue, 1e-6) << i;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SculptMeshDrawing, TheAlternativeDiagonalTogglesWithEveryChange)
{
    setUpSculptView();
    frame();
    const akSCP::Chart* chart = mesh().mCharts[0];
    // A copy, because the chart's own strips may be rewritten while the code is on. Switching on
    // and off are two changes, after which the points must be back in exactly this order.
    const std::vector<unsigned short> first(chart->mTriStrips.mPoints.begin(), chart->mTriStrips.mPoints.end());
    akSupport::Debug::getInstance().enable(akSupport::kDebugAltDiagonalAlg);
    EXPECT_TRUE(sculptDraw().isModified());
    frame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    akSupport::Debug::getInstance().disable(akSupport::kDebugAltDiagonalAlg);
    frame();
    const std::vector<unsigned short> again(chart->mTriStrips.mPoints.begin(), chart->mTriStrips.mPoints.end());
    EXPECT_EQ(again, first);
    EXPECT_TRUE(grtest::near(pixel(0, 0), chartColor(front->mIndex)));
}

TEST_F(SculptMeshDrawing, TheSymmetryCutFollowsTheSettingTheChannelsAndThePolicy)
{
    setUpSculptView();
    frame();
    EXPECT_TRUE(itemsNamed("Sculpt Cross Section").empty());

    // Symmetry wins over channel 6: the cut lies in x = 0.
    akSupport::Debug::getInstance().enable(akSupport::kDebugDrawYSectionBoxCenter);
    akSupport::set<bool>(symmetry, true, akSupport::ModComplete);
    EXPECT_TRUE(sculptDraw().isModified());
    frame();
    std::vector<akGR::DrawItem*> cut = itemsNamed("Sculpt Cross Section");
    ASSERT_EQ(cut.size(), 1u);
    // Returns a bare pointer into the item's vertex buffer, three floats per point, so it is read
    // before the next frame can replace the cut and is fetched again afterwards.
    auto cutPoints = [](akGR::DrawItem* item) {
        const auto& mesh = static_cast<const akGR::Mesh&>(*item->getGeometry());
        return std::make_pair(mesh.getBuffer(vxGeom::PointMesh::VerticesName)->getBuffer(), mesh.mNumVertices);
    };
    auto [points, count] = cutPoints(cut[0]);
    // An empty cut would let the loop below pass without checking a single point.
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(points[3 * i], 0, 1e-5);
    EXPECT_NEAR(cut[0]->mColor.alpha, 40 / 255.0f, 1e-6);

    // Off again: channel 6's cut in y = 0.
    akSupport::set<bool>(symmetry, false, akSupport::ModComplete);
    frame();
    cut = itemsNamed("Sculpt Cross Section");
    ASSERT_EQ(cut.size(), 1u);
    std::tie(points, count) = cutPoints(cut[0]);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(points[3 * i + 1], 0, 1e-5);

    // The modelling policy with its cut switched off draws none.
    auto& policy = static_cast<akDMG::DefaultSculptMeshDrawPolicy&>(
        *documentDraw->getDrawPolicy(typeid(akDMG::SculptMeshDraw)));
    policy.enableSymmetryPlaneIntersection(false);
    // The flag was changed inside the policy object already registered; the same object is then
    // set again before the frame that has to show the change.
    documentDraw->setDrawPolicy(typeid(akDMG::SculptMeshDraw), &policy);
    frame();
    // Symmetry is off and channel 6 is still on at this point, so the policy's switch holds back
    // the channel's cut as well.
    EXPECT_TRUE(itemsNamed("Sculpt Cross Section").empty());
}

TEST_F(SculptMeshDrawing, ThePreviousCutLivesAsLongAsItsUsers)
{
    akSupport::set<bool>(symmetry, true, akSupport::ModComplete);
    setUpSculptView();
    frame();
    std::vector<akGR::DrawItem*> cut = itemsNamed("Sculpt Cross Section");
    ASSERT_EQ(cut.size(), 1u);
    // Whoever still holds the cut's geometry (a world's batch, a pick in
    // flight) reads its points after the next cut replaced it.
    const vx::Reference<akGR::Geometry> held = cut[0]->getGeometry();
    const auto& heldMesh = static_cast<const akGR::Mesh&>(*held);
    // Copied by value, to compare with what the held geometry still contains once the draw has
    // moved on to another cut.
    const float x = heldMesh.getBuffer(vxGeom::PointMesh::VerticesName)->getBuffer()[0];
    // Off and on again with no frame between leaves the setting as it was, yet the next frame must
    // still build a new cut.
    akSupport::set<bool>(symmetry, false, akSupport::ModComplete);
    akSupport::set<bool>(symmetry, true, akSupport::ModComplete);
    frame();
    // The old geometry is still held, so its address cannot be reused and unequal pointers really
    // mean a new object.
    ASSERT_NE(itemsNamed("Sculpt Cross Section")[0]->getGeometry(), held);
    EXPECT_EQ(heldMesh.getBuffer(vxGeom::PointMesh::VerticesName)->getBuffer()[0], x);
}

TEST_F(SculptMeshDrawing, BrokenContractsDrawNothingAndSaySo)
{
    setUpSculptView();
    // No sculpt draw policy: charts in the emitter's green, no cut.
    akSupport::set<bool>(symmetry, true, akSupport::ModComplete);
    documentDraw->setDrawPolicy(typeid(akDMG::SculptMeshDraw), nullptr);
    {
        // The log has to exist before the frame it listens to, and its block ends it before the
        // second log of this test begins.
        DebugLog log(akSupport::kDebugGraphicsDraw);
        frame();
        EXPECT_TRUE(log.has("SculptMeshDraw: no sculpt draw policy"));
    }
    // Symmetry is on, so a cut would be due; without a policy it is left out while the charts are
    // still drawn.
    EXPECT_TRUE(itemsNamed("Sculpt Cross Section").empty());
    for (akGR::DrawItem* item : itemsNamed("SculptMesh"))
        EXPECT_EQ(item->getShader(), nullptr);

    // A chart of another mesh has no GPU mesh, texture or FBO.
    akSCP::Chart stranger(services.txn, 0, false);
    // Covers only the refused requests below. Each of them answers with null, an empty key or
    // false, for a foreign chart and for a null one alike, and the log must name the reason.
    DebugLog log(akSupport::kDebugGraphicsDraw);
    EXPECT_EQ(sculptDraw().geometry().getMesh(&stranger), nullptr);
    EXPECT_EQ(sculptDraw().geometry().getMesh(nullptr), nullptr);
    EXPECT_FALSE(sculptDraw().shading().getFBOKey(&stranger));
    vx::Reference<vxImage::Image> image = new vxImage::ImageRGBA;
    EXPECT_FALSE(sculptDraw().shading().readPixels(&stranger, image));
    EXPECT_TRUE(log.has("not a chart of the mesh"));
    EXPECT_TRUE(log.has("a chart of another mesh"));
}

}  // namespace
