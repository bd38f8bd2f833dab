/*
 * Checks that a mesh draw emits one pickable item for every sub-mesh, adds unpickable edge items
 * while a debug flag is set, and maps a hit on a sub-mesh to the whole object.
 */
#include "Framework/DataModel/gui/akDMGMeshDraw.h"

#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/akGRHitRecord.h"
#include "akDMGTestSupport.h"

#include <gtest/gtest.h>

namespace {

class MeshDrawing : public dmgtest::DocumentViewTest {
protected:
    void TearDown() override
    {
        // The flag belongs to a shared instance, and clearing it here also covers a test that an
        // ASSERT ended early.
        akSupport::Debug::getInstance().disable(akSupport::kDebugDrawTopoMeshEdges);
        dmgtest::DocumentViewTest::TearDown();
    }
};

TEST_F(MeshDrawing, EmitsOnePickableItemPerSubMeshAndTheEdgesOnRequest)
{
    {
        // The fixture's mesh already has one sub-mesh, so the two added here make three, labelled
        // 0 to 2.
        akDMD::TypedMod<akDMD::Mesh> mod(mesh);
        mesh->addSubMesh(grtest::square(0, 0, 1, 1));
        mesh->addSubMesh(grtest::square(-1, -1, 0, 0));
        mod.send();
    }
    setUpView();
    frame();
    std::vector<akGR::DrawItem*> items = itemsOf(mesh->owner());
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->mLabel, i);
        EXPECT_TRUE(items[i]->mPickable);
        EXPECT_TRUE(items[i]->mSubItem);
        EXPECT_EQ(items[i]->mType, 0);
    }

    akSupport::Debug::getInstance().enable(akSupport::kDebugDrawTopoMeshEdges);
    // Switching the flag alone marks the draw as modified, without any change to the document.
    EXPECT_TRUE(documentDraw->getDraw(mesh->owner())->isModified());
    frame();
    items = itemsOf(mesh->owner());
    ASSERT_EQ(items.size(), 6u);
    int edgeItems = 0;
    for (akGR::DrawItem* item : items) {
        if (item->mPickable)
            continue;
        ++edgeItems;
        const auto& geometry = static_cast<const akGR::CompactMeshGeometry&>(*item->getGeometry());
        // Every triangle brings its own three lines and shared edges are not merged: two triangles
        // with a common edge give 6 lines, not 5.
        EXPECT_EQ(geometry.getMesh()->getNumLines(), 3 * geometry.getMesh()->getNumTriangles());
    }
    EXPECT_EQ(edgeItems, 3);
    // The document's own sub-meshes stay without lines.
    EXPECT_EQ(mesh->getSubMesh(0)->getNumLines(), 0);
}

TEST_F(MeshDrawing, AHitOnAnySubMeshNamesTheWholeObject)
{
    setUpView();
    frame();
    // The record is built straight from the emitted item, so no pick is needed.
    akGR::HitRecord record(*itemsOf(mesh->owner())[0]);
    akDMG::ObjectDraw& draw = *documentDraw->getDraw(mesh->owner());
    EXPECT_EQ(draw.getSubObjectItem(record).compare(akDMG::SelectionItem(mesh->owner())), 0);
    EXPECT_EQ(draw.getItem(record).compare(akDMG::SelectionItem(mesh->owner())), 0);
}

}  // namespace
