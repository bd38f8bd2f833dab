// akUI::ColorSamplerTool, the tool "ColorSampler".
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/UI/akUITool.h"

namespace akDMG {
class ColorSampler;
}
namespace akMNP {
class ColorSamplerManip;
}

namespace akUI {

/// A stroke on the sculpt mesh samples the chart texture under each stamp
/// into "ak.tools.PaintBrush.color" (the sampler and its manipulator do the
/// work); the last stamp's colour remains. No properties, no panel. Main
/// thread only.
class ColorSamplerTool : public Tool {
public:
    explicit ColorSamplerTool(const vxString::CString& name);
    ~ColorSamplerTool() override;

    const vx::Reference<akDMG::ColorSampler>& sampler() const { return mSampler; }

    void onTransact(akTXN::Serializer& s) override;

private:
    vx::Reference<akDMG::ColorSampler> mSampler;
    vx::Reference<akMNP::ColorSamplerManip> mManipulator;
};

}  // namespace akUI
