/*
 * Supplies the brush handle with strokes that paint into the mesh's chart textures. Each stamp
 * finds the charts it reaches, locks the new ones, rasterizes into them and shows the result
 * through the pipeline's overdraw. The set of touched charts grows over the stroke and decides
 * what is committed at the end.
 */
#include "Framework/Manipulators/brush/akMNPPaintBrushManip.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Framework/DataModel/gui/akDMGPaintCharts.h"
#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"
#include "Modules/Sculpt/geom/stroke/akSCPStroke.h"

namespace akMNP {

namespace {

/// Paints each stamp into the chart textures on the GPU, where the
/// pipeline's overdraw shows it at once; at the end reads the painted
/// textures back into the charts' images as one undoable change.
class PaintStroke : public akSCP::Stroke {
public:
    PaintStroke(akDMD::SculptMesh& sculpt, akDMG::PaintBrush& brush)
        : Stroke(*sculpt.mesh(), brush.params()), mSculpt(sculpt), mBrush(brush), mTouched(mMesh.mNumCharts),
          mPipeline(dynamic_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>()))
    {
        // The cast gives null for a missing pipeline or one of another type; painting then goes on
        // without the live overdraw. The matching endOverdraw is in onFinish, so a stroke must be
        // finished before it is deleted.
        if (mPipeline)
            mPipeline->beginOverdraw();
    }

protected:
    void onBeginStamping() override {}
    void onApplyBrush(Stamp& stamp) override
    {
        const vx::Reference<akGR::PaintShader> shader =
            mBrush.apply(mParams, stamp.mCamera, stamp.mScreenPoint, stamp.mPosition, stamp.mNormal);
        vxUtil::BitField stampCharts(mMesh.mNumCharts);
        akSCP::asBitField(mMesh, stamp.mVertices, stampCharts);
        // Locked once a stroke, from the first stamp that reaches the chart.
        akDMG::lockChartTextures(mSculpt, vxUtil::BitField(stampCharts & ~mTouched));
        mTouched |= stampCharts;
        akDMG::rasterizeCharts(mSculpt, stampCharts, shader.get(), this);
        if (mPipeline) {
            mPipeline->pushOverdrawScene();
            // Emits all charts touched so far, not just those of this stamp.
            akDMG::emitChartTextures(mSculpt, mTouched, this);
            mPipeline->popOverdrawScene();
        }
    }
    void onEndStamping() override {}
    void onFinish() override
    {
        if (mPipeline)
            mPipeline->endOverdraw();
        akDMG::commitChartTextures(mSculpt, mTouched, true);
        // The draw data is keyed by this stroke's address, so it has to go before the stroke is
        // deleted.
        if (akGR::DrawSystem* drawSystem = akGR::currentDrawSystem())
            drawSystem->deleteDrawData(this);
    }

private:
    akDMD::SculptMesh& mSculpt;
    akDMG::PaintBrush& mBrush;
    vxUtil::BitField mTouched;
    akDMG::Default3DPipeline* mPipeline;
};

}  // namespace

vx::Reference<PaintBrushManip> PaintBrushManip::create(akDMD::SculptMesh* mesh, vx::Reference<akDMG::PaintBrush> brush)
{
    return new PaintBrushManip(mesh, std::move(brush));
}

PaintBrushManip::PaintBrushManip(akDMD::SculptMesh* mesh, vx::Reference<akDMG::PaintBrush> brush)
    : BrushManip(mesh), mPaintBrush(std::move(brush))
{
}

PaintBrushManip::~PaintBrushManip() = default;

void PaintBrushManip::setImage(akRES::ImageKey image)
{
    mImage = std::move(image);
    redraw();
}

void PaintBrushManip::setTransform(const vxLinear::AffineMatrix& transform)
{
    mPaintBrush->setTransform(transform);
    redraw();
}

void PaintBrushManip::onBeginStroke()
{
    sigBeginStroke.send();
    if (!mMesh->mesh() || !mPaintBrush)
        return;
    // Set before the stroke is made, because its constructor passes these parameters on to the
    // base stroke.
    mPaintBrush->params().setViewType(akSCP::BrushParams::AnyFacing);
    mStroke = std::make_unique<PaintStroke>(*mMesh, *mPaintBrush);
}

void PaintBrushManip::onEndStroke()
{
    sigEndStroke.send();
}

}  // namespace akMNP
