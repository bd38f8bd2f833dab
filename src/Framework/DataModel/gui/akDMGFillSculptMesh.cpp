/*
 * Fills whole charts in three stages: the charts' textures are locked, their triangles are
 * rasterized into them with a fill shader, and the outcome is committed inside a modification of
 * the mesh. The overload without a chart set flags every chart and goes the same way.
 */
#include "Framework/DataModel/gui/akDMGFillSculptMesh.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGPaintCharts.h"
#include "Framework/Graphics/Materials/Shaders/akGRFillChartShader.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

namespace akDMG {

void fillSculptMesh(akDMD::SculptMesh* mesh, const vxUtil::BitField& charts, const vxUtil::Color& color, bool alphaOnly,
                    bool updateGutters)
{
    vx::Reference<akGR::FillChartShader> shader(new akGR::FillChartShader(alphaOnly));
    shader->mColor.mValue = color;
    akGR::DrawSystem& drawSystem = *akGR::currentDrawSystem();
    // Its address is the key of this call's draw data, so that data has to be deleted before the
    // function is left, on the throwing path too.
    int owner = 0;
    lockChartTextures(*mesh, charts);
    drawSystem.getDrawData(&owner, true);
    try {
        rasterizeCharts(*mesh, charts, shader.get(), &owner);
    } catch (...) {
        // A texture left locked would never leave the cache.
        drawSystem.deleteDrawData(&owner);
        unlockChartTextures(*mesh, charts);
        throw;
    }
    drawSystem.deleteDrawData(&owner);

    // Opened only once rasterizing has succeeded, so an exception above leaves no modification
    // begun.
    akDMD::TypedMod<akDMD::SculptMesh> modification(mesh);
    commitChartTextures(*mesh, charts, updateGutters);
    modification.send();
}

void fillSculptMesh(akDMD::SculptMesh* mesh, const vxUtil::Color& color, bool alphaOnly, bool updateGutters)
{
    vxUtil::BitField all(mesh->mesh()->mNumCharts);
    all.setAll();
    fillSculptMesh(mesh, all, color, alphaOnly, updateGutters);
}

}  // namespace akDMG
