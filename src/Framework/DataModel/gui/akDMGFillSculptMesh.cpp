#include "Framework/DataModel/gui/akDMGFillSculptMesh.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGPaintCharts.h"
#include "Framework/Graphics/Materials/Shaders/akGRFillChartShader.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

namespace akDMG {

void fillSculptMesh(akDMD::SculptMesh* mesh, const vxUtil::BitField& charts, const vxUtil::Color& color,
                    bool alphaOnly, bool updateGutters)
{
    lockChartTextures(*mesh, charts);
    vx::Reference<akGR::FillChartShader> shader(new akGR::FillChartShader(alphaOnly));
    shader->mColor.mValue = color;
    akGR::DrawSystem& drawSystem = *akGR::currentDrawSystem();
    int owner = 0;
    drawSystem.getDrawData(&owner, true);
    rasterizeCharts(*mesh, charts, shader.get(), &owner);
    drawSystem.deleteDrawData(&owner);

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
