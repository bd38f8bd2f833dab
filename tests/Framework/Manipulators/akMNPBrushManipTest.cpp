// The brush handles on a sculpt cube of the document: claiming, strokes
// through the dispatcher as single undo steps, symmetry, colour sampling and
// the cursor.
#include "Framework/Manipulators/brush/akMNPBrushManip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Framework/DataModel/gui/akDMGColorSampler.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGMaskGenerator.h"
#include "Framework/DataModel/gui/akDMGOverdrawScene.h"
#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Framework/DataModel/gui/akDMGPrepareTextures.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawShading.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Manipulators/akMNPTestSupport.h"
#include "Framework/Manipulators/brush/akMNPColorSamplerManip.h"
#include "Framework/Manipulators/brush/akMNPGeomBrushManip.h"
#include "Framework/Manipulators/brush/akMNPPaintBrushManip.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/stroke/akSCPStrokeFixture.h"

namespace {

using akEV::EventType;
using akEV::InteractionType;
using akEVTest::kBegan;
using akEVTest::kEnded;
using akEVTest::kMoved;
using akEVTest::kStill;
using mnptest::finger;

/// The cube [-1, 1]³ as the document's sculpt object, seen from (0, 0, 10);
/// each interaction a claim opens is one transaction of the document, as the
/// call stack makes it.
class MNPBrush : public mnptest::DocumentTest {
protected:
    void SetUp() override
    {
        mnptest::DocumentTest::SetUp();
        // ASSERT failures and skips in the base only return from its SetUp, so they have to be
        // checked here before its members are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        symmetry = akSupport::Property::createUnTxd("ak.sculpt.symmetry");
        // Set explicitly, so strokes are one-sided until a test turns symmetry on.
        akSupport::set(symmetry, false, akSupport::ModComplete);
        properties->insert(symmetry);
        paintColor = akSupport::Property::createUnTxd("ak.tools.PaintBrush.color");
        properties->insert(paintColor);

        services->classes.add(new akDMD::SculptMeshClass);
        // Making the mesh and adding it to the document form one transaction. Its state, `before`,
        // is the untouched cube that undo tests roll back to.
        services->txn.startTransaction();
        sculpt = akDMD::createSculptMesh(scpstroke::makeCubeMesh(services->txn, 8));
        document->addObject(sculpt->owner());
        before = services->txn.commitTransaction();

        dispatcher.sigInteractionStarted.addCallback(
            new vxRTB::FunctionArgMember<akEV::Client&, MNPBrush>(this, &MNPBrush::onInteractionStarted), client);
        dispatcher.sigInteractionEnded.addCallback(
            new vxRTB::FunctionArgMember<akEV::Client&, MNPBrush>(this, &MNPBrush::onInteractionEnded), client);
        brush->params().setSize(0.4f);
        brush->params().setStrength(0.1f);
    }

    void onInteractionStarted(akEV::Client&) { services->txn.startTransaction(); }
    // Each finished interaction appends one state, so states.size() counts undo steps and
    // states.front() is where a redo of the first stroke leads.
    void onInteractionEnded(akEV::Client&) { states.push_back(services->txn.commitTransaction()); }

    akSCP::Mesh& mesh() const { return *sculpt->mesh(); }
    // Joins the vertex and normal arrays of the charts in chart order. Comparing two results is a
    // bitwise test, so an undo must restore the exact values, not merely close ones.
    std::vector<unsigned char> geometryBytes() const
    {
        std::vector<unsigned char> bytes;
        for (const akSCP::Chart* chart : mesh().mCharts) {
            const auto* v = reinterpret_cast<const unsigned char*>(chart->mVertexData);
            bytes.insert(bytes.end(), v, v + chart->mNumVertices * sizeof(akSCP::Vertex));
            const auto* n = reinterpret_cast<const unsigned char*>(chart->mNormalData);
            bytes.insert(bytes.end(), n, n + chart->mNumVertices * sizeof(akSCP::Normal));
        }
        return bytes;
    }
    /// The highest z of the cube's vertices with x on the given side.
    double highestZ(bool positiveX) const
    {
        // Returned unchanged when no vertex lies on the side, which then fails the height checks.
        double top = -1e9;
        // Both tests must agree with the side asked for, which leaves out the band within 0.05 of
        // the middle. For the positive side x = 0.5 passes both and x = 0.02 fails the first; for
        // the negative side x = 0.02 passes the first and fails the second.
        for (const std::array<float, 3>& p : scpstroke::allPositions(mesh()))
            if ((p[0] > 0.05f) == positiveX && (p[0] < -0.05f) == !positiveX)
                top = std::max(top, double(p[2]));
        return top;
    }
    /// A one-finger drag on the front face through the points, by the dispatcher.
    void stroke(const std::vector<akEV::Point>& points)
    {
        // Three points make a press, two moves and a release that repeats the last point. The list
        // must not be empty, since its front and back are read unconditionally.
        dispatch(finger(kBegan, points.front()));
        for (std::size_t i = 1; i < points.size(); ++i)
            dispatch(finger(kMoved, points[i]));
        dispatch(finger(kEnded, points.back()));
    }
    // `keep` holds a reference, so the raw pointer returned stays valid until a test clears
    // `keep`.
    akMNP::GeomBrushManip* geomBrush()
    {
        vx::Reference<akMNP::GeomBrushManip> made = akMNP::GeomBrushManip::create(sculpt, brush);
        keep.push_back(made);
        return made.get();
    }

    vx::Reference<akSupport::Property> symmetry;
    vx::Reference<akSupport::Property> paintColor;
    akDMD::SculptMesh* sculpt = nullptr;
    vx::Reference<akTXN::State> before;
    std::vector<vx::Reference<akTXN::State>> states;
    vx::Reference<scpstroke::RaiseBrush> brush = new scpstroke::RaiseBrush;
    vxRTB::SignalClient client;
};

TEST_F(MNPBrush, AStrokeSculptsBothSidesWithSymmetryAsOneUndoStep)
{
    geomBrush();
    // Set before the press, because a stroke reads the setting when it begins.
    akSupport::set(symmetry, true, akSupport::ModComplete);
    const std::vector<unsigned char> start = geometryBytes();
    // The path stays between x = 0.4 and 0.5, so a raised surface on the negative side can only
    // come from the mirrored stamps.
    stroke({pixelOf(0.4, -0.3, 1), pixelOf(0.5, 0, 1), pixelOf(0.5, 0.3, 1)});
    ASSERT_EQ(states.size(), 1u);
    // The untouched front face lies at z = 1, so 1.01 asks for a visible rise.
    EXPECT_GT(highestZ(true), 1.01);
    EXPECT_NEAR(highestZ(false), highestZ(true), 1e-4);
    EXPECT_TRUE(scptest::holdsInvariants(mesh()));

    // Undo must give back the starting bytes, and rolling forward to the stroke's state must bring
    // back the mirrored side as well.
    services->txn.rollToState(before.get());
    EXPECT_TRUE(geometryBytes() == start);
    services->txn.rollToState(states.front().get());
    EXPECT_GT(highestZ(false), 1.01);
}

TEST_F(MNPBrush, WithoutSymmetryOnlyTheStrokedSideChangesAndTheSettingIsReadAtThePress)
{
    akMNP::GeomBrushManip* manip = geomBrush();
    dispatch(finger(kBegan, pixelOf(0.5, -0.6, 1)));
    dispatch(finger(kMoved, pixelOf(0.5, 0, 1)));
    ASSERT_TRUE(manip->isStroking());
    akSupport::set(symmetry, true, akSupport::ModComplete);  // too late for this stroke
    dispatch(finger(kMoved, pixelOf(0.5, 0.3, 1)));
    dispatch(finger(kEnded, pixelOf(0.5, 0.3, 1)));
    EXPECT_GT(highestZ(true), 1.01);
    // The left side is still flat at z = 1, so the move sent after the setting changed was not
    // mirrored either.
    EXPECT_NEAR(highestZ(false), 1.0, 1e-6);
}

TEST_F(MNPBrush, OnlyAOneFingerTouchOnAFrontFacingSurfaceIsClaimed)
{
    geomBrush();
    // `beside` lies outside the cube's face, which ends at 1 in x and y, so a ray through it meets
    // no surface.
    const akEV::Point front = pixelOf(0.2, 0.1, 1), beside = pixelOf(1.5, 1.5, 1);
    const auto touch = [](akEV::Point at) { return finger(kBegan, at); };
    const auto click = [](akEV::Point at) { return akEVTest::mouse(EventType::MouseButtonPress, at.x, at.y); };
    EXPECT_TRUE(manager->wantInteraction(InteractionType::TapTouch, *touch(front)));
    EXPECT_TRUE(manager->wantInteraction(InteractionType::DragTouch, *touch(front)));
    EXPECT_TRUE(manager->wantInteraction(InteractionType::DragMouse, *click(front)));
    EXPECT_FALSE(manager->wantInteraction(InteractionType::DragTouch, *touch(beside)));
    // The first finger is on the surface, but a second one makes the touch a gesture the brush
    // leaves to others.
    EXPECT_FALSE(manager->wantInteraction(InteractionType::DblTapTouch,
                                          *akEVTest::touches({{0, front.x, front.y, kBegan}, {1, 60, 60, kBegan}})));
    // The same click is claimed as a drag; a bare press is not.
    EXPECT_FALSE(manager->wantInteraction(InteractionType::PressMouse, *click(front)));

    // From inside the cube every surface faces away: touches are the
    // camera's, a mouse click still sculpts.
    setView(vxLinear::Point(0.1, 0.1, 0), vxLinear::Point(0.1, 0.1, -1), vxLinear::Normal::y);
    EXPECT_FALSE(manager->wantInteraction(InteractionType::DragTouch, *touch({100, 100})));
    EXPECT_TRUE(manager->wantInteraction(InteractionType::ClicKMouse, *click({100, 100})));
}

TEST_F(MNPBrush, WithoutAMeshNothingIsClaimedAndEventsAreIgnored)
{
    vx::Reference<akMNP::GeomBrushManip> manip = akMNP::GeomBrushManip::create(nullptr, brush);
    keep.push_back(manip);
    EXPECT_FALSE(manager->wantInteraction(InteractionType::DragTouch, *finger(kBegan, {100, 100})));
    // Sent directly, past the manager's refusal: without a mesh, a press must open no stroke.
    manip->touchEvent(InteractionType::DragTouch, *finger(kBegan, {100, 100}));
    EXPECT_FALSE(manip->isStroking());
}

TEST_F(MNPBrush, TheFirstFingerAloneDrivesTheStroke)
{
    akMNP::GeomBrushManip* manip = geomBrush();
    const akEV::Point a = pixelOf(0.5, -0.6, 1), b = pixelOf(0.5, 0, 1);
    dispatch(finger(kBegan, a));
    dispatch(finger(kMoved, b));
    // Finger 1 lands while finger 0 rests, and the stroke goes on.
    dispatch(akEVTest::touches({{0, b.x, b.y, kStill}, {1, 20, 20, kBegan}}));
    EXPECT_TRUE(manip->isStroking());
    // Lifting finger 0 ends the stroke even though finger 1 is still down.
    dispatch(akEVTest::touches({{0, b.x, b.y, kEnded}, {1, 20, 20, kStill}}));
    EXPECT_FALSE(manip->isStroking());
    const std::vector<unsigned char> after = geometryBytes();
    // A point on the front face, where finger 1 would sculpt if it took the stroke over. The bytes
    // compared below show that it does not.
    const akEV::Point c = pixelOf(-0.5, 0, 1);
    dispatch(akEVTest::touches({{1, c.x, c.y, kMoved}}));
    dispatch(akEVTest::touches({{1, c.x, c.y, kEnded}}));
    EXPECT_TRUE(geometryBytes() == after);
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(MNPBrush, AManipulatorDestroyedMidStrokeFinishesItsStroke)
{
    geomBrush();
    int finishes = 0;
    struct Log {
        int& finishes;
        // Counts the modifications that name no vertex, which is how the end of a sculpting stroke
        // shows up here. The moves report the vertices they changed, so the count stays 0 until
        // the stroke finishes.
        void on(const akSCP::Modification& m) { finishes += m.modifiedVertices().numBitsSet() == 0; }
    } modificationLog{finishes};
    mesh().mSigModified.addCallback(
        new vxRTB::FunctionArgMember<const akSCP::Modification&, Log>(&modificationLog, &Log::on), client);
    dispatch(finger(kBegan, pixelOf(0.5, -0.6, 1)));
    dispatch(finger(kMoved, pixelOf(0.5, 0, 1)));
    EXPECT_EQ(finishes, 0);
    // Drops the fixture's reference with the finger still down. No release has been sent, so the
    // one finish counted next must come from the manipulator's destruction.
    keep.clear();
    EXPECT_EQ(finishes, 1);
    // The release comes too late for the manipulator; the mesh must still hold its invariants
    // afterwards.
    dispatch(finger(kEnded, pixelOf(0.5, 0, 1)));
    EXPECT_TRUE(scptest::holdsInvariants(mesh()));
}

TEST_F(MNPBrush, EventsOutOfOrderDoNothingAndSaySo)
{
    akMNP::GeomBrushManip* manip = geomBrush();
    const akEV::Point at = pixelOf(0.5, 0, 1);
    vxTest::OutputCapture output;
    // The messages checked at the end belong to this debug channel, which is switched off again
    // after the last event so that it stays on for no other test.
    akSupport::Debug::getInstance().enable(akSupport::kDebugManips);
    // A move and a release with no press before them must leave the manipulator without a stroke.
    manip->touchEvent(InteractionType::DragTouch, *finger(kMoved, at));
    manip->touchEvent(InteractionType::DragTouch, *finger(kEnded, at));
    EXPECT_FALSE(manip->isStroking());
    // Events given straight to the manipulator bypass the dispatcher, whose signals would open the
    // transaction, so the test opens one for the stroke itself.
    services->txn.startTransaction();
    manip->touchEvent(InteractionType::DragTouch, *finger(kBegan, at));
    // The second press neither restarts nor nests the stroke: it stays open, and a single release
    // closes it.
    manip->touchEvent(InteractionType::DragTouch, *finger(kBegan, at));
    EXPECT_TRUE(manip->isStroking());
    manip->touchEvent(InteractionType::DragTouch, *finger(kEnded, at));
    services->txn.commitTransaction();
    akSupport::Debug::getInstance().disable(akSupport::kDebugManips);
    EXPECT_FALSE(manip->isStroking());
    EXPECT_NE(output.text().find("no stroke open: the event is ignored"), std::string::npos) << output.text();
    EXPECT_NE(output.text().find("a press during a stroke is ignored"), std::string::npos) << output.text();
}

TEST_F(MNPBrush, TheCursorFollowsTheLastSculptedPointAndStaysInView)
{
    akMNP::GeomBrushManip* manip = geomBrush();
    struct Poi {
        std::vector<vxLinear::Point> seen;
        void on(const vxLinear::Point& p) { seen.push_back(p); }
    } poi;
    manip->sigPointOfInterest.addCallback(new vxRTB::FunctionArgMember<const vxLinear::Point&, Poi>(&poi, &Poi::on),
                                          client);
    stroke({pixelOf(0.5, -0.3, 1), pixelOf(0.5, 0.3, 1)});
    // The whole stroke reports one point of interest, not one for each event.
    ASSERT_EQ(poi.seen.size(), 1u);
    EXPECT_NEAR(manip->position().mX, 0.5, 0.05);
    EXPECT_NEAR(manip->position().mY, 0.3, 0.05);
    // Above the face's z = 1, because the cursor sits on the surface the stroke has just raised.
    EXPECT_GT(manip->position().mZ, 1.0);

    // The camera turns away: the cursor moves onto the line of sight at the
    // same distance from the eye.
    const vxLinear::Point eye(0, 0, 10), old = manip->position();
    {
        akDMD::Camera* camera = document->camera();
        akDMD::TypedMod<akDMD::Camera> modification(camera);
        // The eye stays at z = 10 but now looks towards z = 20, so the old cursor near z = 1 is
        // behind it.
        camera->setWorldToEye(vxLinear::Point(0, 0, 20), eye, vxLinear::Normal::y);
        modification.send();
    }
    ASSERT_EQ(poi.seen.size(), 2u);
    const double distance = (old - eye).length();
    // The old cursor, near (0.5, 0.3, 1), was about 9 away from the eye. Kept at that distance
    // along the new line of sight, it lands near z = 19 with x = 0.
    EXPECT_NEAR(manip->position().mZ, 10 + distance, 1e-9);
    EXPECT_NEAR(manip->position().mX, 0, 1e-9);
    // Compared exactly, since the signal must carry the very position the manipulator now holds.
    EXPECT_EQ(poi.seen.back().mZ, manip->position().mZ);
}

TEST_F(MNPBrush, TheCursorIsASphereOfTheBrushSizeWhoseOpacityFollowsTheStrength)
{
    akMNP::GeomBrushManip* manip = geomBrush();
    manager->draw();
    // A cursor that has not been shown adds nothing to the scene.
    EXPECT_EQ(sceneItems(), 0);
    struct Case {
        double strength;
        // The cases lie on 0.1 + 0.8 * strength, which gives 0.1, 0.5 and 0.9. The cursor thus
        // stays faintly visible at zero strength and never turns opaque.
        float alpha;
    } const cases[] = {{0, 0.1f}, {0.5, 0.5f}, {1, 0.9f}};
    manip->showBrush();
    manip->setSize(0.25);
    for (const Case& c : cases) {
        manip->setStrengthPercent(c.strength);
        manager->draw();
        // Still one item after repeated draws, so a redraw must not pile up cursors.
        ASSERT_EQ(sceneItems(), 1);
        const akGR::DrawItem& item = *scene->getItemsInDrawOrder().front();
        EXPECT_FLOAT_EQ(item.getColor().alpha, c.alpha);
        EXPECT_FLOAT_EQ(item.getColor().blue, 0.73f);
        // The cursor lies over the surface, so it must not be picked in place of what is under it.
        EXPECT_FALSE(item.mPickable);
        // Takes the point (1, 0, 0) of the unit sphere through the item's transform. Its distance
        // from the cursor's position is then the drawn radius, which must equal the size of 0.25.
        const vxLinear::Point rim = vxLinear::Point(1, 0, 0) * item.storedTransform();
        EXPECT_NEAR((rim - manip->position()).length(), 0.25, 1e-9);
    }
    manip->hideBrush();
    manager->draw();
    EXPECT_EQ(sceneItems(), 0);
}

TEST_F(MNPBrush, AColourSamplingStrokeSetsThePaintColourAtEachStampThenItsMirror)
{
    // Each texel's red tells the half of its chart image it lies in.
    for (akSCP::Chart* chart : mesh().mCharts) {
        vxImage::Image& image = *chart->mTexture->image();
        auto* bytes = static_cast<unsigned char*>(image.rawData());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                unsigned char* t = bytes + 4 * (y * image.width() + x);
                // In an image 64 wide, x = 31 gives 62 < 64 and red 10, while x = 32 gives 64 and
                // red 20. The other channels are the same everywhere, so red alone tells the
                // halves apart.
                t[0] = 2 * x < image.width() ? 10 : 20, t[1] = 1, t[2] = 2, t[3] = 255;
            }
    }
    vx::Reference<akDMG::ColorSampler> sampler = new akDMG::ColorSampler;
    sampler->params().setSize(0.2f);
    vx::Reference<akMNP::ColorSamplerManip> manip = akMNP::ColorSamplerManip::create(sculpt, sampler);
    keep.push_back(manip);
    struct Samples {
        explicit Samples(vx::Reference<akSupport::Property> property) : color(std::move(property)) {}
        vx::Reference<akSupport::Property> color;
        std::vector<int> reds;
        int begun = 0, ended = 0;
        void onColor(vx::Reference<const akSupport::Property>, akSupport::PropertyModType kind)
        {
            // Only the end of a change is recorded, so one sampled colour gives one entry. Red is
            // kept as a fraction: 10 / 255 times 255, rounded, gives back the texel's 10.
            if (kind == akSupport::ModEnd)
                reds.push_back(int(std::lround(akSupport::get<vxUtil::Color>(color).red * 255)));
        }
        void onBegin() { ++begun; }
        void onEnd() { ++ended; }
    } samples(paintColor->cloneUnTxd());  // a change is told to the other views of a value
    samples.color->sigModified.addCallback(
        new vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, akSupport::PropertyModType, Samples>(
            &samples, &Samples::onColor),
        client);
    manip->sigBeginStroke.addCallback(new vxRTB::FunctionVoidMember<Samples>(&samples, &Samples::onBegin), client);
    manip->sigEndStroke.addCallback(new vxRTB::FunctionVoidMember<Samples>(&samples, &Samples::onEnd), client);

    const akEV::Point press = pixelOf(0.6, -0.4, 1);
    stroke({press, pixelOf(0.6, 0.4, 1)});
    ASSERT_FALSE(samples.reds.empty());
    EXPECT_EQ(samples.begun, 1);
    EXPECT_EQ(samples.ended, 1);
    // Which half of its chart image the stroke crosses depends on the chart's layout, so the first
    // sample serves as the reference instead of a fixed 10 or 20.
    const int primary = samples.reds.front();

    samples.reds.clear();
    akSupport::set(symmetry, true, akSupport::ModComplete);
    stroke({press, pixelOf(0.6, 0.4, 1)});
    ASSERT_GE(samples.reds.size(), 2u);
    // Each stamp brings a mirrored sample with it, so the count must be even.
    ASSERT_EQ(samples.reds.size() % 2, 0u);
    // The two reds add up to 30, so 30 - primary is the other half's value: 20 for 10, and 10 for
    // 20. Even entries are the stamps and odd ones their mirrors, which fixes the order as well as
    // the values.
    for (std::size_t i = 0; i < samples.reds.size(); ++i)
        EXPECT_EQ(samples.reds[i], i % 2 == 0 ? primary : 30 - primary) << i;
}

TEST_F(MNPBrush, APaintStrokeSendsOneTextureModificationAtItsEnd)
{
    // From (4, -4, 4) the three faces that meet at the corner (1, -1, 1) all face the eye, so one
    // stroke can cross them.
    setView(vxLinear::Point(4, -4, 4), vxLinear::Point::origin, vxLinear::Normal::z);
    vx::Reference<akDMG::PaintBrush> paint = new akDMG::NormalPaintBrush;
    paint->params().setSize(0.3f);
    vx::Reference<akMNP::PaintBrushManip> manip = akMNP::PaintBrushManip::create(sculpt, paint);
    keep.push_back(manip);
    // The projection paint tool places its image as the stroke begins.
    struct Frame {
        akMNP::PaintBrushManip* manip;
        void onBegin()
        {
            vxLinear::AffineMatrix m;
            m.translate(1, 2, 3);
            manip->setTransform(m);
        }
    } frame{manip.get()};
    manip->sigBeginStroke.addCallback(new vxRTB::FunctionVoidMember<Frame>(&frame, &Frame::onBegin), client);
    // Copies are kept, so the contents can be checked once the stroke is over.
    std::vector<akSCP::Modification> sent;
    struct Log {
        std::vector<akSCP::Modification>& sent;
        void on(const akSCP::Modification& m) { sent.push_back(m); }
    } modificationLog{sent};
    mesh().mSigModified.addCallback(
        new vxRTB::FunctionArgMember<const akSCP::Modification&, Log>(&modificationLog, &Log::on), client);

    // Across the corner (1, -1, 1), where three faces meet.
    stroke({pixelOf(0.6, -0.6, 1), pixelOf(0.95, -0.95, 1), pixelOf(0.9, -1, 0.6)});
    EXPECT_EQ(paint->params().mViewType, akSCP::BrushParams::AnyFacing);
    // Kept inverted: screen pixels to image pixels.
    EXPECT_EQ((vxLinear::Point::origin * paint->transform()).mZ, -3);
    // The three points make several events, yet the mesh reports the paint once. That report names
    // at least three textures, for the three faces at the corner, and no vertices, since painting
    // leaves the shape alone.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GE(sent.front().modifiedTextures().numBitsSet(), 3);
    EXPECT_EQ(sent.front().modifiedVertices().numBitsSet(), 0);
    EXPECT_EQ(states.size(), 1u);
}

/// The cube drawn by the sculpt module's draw in the document's pipeline,
/// its pixel clones prepared, painted red by a stroke across the front face.
class MNPPaintStroke : public MNPBrush {
protected:
    void SetUp() override
    {
        MNPBrush::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        documentDraw = new akDMG::DocumentDraw(document);
        services->table.add(documentDraw);
        akDMG::initializeSculptMesh();
        // Broadcast after initializeSculptMesh(), so that the sculpt module can offer its draw to
        // documentDraw; sculptDraw() depends on finding it there.
        akDMG::RegisterObjectDrawMsg registration(*documentDraw);
        services->broadcaster.broadcast(registration);
        pipeline = std::make_unique<akDMG::Default3DPipeline>(*drawSystem);
        services->table.add(static_cast<akDMG::GraphicsPipeline*>(pipeline.get()));
        pipeline->setCamera(camera());
        documentDraw->draw();
        // Preparing the textures is a transaction of its own. Its state, `prepared`, has the
        // clones but no paint, so undoing a stroke can be checked against it without undoing the
        // preparation.
        services->txn.startTransaction();
        akDMG::prepareTextures(sculpt);
        prepared = services->txn.commitTransaction();

        paint->params().setSize(0.4f);
        paint->params().setStrength(1.0f);
        paint->setImage(akRES::ImageKey(vxKRCache::Key<akRES::UniqueImageKeyData>::create(red)));
        paint->setMask(akRES::ImageKey(vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
            vx::Reference<akRES::ImageGenerator>(new akDMG::MaskGenerator(64, 64)))));
        // Held for the whole test and paired with the unlock in TearDown().
        paint->image().lockResource();
        keep.push_back(akMNP::PaintBrushManip::create(sculpt, paint));
    }
    void TearDown() override
    {
        paint->image().unlockResource();
        // The manipulator goes before the pipeline and the document draw that its strokes paint
        // through, and the base is torn down last.
        keep.clear();
        pipeline.reset();
        if (documentDraw)
            documentDraw->destroy();
        MNPBrush::TearDown();
    }

    using Images = std::vector<std::vector<unsigned char>>;
    static std::vector<unsigned char> bytesOf(const vxImage::Image& image)
    {
        const auto* bytes = static_cast<const unsigned char*>(image.rawData());
        // Assumes four bytes a texel and no padding between rows: an 8 by 8 image gives 256 bytes.
        return {bytes, bytes + image.width() * image.height() * 4};
    }
    // Copies the images stored with the mesh, while textures() reads the pixels back from the GPU.
    // Both follow the order of mCharts, so their results can be compared directly; during a stroke
    // they differ, and after its end they must match.
    Images images() const
    {
        Images all;
        for (const akSCP::Chart* chart : mesh().mCharts)
            all.push_back(bytesOf(*chart->mTexture->image()));
        return all;
    }
    Images textures()
    {
        Images all;
        for (const akSCP::Chart* chart : mesh().mCharts) {
            vx::Reference<vxImage::Image> read = new vxImage::ImageRGBA;
            EXPECT_TRUE(sculptDraw().shading().readPixels(chart, read));
            all.push_back(bytesOf(*read));
        }
        return all;
    }
    akDMG::SculptMeshDraw& sculptDraw() const
    {
        // The cast is unchecked and relies on the sculpt module's draw being the one registered
        // for this object.
        return static_cast<akDMG::SculptMeshDraw&>(*documentDraw->getDraw(sculpt->owner()));
    }

    akDMG::DocumentDraw* documentDraw = nullptr;
    std::unique_ptr<akDMG::Default3DPipeline> pipeline;
    vx::Reference<akTXN::State> prepared;
    vx::Reference<akDMG::PaintBrush> paint = new akDMG::NormalPaintBrush;
    vx::Reference<vxImage::Image> red = [] {
        vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA;
        image->resize(8, 8);
        auto* texels = static_cast<vxImage::Byte4*>(image->rawData());
        // 64 is the texel count of the 8 by 8 image, so it has to change along with the resize.
        std::fill(texels, texels + 64, vxImage::Byte4{255, 0, 0, 255});
        return vx::Reference<vxImage::Image>(image);
    }();
};

TEST_F(MNPPaintStroke, StampsShowAtOnceOnTheGPUAndTheEndReadsThemBackAsOneUndoStep)
{
    const Images start = images();
    dispatch(finger(kBegan, pixelOf(-0.3, 0, 1)));
    dispatch(finger(kMoved, pixelOf(0, 0, 1)));
    dispatch(finger(kMoved, pixelOf(0.3, 0, 1)));
    // Painted on the GPU and drawn over the stored image; the images wait.
    ASSERT_TRUE(pipeline->inOverdraw());
    EXPECT_FALSE(pipeline->getOverdrawScene()->getItemsInDrawOrder().empty());
    EXPECT_EQ(images(), start);
    EXPECT_NE(textures(), start);

    dispatch(finger(kEnded, pixelOf(0.3, 0, 1)));
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(pipeline->inOverdraw());
    const Images painted = images();
    EXPECT_NE(painted, start);
    // The stored images must match the GPU's pixels byte for byte once the release has read them
    // back.
    EXPECT_EQ(textures(), painted);
    // Seam texels reach their clones in the neighbouring charts.
    int clones = 0;
    for (const akSCP::Chart* chart : mesh().mCharts)
        for (const akSCP::PixelClone& clone : chart->mTexture->clones()) {
            // A negative pixel cannot index the source image, so such a clone is not compared.
            if (clone.mPixel < 0)
                continue;
            ++clones;
            const auto& source = painted[chart->mIndex];
            const auto& target = painted[clone.mTarget.mChart];
            // Pixel indices become byte offsets by a factor of four, so pixel 10 starts at byte
            // 40. The source is looked up by the chart's mIndex, which must therefore equal its
            // place in mCharts.
            ASSERT_TRUE(std::equal(&source[4 * clone.mPixel], &source[4 * clone.mPixel] + 4,
                                   &target[4 * clone.mTarget.mPixel]));
        }
    // Without this, the loop would also pass if it had compared no clone at all.
    EXPECT_GT(clones, 0);

    // Goes back to the state after the preparation, where the images equal `start`, and then
    // forward to the stroke's one state, which must bring back all of its paint.
    services->txn.rollToState(prepared.get());
    EXPECT_EQ(images(), start);
    services->txn.rollToState(states.front().get());
    EXPECT_EQ(images(), painted);
}

}  // namespace
