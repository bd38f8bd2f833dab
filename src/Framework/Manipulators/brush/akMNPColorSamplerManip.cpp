/*
 * Supplies the brush handle with strokes that call a colour sampler at each stamp instead of
 * changing the mesh, and signals the start and end of each attempt.
 */
#include "Framework/Manipulators/brush/akMNPColorSamplerManip.h"

#include "Framework/DataModel/gui/akDMGColorSampler.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/stroke/akSCPStroke.h"

namespace akMNP {

namespace {

/// Samples at every stamp; the base stroke sends a mirrored pair as the
/// stamp, then its mirror image.
class ColorSampleStroke : public akSCP::Stroke {
public:
    // The base is initialized first, so params() is read before the sampler is moved from. The
    // sampler must not be null; onBeginStroke checks that.
    ColorSampleStroke(akSCP::Mesh& mesh, vx::Reference<akDMG::ColorSampler> sampler)
        : Stroke(mesh, sampler->params()), mColorSampler(std::move(sampler))
    {
    }

protected:
    void onBeginStamping() override {}
    void onApplyBrush(Stamp& stamp) override { mColorSampler->apply(mMesh, stamp.mCamera, stamp.mScreenPoint); }
    void onEndStamping() override {}
    void onFinish() override {}

private:
    vx::Reference<akDMG::ColorSampler> mColorSampler;
};

}  // namespace

vx::Reference<ColorSamplerManip> ColorSamplerManip::create(akDMD::SculptMesh* mesh,
                                                           vx::Reference<akDMG::ColorSampler> sampler)
{
    return new ColorSamplerManip(mesh, std::move(sampler));
}

ColorSamplerManip::ColorSamplerManip(akDMD::SculptMesh* mesh, vx::Reference<akDMG::ColorSampler> sampler)
    : BrushManip(mesh), mColorSampler(std::move(sampler))
{
}

ColorSamplerManip::~ColorSamplerManip() = default;

void ColorSamplerManip::onBeginStroke()
{
    sigBeginStroke.send();
    // The signal has already gone out, so receivers also hear of a press that opens no stroke.
    // Leaving mStroke null makes beginStroke stop.
    if (mMesh->mesh() && mColorSampler)
        mStroke = std::make_unique<ColorSampleStroke>(*mMesh->mesh(), mColorSampler);
}

void ColorSamplerManip::onEndStroke()
{
    // Called by finishStroke, so it comes just for a stroke that was really opened.
    sigEndStroke.send();
}

}  // namespace akMNP
