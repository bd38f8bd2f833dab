/*
 * Does its whole work in the constructor: it walks the document's objects and fills the first
 * sculpt mesh among each object's attributes with kFillColor. The class keeps no state of its own,
 * so each new instance made from the tool info fills the meshes again.
 */
#include "Modules/Sculpt/ui/tools/akUISculptFillTool.h"

#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGFillSculptMesh.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace akUI {

namespace {

// (20, 10, 0, 128) in 8-bit channels.
const vxUtil::Color kFillColor{20.0f / 255.0f, 10.0f / 255.0f, 0.0f, 128.0f / 255.0f};

}  // namespace

SculptFillTool::SculptFillTool(const vxString::CString& name) : Tool(name)
{
    akSupport::DebugPrint trace("SculptFillTool", akSupport::kDebugTools);
    trace("SculptFillTool created");
    const akDMD::Document* document = akSupport::ci().get<akDMD::Document>();
    for (const akDMD::Object* object : document->getObjects())
        for (akDMD::Attribute* attribute : object->getAttributes())
            if (auto* sculpt = dynamic_cast<akDMD::SculptMesh*>(attribute)) {
                akDMG::fillSculptMesh(sculpt, kFillColor, false, true);
                // Leaves the attribute loop only: an object with two sculpt meshes has just the
                // first one filled, and the walk goes on with the next object.
                break;
            }
}

ToolInfo* initSculptFillTool()
{
    return new ToolInfoFor<SculptFillTool>("SculptFill");
}

}  // namespace akUI
