/*
 * Joins a colour sampler to a stroke manipulator on the document's sculpt mesh. The constructor
 * sets the sampler's stamp size and then makes the manipulator with it; the class has no stroke
 * handling of its own.
 */
#include "Modules/Sculpt/ui/tools/akUIColorSamplerTool.h"

#include "Framework/DataModel/gui/akDMGColorSampler.h"
#include "Framework/Manipulators/brush/akMNPColorSamplerManip.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace akUI {

namespace {

// The sampling stroke's stamp radius, in world units; it sets the spacing of
// the samples along the stroke.
constexpr float kSamplerSize = 0.1f;

}  // namespace

ColorSamplerTool::ColorSamplerTool(const vxString::CString& name) : Tool(name)
{
    akSupport::DebugPrint trace("ColorSamplerTool", akSupport::kDebugTools);
    trace("ColorSamplerTool created");
    mSampler = new akDMG::ColorSampler;
    mSampler->params().setSize(kSamplerSize);
    mManipulator = akMNP::ColorSamplerManip::create(akDMA::findSculptMesh(), mSampler);
}

ColorSamplerTool::~ColorSamplerTool()
{
    // The manipulator was made with the sampler, so it is released first.
    mManipulator = nullptr;
    mSampler = nullptr;
}

void ColorSamplerTool::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Tool::onTransact(s);
    // Of the tool's own members just the manipulator goes to the serializer, after the base
    // class's data and between doStart and doEnd. The sampler is left out.
    s.member(mManipulator);
    s.doEnd(this);
}

ToolInfo* initColorSamplerTool()
{
    return new ToolInfoFor<ColorSamplerTool>("ColorSampler");
}

}  // namespace akUI
