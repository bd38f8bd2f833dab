#include "Framework/DataModel/gui/snapping/akDMGSnapManager.h"

#include "Framework/DataModel/gui/akDMGMeshDraw.h"
#include "Framework/DataModel/gui/akDMGTestSupport.h"
#include "Framework/DataModel/gui/snapping/results/akDMGSnapResult.h"
#include "Framework/Graphics/akGRDraw.h"

#include <gtest/gtest.h>

namespace {

using dmgtest::DebugLog;

/// An item that snaps where the test says, counting the live ones.
class ScriptedSnapItem : public akDMG::SnapItem {
public:
    ScriptedSnapItem(akDMG::SnapPriority priority, bool* within) : SnapItem(priority), mWithin(within) { ++alive; }
    ~ScriptedSnapItem() override { --alive; }

    bool withinDistance(const vxLinear::Point2&, int, DistanceType) override { return *mWithin; }
    vx::Reference<akDMG::SnapResult> onSnap(const vxLinear::Point2&) const override
    {
        vx::Reference<akDMG::SnapResult> result(new akDMG::SnapResult);
        result->setPosition(vxLinear::Point(priority(), 0, 0));
        return result;
    }
    akDMG::SelectionItem getCreator() const override { return {}; }
    void onDraw(akGR::DrawContext&, const vxLinear::Point2&) override { ++draws; }

    static inline int alive = 0;
    int draws = 0;

private:
    bool* mWithin;
};

/// Refuses one item.
class RefusingFilter : public akDMG::SnapFilter {
public:
    explicit RefusingFilter(const akDMG::SnapItem* refused) : mRefused(refused) {}
    bool accept(const akDMG::SnapItem& item) const override { return &item != mRefused; }

private:
    const akDMG::SnapItem* mRefused;
};

/// Hands out the same items at every request.
class ScriptedFactory : public akDMG::SnapItemFactory {
public:
    void getItems(akDMG::SnapItemSet& items) override
    {
        for (const vx::Reference<akDMG::SnapItem>& item : made)
            items.insert(item);
    }
    std::vector<vx::Reference<akDMG::SnapItem>> made;
};

/// The document view with a snap manager; the mesh object (a square over x
/// from -1 to 0 and y from -0.5 to 0.5) snaps.
class Snapping : public dmgtest::DocumentViewTest {
protected:
    void SetUp() override
    {
        DocumentViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setUpView();
        services.table.add(&manager());
        services.table.add(&loader);
        loader.parseLuaFile(loader.getDataModelGUIImageResourcePath().file(L"DMG.lua"));
        frame();
        config.mRadius = 4;
    }

    /// `offset` pixels left of and below the mesh's corner (0, 0.5).
    static vxLinear::Point2 nearCorner(int offset)
    {
        const vxLinear::Point2 corner = viewPoint(0, 0.5);
        return vxLinear::Point2(corner.mX - offset, corner.mY - offset);
    }

    /// A client whose own factory offers scripted items.
    std::unique_ptr<akDMG::SnapClient> scriptedClient(vx::Reference<ScriptedFactory> factory)
    {
        auto client = std::make_unique<akDMG::SnapClient>(config);
        client->factories().push_back(factory);
        return client;
    }

    /// Whether the result's drawer shows the named image.
    testing::AssertionResult markerIs(const akDMG::SnapResult& result, const char* image)
    {
        int owner = 0;
        akGR::DrawContext context(drawSystem.get(), drawSystem->allocateID());
        {
            akGR::Draw draw(context, &owner, false);
            result.getDraw()->drawPosition(draw);
        }
        for (akGR::DrawItem* item : pipeline->getScene()->getItemsInDrawOrder())
            if (item->getOwner() == &owner)
                return item->mImageKey.compare(loader.createImageKey(image)) == 0
                           ? testing::AssertionSuccess()
                           : testing::AssertionFailure() << "another image";
        return testing::AssertionFailure() << "no marker drawn";
    }

    // Goes before the draw system, as the document's goes.
    void TearDown() override
    {
        mManager.reset();
        DocumentViewTest::TearDown();
    }

    akDMG::SnapManager& manager() { return *mManager; }

    akGR::HitTestConfig config;

private:
    std::unique_ptr<akDMG::SnapManager> mManager = std::make_unique<akDMG::SnapManager>();
};

TEST_F(Snapping, AMeshSnapsToANearCornerElseToItsSurfaceAndTearsAwayOffIt)
{
    akDMG::SnapClient client(config);
    client.beginSnap();

    // Within the snap distance of 8 pixels of the corner: the corner; beyond
    // it, the surface under the pointer.
    struct Case {
        int offset;
        bool corner;
    } const cases[] = {{2, true}, {5, true}, {6, false}};
    for (const Case& c : cases) {
        vx::Reference<akDMG::SnapResult> result = client.snap(nearCorner(c.offset));
        EXPECT_EQ(dynamic_cast<akDMG::MeshVertexSnapResult*>(result.get()) != nullptr, c.corner) << c.offset;
        EXPECT_EQ(dynamic_cast<akDMG::MeshFaceSnapResult*>(result.get()) != nullptr, !c.corner) << c.offset;
    }

    vx::Reference<akDMG::SnapResult> result = client.snap(nearCorner(2));
    auto* vertex = dynamic_cast<akDMG::MeshVertexSnapResult*>(result.get());
    ASSERT_TRUE(vertex);
    EXPECT_EQ(vertex->mSubMesh, 0);
    EXPECT_EQ(result->getPosition(), vxLinear::Point(0, 0.5, 0));
    EXPECT_TRUE(result->hasDraw());

    EXPECT_TRUE(markerIs(*result, "DMG/PointSnapResult"));

    // The middle, more than 8 pixels from every corner: the surface point.
    result = client.snap(viewPoint(-0.5, 0));
    auto* face = dynamic_cast<akDMG::MeshFaceSnapResult*>(result.get());
    ASSERT_TRUE(face);
    EXPECT_NEAR(result->getPosition().mX, -0.5, 1e-6);
    EXPECT_NEAR(result->getPosition().mY, 0, 1e-6);
    EXPECT_TRUE(markerIs(*result, "DMG/SurfaceSnapResult"));

    // Off the mesh (and off every document item): the mesh item tears.
    EXPECT_FALSE(client.snap(viewPoint(0.5, -0.875)));
    // Back over the mesh, it snaps again.
    EXPECT_TRUE(client.snap(viewPoint(-0.5, 0)));
    client.endSnap();
}

TEST_F(Snapping, TheFirstSubMeshHitWinsOverANearerOne)
{
    {
        akDMD::TypedMod<akDMD::Mesh> mod(mesh);
        vx::Reference<vxGeom::CompactMesh> nearer = grtest::square(-1, -0.5, 0, 0.5);
        for (int v = 0; v < nearer->getNumVertices(); ++v)
            nearer->getVerticesRaw()[3 * v + 2] = 0.5f;
        mesh->addSubMesh(nearer);
        mod.send();
    }
    frame();
    akDMG::SnapClient client(config);
    vx::Reference<akDMG::SnapResult> result = client.snap(viewPoint(-0.5, 0));
    auto* face = dynamic_cast<akDMG::MeshFaceSnapResult*>(result.get());
    ASSERT_TRUE(face);
    EXPECT_EQ(face->mSubMesh, 0);
    EXPECT_NEAR(result->getPosition().mZ, 0, 1e-6);
}

TEST_F(Snapping, HigherPrioritiesAreTriedFirstAndEqualOnesInTheirOrder)
{
    bool within = true;
    vx::Reference<ScriptedFactory> factory(new ScriptedFactory);
    for (int priority : {2, 3, 2})
        factory->made.push_back(new ScriptedSnapItem(priority, &within));
    auto client = scriptedClient(factory);
    // Over nothing of the document: only the client's own items.
    const vxLinear::Point2 away = viewPoint(0.5, -0.875);
    EXPECT_EQ(manager().snap(client.get(), away), factory->made[1]);

    // Among equal priorities, the one appended first (the factory's set is
    // ordered by address).
    client->endSnap();
    factory->made.erase(factory->made.begin() + 1);
    const akDMG::SnapItem* first = std::min(factory->made[0].get(), factory->made[1].get());
    const akDMG::SnapItem* second = std::max(factory->made[0].get(), factory->made[1].get());
    EXPECT_EQ(manager().snap(client.get(), away).get(), first);

    // A filter that refuses the first leaves the second.
    client->endSnap();
    client->filters().push_back(new RefusingFilter(first));
    EXPECT_EQ(manager().snap(client.get(), away).get(), second);
}

TEST_F(Snapping, ASnappedItemBlocksLowerPrioritiesUntilItTears)
{
    bool highWithin = true, lowWithin = true;
    vx::Reference<ScriptedFactory> factory(new ScriptedFactory);
    factory->made.push_back(new ScriptedSnapItem(2, &highWithin));
    auto client = scriptedClient(factory);
    const vxLinear::Point2 away = viewPoint(0.5, -0.875);
    EXPECT_EQ(manager().snap(client.get(), away), factory->made[0]);

    // A lower item within its distance does not take over while the higher
    // one holds (it stays snapped even outside its snap distance, within its
    // tear distance: the scripted item answers both alike).
    factory->made.push_back(new ScriptedSnapItem(1, &lowWithin));
    EXPECT_EQ(manager().snap(client.get(), away), factory->made[0]);

    // Torn away: any priority may snap in the same request.
    highWithin = false;
    EXPECT_EQ(manager().snap(client.get(), away), factory->made[1]);

    // After endSnap nothing is held: with nothing within reach, nothing snaps.
    client->endSnap();
    lowWithin = false;
    EXPECT_FALSE(manager().snap(client.get(), away));
}

TEST_F(Snapping, OnlyItemsAsHighAsTheSnappedOneDrawTheirFeedback)
{
    bool within = true, lowWithin = false;
    vx::Reference<ScriptedFactory> factory(new ScriptedFactory);
    factory->made.push_back(new ScriptedSnapItem(2, &within));
    factory->made.push_back(new ScriptedSnapItem(1, &lowWithin));
    auto client = scriptedClient(factory);
    manager().snap(client.get(), viewPoint(0.5, -0.875));
    manager().draw();
    manager().draw();
    EXPECT_EQ(static_cast<ScriptedSnapItem&>(*factory->made[0]).draws, 2);
    EXPECT_EQ(static_cast<ScriptedSnapItem&>(*factory->made[1]).draws, 0);
}

TEST_F(Snapping, AClientLeavesNothingBehindAndAnUnknownClientGetsNothing)
{
    bool within = true;
    {
        vx::Reference<ScriptedFactory> factory(new ScriptedFactory);
        factory->made.push_back(new ScriptedSnapItem(2, &within));
        auto client = scriptedClient(factory);
        EXPECT_TRUE(client->snap(viewPoint(0.5, -0.875)));
    }
    EXPECT_EQ(ScriptedSnapItem::alive, 0);

    const akDMG::SnapClient* stranger = reinterpret_cast<const akDMG::SnapClient*>(&within);
    EXPECT_FALSE(manager().snap(stranger, viewPoint(-0.5, 0)));
}

TEST_F(Snapping, AHitThatIsNoDocumentItemOffersNothingAndSaysSo)
{
    // An item of another drawing client over the whole view.
    int owner = 0;
    akGR::DrawContext context(drawSystem.get(), drawSystem->allocateID());
    {
        akGR::Draw draw(context, &owner, false);
        draw.setDepthInteraction(akGR::kDepthOnTop);
        draw.setMesh(grtest::square(-1, -1, 1, 1));
        draw.emit();
    }
    akDMG::SnapClient client(config);
    DebugLog log(akSupport::kDebugSnapping);
    EXPECT_FALSE(client.snap(viewPoint(0.5, -0.875)));
    EXPECT_TRUE(log.has("a hit that is no document item offers no snap items")) << log.text();
    EXPECT_TRUE(log.has("SnapManager::snap( client = "));
}

/// Counts the live drawers.
class CountedResultDraw : public akDMG::SnapResultDraw {
public:
    explicit CountedResultDraw(akDMG::SnapResult* result) : SnapResultDraw(result) { ++alive; }
    ~CountedResultDraw() override { --alive; }
    static inline int alive = 0;

protected:
    void onDrawPosition(akGR::Draw&) const override {}
    void onDrawVector(akGR::Draw&) const override {}
    void onDrawFrame(akGR::Draw&) const override {}
};

TEST(SnapResults, AResultOwnsItsDrawerAndCountsNothingForUndo)
{
    {
        vx::Reference<akDMG::SnapResult> result(new akDMG::SnapResult);
        EXPECT_FALSE(result->hasPosition());
        result->setDraw(new CountedResultDraw(result.get()));
        result->setDraw(new CountedResultDraw(result.get()));
        EXPECT_EQ(CountedResultDraw::alive, 1);
        EXPECT_EQ(result->getDraw()->result(), result);
        EXPECT_EQ(akTXN::getSize(result), 0u);
    }
    EXPECT_EQ(CountedResultDraw::alive, 0);
}

}  // namespace
