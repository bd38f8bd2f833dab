// A call that fails after giving the document a sculpt object: the document
// updates from the state before the call and draws on as before.
#include <gtest/gtest.h>

#include "Components/Base/Utility/vxUtilError.h"
#include "Modules/Sculpt/ui/akUISculptTestSupport.h"

namespace {

using sculptui::boolOf;

class SculptFailedCallTest : public sculptui::SculptUITest {};

// The document has not drawn yet, so its draw system has no device: the
// texture preparation fails half-way through painting the charts.
TEST_F(SculptFailedCallTest, TexturePreparationFailingInTheCallThatAddsTheSculptLeavesTheDocumentAsBefore)
{
    EXPECT_THROW(
        {
            akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
            akDMD::SculptMesh* cube =
                akDMD::createSculptMesh(scpstroke::makeCubeMesh(*document()->undoManager()->getDataModelManager(), 8));
            akSupport::ci().get<akDMD::Document>()->addObject(cube->owner());
            akDMG::prepareTextures(cube);
            throw vxUtil::Error(1, "the textures were prepared");
        },
        vxUtil::Error);
    EXPECT_FALSE(boolOf(call("sculptCheckIfBaked")));
    EXPECT_FALSE(boolOf(call("isDocumentModified")));
    EXPECT_FALSE(boolOf(call("canCurrentDocumentUndo")));

    // What the document emits afterwards reaches its own view.
    withCube();
    document()->draw();
    EXPECT_NE(target->pixel(100, 100), target->pixel(2, 2));
}

}  // namespace
