// Point handles and the buttons that follow them, driven through the
// dispatcher on the document view: the mesh square over x from -1 to 0 and
// y from -0.5 to 0.5 snaps, 64 pixels a unit.
#include "Framework/Manipulators/common/akMNPButtonManip.h"
#include "Framework/Manipulators/common/akMNPPointManip.h"

#include <gtest/gtest.h>

#include "Framework/DataModel/alg/akDMATxnManager.h"
#include "Framework/DataModel/gui/Projectors/akDMGPlaneProjector.h"
#include "Framework/DataModel/gui/snapping/akDMGSnapManager.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTestSupport.h"

namespace {

using akEV::Point;
using skeltest::kBegan;
using skeltest::kEnded;
using skeltest::kMoved;

/// Handles on the plane z = 0 seen from above, with a snap manager, the
/// document's transactions for the projectors, and a loader with pixels for the images of the view and of the manipulators.
class MNPPoint : public skeltest::DocumentManipTest {
protected:
    void SetUp() override
    {
        // The base fixture decides ready. When it is false nothing below runs, so the snap manager
        // and the projector transactions stay out of the service table.
        DocumentManipTest::SetUp();
        if (!ready)
            return;
        services.table.add(snapManager.get());
        services.table.add(&projectorTxn);
        useImagesWithPixels();
        images.parseLuaFile(images.getDataModelGUIImageResourcePath().file(L"DMG.lua"));
        images.parseLuaFile(images.getManipulatorImageResourcePath().file(L"Manipulators.lua"));
    }
    // The handles' snap clients leave the snap manager, which goes before
    // the draw system.
    void TearDown() override
    {
        keep.clear();
        // Left to the fixture's destructor, the snap manager would still be alive after
        // DocumentManipTest::TearDown has run, because members are destroyed only after TearDown
        // returns.
        snapManager.reset();
        DocumentManipTest::TearDown();
    }

    /// A handle kept until the end of the test, each of its signals logged
    /// as "name(x,y) " with the position it then has, in world units.
    akMNP::PointManip* point(const vxLinear::Point& at, bool snap, vxLinear::Point through = vxLinear::Point::origin)
    {
        services.txn.startTransaction();
        vx::Reference<akMNP::PointManip> made = akMNP::PointManip::create(
            at, new akDMG::PlaneProjector(vxLinear::Plane(through, vxLinear::Normal(0, 0, 1))),
            "MNP/PointManip_large", snap);
        services.txn.commitTransaction();
        // keep holds the reference, which is why a raw pointer can be returned. It stays usable
        // until the test erases it from keep or TearDown clears the list.
        keep.push_back(made.get());
        using Slot = vxRTB::Function2ArgsMember<const akEV::MouseEvent&, vx::Reference<akMNP::PointManip>, MNPPoint>;
        made->sigBeforeModificationStart.addCallback(new Slot(this, &MNPPoint::onBefore), client);
        made->sigModificationStart.addCallback(new Slot(this, &MNPPoint::onStart), client);
        made->sigModified.addCallback(new Slot(this, &MNPPoint::onModified), client);
        made->sigModificationEnd.addCallback(new Slot(this, &MNPPoint::onEnd), client);
        return made.get();
    }
    void note(const char* what, const akMNP::PointManip& p)
    {
        const vxLinear::Point at = p.getPosition();
        char line[96];
        // %g prints up to six significant digits and drops trailing zeros. Pixel positions are
        // multiples of 1/64, and the ones logged here, such as 0.40625, fit in six digits, so the
        // tests can compare whole strings.
        std::snprintf(line, sizeof line, "%s(%g,%g,%g) ", what, at.mX, at.mY, at.mZ);
        log += line;
    }
    void onBefore(const akEV::MouseEvent&, vx::Reference<akMNP::PointManip> p) { note("before", *p); }
    void onStart(const akEV::MouseEvent&, vx::Reference<akMNP::PointManip> p) { note("start", *p); }
    void onModified(const akEV::MouseEvent&, vx::Reference<akMNP::PointManip> p) { note("modified", *p); }
    void onEnd(const akEV::MouseEvent&, vx::Reference<akMNP::PointManip> p) { note("end", *p); }

    /// A frame, then one finger event.
    void step(akEV::TouchPhase phase, Point at)
    {
        frame();
        dispatch(finger(phase, at));
    }
    /// The world point of the plane z = 0 under a pixel.
    static vxLinear::Point worldOf(Point at) { return vxLinear::Point(at.x / 64.0 - 1, at.y / 64.0 - 1, 0); }
    /// Whether the manipulator's items, after a frame, show the image.
    bool draws(akMNP::Manipulator* m, const char* image)
    {
        // The frame comes first so that the scene's items reflect changes made since the last one,
        // such as a press or a snap.
        frame();
        const akRES::ImageKey key = images.createImageKey(image);
        // An item counts only if both its owner and its image match. The owner is compared as a
        // bare address, the one of the Manipulator part of m, so the cast has to start from a
        // Manipulator pointer and not from a derived type.
        for (akGR::DrawItem* item : pipeline->getScene()->getItemsInDrawOrder())
            if (item->getOwner() == static_cast<void*>(m) && item->mImageKey.compare(key) == 0)
                return true;
        return false;
    }

    // Built from the base fixture's services.txn, which already exists here because base class
    // members are constructed first.
    akDMA::TxnManager projectorTxn{services.txn};
    std::unique_ptr<akDMG::SnapManager> snapManager = std::make_unique<akDMG::SnapManager>();
    std::string log;
};

// The handle is made on the plane z = 0 and then lifted, so the z in the log tells which plane the
// drag really used.
TEST_F(MNPPoint, ADragFollowsTheProjectorThroughTheLastPositionAndSignalsInOrder)
{
    akMNP::PointManip* p = point({0.5, 0.75, 0}, false);
    services.txn.startTransaction();
    p->setPosition({0.5, 0.75, 1});
    p->setPosition({0.5, 0.75, 2});  // the projector follows to z = 2
    services.txn.commitTransaction();
    EXPECT_TRUE(draws(p, "MNP//PointHandle"));
    // Drops whatever the two setPosition calls logged, leaving only the drag's own signals for the
    // comparison.
    log.clear();
    step(kBegan, pixelOf(p->getPosition()));
    step(kMoved, Point{100, 100});
    EXPECT_TRUE(draws(p, "MNP//PointHandle_Selected"));
    step(kMoved, Point{90, 110});
    step(kEnded, Point{90, 110});
    // Pixel (100,100) gives 100 / 64 - 1 = 0.5625 on both axes, and (90,110) gives 0.40625 and
    // 0.71875. The release sends one more modified at the unchanged position before end. Every
    // entry has z = 2, the last position set and not the first.
    EXPECT_EQ(log,
              "before(0.5,0.75,2) start(0.5,0.75,2) modified(0.5625,0.5625,2) modified(0.40625,0.71875,2) "
              "modified(0.40625,0.71875,2) end(0.40625,0.71875,2) ");
    // One entry in total: the three modifications of the drag do not each leave a state.
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(MNPPoint, ASnappingPointTakesTheMeshCornerShowsTheMarkerAndTearsAwayOffTheMesh)
{
    akMNP::PointManip* p = point({0.5, 0.75, 0}, true);
    // The corner (0, 0.5) lies at pixel (64, 96). The finger goes to (62, 94), which unsnapped
    // would be (-0.03125, 0.46875), so the exact comparison with the corner passes only if the
    // point snapped.
    const Point corner = pixelOf(vxLinear::Point(0, 0.5, 0));
    step(kBegan, pixelOf(p->getPosition()));
    step(kMoved, Point{corner.x - 2, corner.y - 2});
    EXPECT_EQ(p->getPosition(), vxLinear::Point(0, 0.5, 0));
    // While snapped, the marker is drawn and the selected handle image is not. Off the mesh the
    // handle image returns.
    EXPECT_TRUE(draws(p, "DMG/PointSnapResult"));
    EXPECT_FALSE(draws(p, "MNP//PointHandle_Selected"));
    // Pixel (84, 106) is the world point (0.3125, 0.65625), outside the mesh square on both axes.
    // The handle must then lie exactly under the finger again, and the release must not pull it
    // back.
    const Point away{corner.x + 20, corner.y + 10};
    step(kMoved, away);
    EXPECT_EQ(p->getPosition(), worldOf(away));
    EXPECT_TRUE(draws(p, "MNP//PointHandle_Selected"));
    step(kEnded, away);
    EXPECT_EQ(p->getPosition(), worldOf(away));
}

TEST_F(MNPPoint, APointNeverSnapsToASelectedObjectOrWithoutTheSnapFlag)
{
    const Point corner = pixelOf(vxLinear::Point(0, 0.5, 0));
    const Point near{corner.x - 2, corner.y - 2};
    // Same target as in the snapping test, two pixels short of the corner on each axis, but with
    // the flag off the handle has to stay at the finger's own point.
    akMNP::PointManip* plain = point({0.5, 0.75, 0}, false);
    frame();
    drag({pixelOf(plain->getPosition()), near});
    EXPECT_EQ(plain->getPosition(), worldOf(near));
    timers.advance(1.0);

    // Now the handle may snap but the mesh is selected, which rules it out as a target. The new
    // handle starts at (-0.75, 0.9), above the mesh and away from the first handle, which was left
    // near the corner.
    insertAll(*selection, {akDMG::SelectionItem(mesh->owner())});
    akMNP::PointManip* snapping = point({-0.75, 0.9, 0}, true);
    frame();
    drag({pixelOf(snapping->getPosition()), near});
    EXPECT_EQ(snapping->getPosition(), worldOf(near));
}

TEST_F(MNPPoint, APointWithoutAProjectorIsNotMadeAndSaysSo)
{
    // The log has to exist before create is called in order to catch its message. The reference
    // returned must be empty.
    dmgtest::DebugLog debug(akSupport::kDebugManips);
    EXPECT_FALSE(akMNP::PointManip::create(vxLinear::Point::origin, nullptr, "MNP/PointManip_large", false));
    EXPECT_TRUE(debug.has("no projector"));
}

// Builds on MNPPoint because buttons can take a point handle as leader. The tests tap pixels and
// read clicks, so a button's place is checked by where it can be hit and not by a stored position.
class MNPButton : public MNPPoint {
protected:
    akMNP::ButtonManip* button(const vxLinear::Point& at)
    {
        vx::Reference<akMNP::ButtonManip> made =
            akMNP::ButtonManip::create("MNP/IncrementArrow", at, akDMG::kAffordanceCentred);
        keep.push_back(made.get());
        made->sigClicked.addCallback(new vxRTB::FunctionVoidMember<MNPButton>(this, &MNPButton::onClicked), client);
        return made.get();
    }
    void onClicked() { ++clicks; }
    /// A tap after a frame.
    void tapAt(Point at)
    {
        frame();
        tap(at);
    }

    int clicks = 0;
};

TEST_F(MNPButton, AReleaseOnTheIconClicksOnceAndAPressAloneDoesNothing)
{
    akMNP::ButtonManip* b = button({-0.5, 0.75, 0});
    const Point at = pixelOf(vxLinear::Point(-0.5, 0.75, 0));
    EXPECT_TRUE(draws(b, "MNP//IncrementArrow"));
    step(kBegan, at);
    EXPECT_EQ(clicks, 0);
    step(kEnded, at);
    EXPECT_EQ(clicks, 1);
    // The same height but 30 pixels to the right must miss, so the icon's hit area has to reach
    // less than 30 pixels that way.
    tapAt(Point{at.x + 30, at.y});  // beside the icon
    EXPECT_EQ(clicks, 1);
}

TEST_F(MNPButton, AButtonFollowsItsLeaderAtItsOffsetAndFallsBackToItsOwnPosition)
{
    akMNP::ButtonManip* b = button({-0.5, -0.75, 0});
    services.txn.startTransaction();
    // The offset is in pixels, not world units: with the leader at pixel (90, 100) the button is
    // hit at (125, 60).
    b->setOffset(35, -40);
    services.txn.commitTransaction();
    akMNP::PointManip* first = point({0.5, 0.75, 0}, false);
    services.txn.startTransaction();
    b->setLeader(first);
    services.txn.commitTransaction();
    drag({pixelOf(first->getPosition()), Point{90, 100}});
    tapAt(Point{90 + 35, 100 - 40});
    EXPECT_EQ(clicks, 1);

    // Drops the reference held in keep, so first must not be used afterwards. That leader() then
    // returns null shows that the button neither keeps its leader alive nor holds on to a stale
    // pointer. It is placed from its own position again, still with the offset.
    keep.erase(std::find(keep.begin(), keep.end(), vx::Reference<akMNP::Manipulator>(first)));
    EXPECT_EQ(b->leader(), nullptr);
    const Point own = pixelOf(vxLinear::Point(-0.5, -0.75, 0));
    tapAt(Point{own.x + 35, own.y - 40});
    EXPECT_EQ(clicks, 2);

    // A button that lost its leader accepts another one. The handle at (0.25, 0.75) is pixel (80,
    // 112), so the third click is at (115, 72).
    akMNP::PointManip* second = point({0.25, 0.75, 0}, false);
    services.txn.startTransaction();
    b->setLeader(second);
    services.txn.commitTransaction();
    const Point follows = pixelOf(second->getPosition());
    tapAt(Point{follows.x + 35, follows.y - 40});
    EXPECT_EQ(clicks, 3);
}

}  // namespace
