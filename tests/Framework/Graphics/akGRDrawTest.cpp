/*
 * Checks how a Draw turns its current state into draw items and how a new emission is matched
 * against the items its owner filed before. A Draw opened without replace keeps equal items, adds
 * changed ones and, by the time it is destroyed, has removed those not emitted again; with replace
 * the old items go at once. The tests therefore put each Draw in a scope and count afterwards what
 * a recording scene was told. The rest covers the emitter's defaults, transform stack, quads and
 * the item comparison that decides reuse.
 */
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Materials/akMATBlinn.h"
#include "Framework/Materials/akMATLayered.h"
#include "Framework/Support/akSupportDebug.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace akGR;

/// Counts what is filed and unfiled; draws nothing.
class CountingScene : public DrawItemScene {
public:
    CountingScene() : DrawItemScene(nullptr) {}
    // Other kinds of modification are ignored, so the counts reflect filing and unfiling only.
    void modified(DrawItem& item, ModificationType type) override
    {
        if (type == kAdded) {
            ++added;
            items.push_back(&item);
        } else if (type == kRemoved) {
            ++removed;
            items.remove(&item);
        }
    }
    void draw(const vxGeom::Camera&) override {}
    const vx::list<DrawItem*>& getItemsInDrawOrder() const override { return items; }
    void getBoundingBox(vxGeom::BoundingBox&, ItemFilter) const override {}

    int added = 0;
    int removed = 0;
    // Plain pointers in filing order, so back() is the newest item. An entry is good only until
    // its removal is reported.
    vx::list<DrawItem*> items;
};

class Emission : public testing::Test {
protected:
    Emission()
    {
        system.setActiveScene(scene);
        // The meshes have the same shape but are separate objects. Geometry compares as different
        // between them, so they make five distinct items.
        for (int i = 0; i < 5; ++i)
            meshes.push_back(grtest::square(0, 0, 1, 1));
    }

    /// Emits one item per mesh, coloured by `red`, through `context`.
    void emitAll(DrawContext& context, float red = 1, bool replace = false)
    {
        // The emission ends when this Draw goes out of scope, so callers can count as soon as
        // emitAll returns.
        Draw draw(context, &owner, replace);
        for (const vx::Reference<vxGeom::CompactMesh>& mesh : meshes) {
            draw.setColor(red, 0, 0, 1);
            draw.setMesh(mesh);
            draw.emit();
        }
    }

    akRES::Loader loader{nullptr};
    // Declared after the loader and before the context, since members are initialised in this
    // order and each needs the one before.
    DrawSystem system{loader};
    vx::Reference<CountingScene> scene{new CountingScene};
    DrawContext context{&system, system.allocateID()};
    int owner = 0;
    vx::vector<vx::Reference<vxGeom::CompactMesh>> meshes;
};

TEST_F(Emission, AnUnchangedEmissionReplacesNothing)
{
    emitAll(context);
    EXPECT_EQ(scene->added, 5);
    akSupport::Debug::getInstance().enable(akSupport::kDebugGraphicsDraw);
    testing::internal::CaptureStdout();
    emitAll(context);
    const std::string log = testing::internal::GetCapturedStdout();
    akSupport::Debug::getInstance().disable(akSupport::kDebugGraphicsDraw);
    EXPECT_NE(log.find("reused 5 items, added 0 items, deleted 0 items"), std::string::npos) << log;
    EXPECT_EQ(scene->added, 5);
    EXPECT_EQ(scene->removed, 0);
    EXPECT_EQ(system.getDrawData(&owner, false)->numItems(), 5);
}

TEST_F(Emission, AChangedItemReplacesExactlyThatItem)
{
    emitAll(context);
    // The item of the last mesh, which the second emission repeats unchanged. Its address must
    // still be in the list afterwards.
    const DrawItem* kept = scene->items.back();
    {
        Draw draw(context, &owner, false);
        for (int i = 0; i < 5; ++i) {
            // Only the first of the five differs from emitAll's red of 1, so one item is added and
            // one removed: 5 + 1 added in total, 5 left.
            draw.setColor(i == 0 ? 0.5f : 1.0f, 0, 0, 1);
            draw.setMesh(meshes[i]);
            draw.emit();
        }
    }
    EXPECT_EQ(scene->added, 6);
    EXPECT_EQ(scene->removed, 1);
    EXPECT_EQ(scene->items.size(), 5);
    EXPECT_NE(std::find(scene->items.begin(), scene->items.end(), kept), scene->items.end());
}

TEST_F(Emission, ItemsOfAnotherClientAreNeverReused)
{
    DrawContext other(&system, system.allocateID());
    emitAll(context);
    // Same owner and same state, but another draw identifier. The five new items match none of the
    // old ones, which are removed as not emitted again.
    emitAll(other);
    EXPECT_EQ(scene->added, 10);
    EXPECT_EQ(scene->removed, 5);
}

TEST_F(Emission, AnEmptyEmissionRemovesEverything)
{
    emitAll(context);
    { Draw draw(context, &owner, false); }
    EXPECT_EQ(scene->removed, 5);
    EXPECT_TRUE(scene->items.empty());
}

TEST_F(Emission, ReplaceDropsTheOldItemsWhenItStarts)
{
    emitAll(context);
    {
        Draw draw(context, &owner, true);
        // Checked before anything is emitted, to show that removal does not wait for the end of
        // the emission.
        EXPECT_EQ(scene->removed, 5);
        draw.setMesh(meshes[0]);
        draw.emit();
        EXPECT_EQ(scene->items.size(), 1);
    }
    EXPECT_EQ(scene->items.size(), 1);
    EXPECT_EQ(scene->added, 6);
}

TEST_F(Emission, AnItemEmittedTwiceIsKeptOnce)
{
    {
        Draw draw(context, &owner, false);
        draw.setMesh(meshes[0]);
        draw.emit();
        draw.emit();
    }
    EXPECT_EQ(scene->items.size(), 1);
    // Both emits file an item, and the duplicate is then taken out again, so the counts are two
    // added and one removed.
    EXPECT_EQ(scene->added, 2);
    EXPECT_EQ(scene->removed, 1);
}

TEST_F(Emission, WithoutGeometryOrAnItemSceneNothingIsMade)
{
    {
        Draw draw(context, &owner, false);
        draw.emit();
    }
    EXPECT_EQ(scene->added, 0);
    system.setActiveScene(nullptr);
    emitAll(context);
    EXPECT_EQ(scene->added, 0);
}

TEST_F(Emission, TheEmitterCopiesItsStateAndRestoresDefaults)
{
    Draw draw(context, &owner, false);
    // The setters return the value they replace, so the first call of each also reveals the
    // default.
    EXPECT_EQ(draw.setSpace(kSpaceScreen), kSpaceScene);
    EXPECT_EQ(draw.setSpace(kSpaceBackground), kSpaceScreen);
    EXPECT_EQ(draw.setDepthInteraction(kDepthOnTop), kDepthXRay);
    draw.setLabel(7);
    draw.setActive(true);
    draw.setMesh(meshes[0], false);
    draw.emit();
    const DrawItem& item = *scene->items.back();
    EXPECT_EQ(item.mLabel, 7);
    EXPECT_EQ(item.mSpace, kSpaceBackground);
    EXPECT_EQ(item.mDepthInteraction, kDepthOnTop);
    EXPECT_EQ(item.mType, 1);
    EXPECT_TRUE(item.mActive);
    EXPECT_TRUE(item.getGeometry()->hasCurveData());
    EXPECT_EQ(item.getColor().alpha, 1.0f);
    EXPECT_EQ(item.getDrawID(), context.mDrawID);

    // Puts the emitter's state back without unfiling the item already emitted.
    draw.reset();
    draw.setMesh(meshes[1]);
    draw.emit();
    const DrawItem& defaults = *scene->items.back();
    EXPECT_EQ(defaults.mLabel, 0);
    EXPECT_EQ(defaults.mSpace, kSpaceScene);
    EXPECT_EQ(defaults.mDepthInteraction, kDepthXRay);
    EXPECT_FALSE(defaults.mActive);
}

TEST_F(Emission, TheTransformStackComposesOnTheLocalSide)
{
    Draw draw(context, &owner, false);
    draw.translate(1, 0, 0);
    // Points are row vectors multiplied from the left, and the newest operation applies first: x =
    // 1 is doubled to 2 and then moved to 3. The other order would give 4.
    draw.scale(2);
    // Scaled first, then translated.
    EXPECT_EQ(vxLinear::Point(1, 0, 0) * draw.getTransform(), vxLinear::Point(3, 0, 0));
    draw.pushTransform();
    draw.translate(0, 1, 0);
    // The pushed translation is also scaled: 1 in y becomes 2, and the outer move adds 1 in x.
    EXPECT_EQ(vxLinear::Point(0, 0, 0) * draw.getTransform(), vxLinear::Point(1, 2, 0));
    draw.popTransform();
    EXPECT_EQ(vxLinear::Point(0, 0, 0) * draw.getTransform(), vxLinear::Point(1, 0, 0));
    vxLinear::AffineMatrix mirror(1.0);
    mirror.scale(-1, 1, 1);
    draw.preMult(mirror);
    draw.setMesh(meshes[0]);
    draw.emit();
    EXPECT_TRUE(scene->items.back()->getFlipWinding());
    // The mirror applies first: 1 becomes -1, doubles to -2 and moves to -1. A single negative
    // axis reverses the triangles' orientation, hence the flipped winding.
    EXPECT_EQ(vxLinear::Point(1, 0, 0) * scene->items.back()->getTransform(), vxLinear::Point(-1, 0, 0));
}

TEST(IntegerTranslate, RoundsHalvesAwayFromZeroWhileTheAxesAreWhole)
{
    struct Case {
        double x, y, angle, expectedX, expectedY;
    } const cases[] = {
        {10.5, -2.5, 0, 11, -3},
        {2.4, 2.6, 0, 2, 3},
        {-0.5, 0.49, 0, -1, 0},
        {10.5, -2.5, 45, 10.5, -2.5},
        {1.5, 1.5, 90, 2, 2},
    };
    for (const Case& c : cases) {
        vxLinear::AffineMatrix m(1.0);
        // At 45 degrees the axes are not whole, so 10.5 and -2.5 must come back unchanged, while
        // at 90 degrees 1.5 still rounds to 2.
        m.rotateZ(c.angle * M_PI / 180);
        // 90 degrees leaves cos a hair off zero: whole within tolerance.
        m.m[3][0] = c.x;
        m.m[3][1] = c.y;
        m.m[3][2] = 0.25;
        const vxLinear::AffineMatrix snapped = integerTranslated(m);
        EXPECT_EQ(snapped.m[3][0], c.expectedX) << c.x << " at " << c.angle;
        EXPECT_EQ(snapped.m[3][1], c.expectedY) << c.y << " at " << c.angle;
        EXPECT_EQ(snapped.m[3][2], 0.25);
    }
}

TEST_F(Emission, QuadsRunTheirTextureUpOrDown)
{
    Draw draw(context, &owner, false);
    draw.setQuad(4, 2);
    draw.emit();
    draw.setCoordinateSystem(kCoordinatesDown);
    draw.setQuad(vxLinear::Tuple2(4, 2));
    draw.emit();
    // The cast relies on setQuad making compact mesh geometry, so this must not be used on items
    // of another kind.
    auto mesh = [](const DrawItem* item) {
        return static_cast<const CompactMeshGeometry&>(*item->getGeometry()).getMesh();
    };
    const vx::Reference<vxGeom::CompactMesh> up = mesh(scene->items.front()), down = mesh(scene->items.back());
    // Vertex 3 is the corner opposite the origin, at the full width and height. Vertices 0 and 2
    // differ in v, which is 0 and 1 here and swapped with coordinates running down.
    EXPECT_EQ(up->getVertices()[3].mX, 4);
    EXPECT_EQ(up->getVertices()[3].mY, 2);
    EXPECT_EQ(up->getUVs()[0].mV, 0);
    EXPECT_EQ(up->getUVs()[2].mV, 1);
    EXPECT_EQ(down->getUVs()[0].mV, 1);
    EXPECT_EQ(down->getUVs()[2].mV, 0);
    // Two triangles share the edge between vertices 1 and 2.
    const int expected[] = {0, 1, 2, 3, 2, 1};
    EXPECT_TRUE(std::equal(expected, expected + 6, up->getTrianglesRaw()));
}

/// A transform that moves by a settable amount.
class Mover : public Transformer {
public:
    vxLinear::AffineMatrix evaluate() const override
    {
        vxLinear::AffineMatrix m(1.0);
        m.translate(x, 0, 0);
        return m;
    }
    double x = 5;
};

TEST_F(Emission, ATransformerReplacesTheTransformWhenAsked)
{
    vx::Reference<Mover> mover(new Mover);
    {
        Draw draw(context, &owner, false);
        draw.setTransformer(mover.get());
        draw.setMesh(meshes[0]);
        draw.emit();
    }
    DrawItem& item = *scene->items.back();
    // Order matters here: the stored transform is still the emitted one until getTransform
    // evaluates the transformer and stores its result.
    EXPECT_EQ(item.storedTransform().m[3][0], 0);
    EXPECT_EQ(item.getTransform().m[3][0], 5);
    EXPECT_EQ(item.storedTransform().m[3][0], 5);
}

/// Each case changes one field of an item; none compares equal to the plain
/// one, and the order is antisymmetric.
TEST_F(Emission, ItemsCompareFieldByField)
{
    // Two separate objects of each material with equal contents, to tell comparison by value from
    // comparison by address.
    vx::Reference<akMAT::Layered> layeredA(new akMAT::Layered), layeredB(new akMAT::Layered);
    vx::Reference<akMAT::Blinn> blinnA(new akMAT::Blinn(false)), blinnB(new akMAT::Blinn(false));
    using Change = std::function<void(Draw&)>;
    const std::pair<const char*, Change> changes[] = {
        {"label", [](Draw& d) { d.setLabel(1); }},
        {"geometry", [this](Draw& d) { d.setMesh(meshes[1]); }},
        {"type", [](Draw& d) { d.setType(0); }},
        {"space", [](Draw& d) { d.setSpace(kSpaceScreen); }},
        {"depth", [](Draw& d) { d.setDepthInteraction(kDepthOnTop); }},
        {"material", [&](Draw& d) { d.setMaterial(blinnA); }},
        {"colour", [](Draw& d) { d.setColor(1, 1, 1, 0.5f); }},
        {"transform", [](Draw& d) { d.translate(0, 0, 1e-9); }},
        {"visible", [](Draw& d) { d.setVisible(false); }},
        {"drawable", [](Draw& d) { d.setDrawable(false); }},
        {"pickable", [](Draw& d) { d.setPickable(false); }},
        {"active", [](Draw& d) { d.setActive(true); }},
        {"sub-item", [](Draw& d) { d.setSubItem(true); }},
    };
    // Each call replaces the previous item in the scene. The returned reference keeps an item
    // alive for comparison after the next call has unfiled it.
    auto make = [this](const Change& change) {
        {
            Draw draw(context, &owner, true);
            draw.setMesh(meshes[0]);
            if (change)
                change(draw);
            draw.emit();
        }
        return vx::Reference<DrawItem>(scene->items.back());
    };
    const vx::Reference<DrawItem> plain = make(nullptr);
    // The debug string takes no part in the comparison, so changing it alone does not stop an item
    // from being reused.
    EXPECT_EQ(plain->compare(*make([](Draw& d) { d.setDebugString("ignored"); })), 0);
    for (const auto& [name, change] : changes) {
        const vx::Reference<DrawItem> changed = make(change);
        EXPECT_NE(plain->compare(*changed), 0) << name;
        // Swapping the operands must exactly negate the result, not merely change it.
        EXPECT_EQ(plain->compare(*changed), -changed->compare(*plain)) << name;
    }
    // Layered materials by value (equal layer lists), others by address.
    EXPECT_EQ(make([&](Draw& d) { d.setMaterial(layeredA); })->compare(*make([&](Draw& d) { d.setMaterial(layeredB); })),
              0);
    // Both are built with the same argument, so only their addresses can set them apart.
    EXPECT_NE(make([&](Draw& d) { d.setMaterial(blinnA); })->compare(*make([&](Draw& d) { d.setMaterial(blinnB); })),
              0);
}

}  // namespace
