#include "Framework/Manipulators/brush/akMNPPaintBrushManip.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPModification.h"
#include "Modules/Sculpt/geom/akSCPPixelClones.h"
#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"
#include "Modules/Sculpt/geom/stroke/akSCPStroke.h"

namespace akMNP {

namespace {

/// Collects the charts its stamps paint and, at the end, sends them as one
/// texture modification of the mesh; the stamps send none.
class PaintStroke : public akSCP::Stroke {
public:
    PaintStroke(akSCP::Mesh& mesh, akDMG::PaintBrush& brush)
        : Stroke(mesh, brush.params()), mPaintedCharts(mesh.mNumCharts)
    {
    }

protected:
    void onBeginStamping() override {}
    void onApplyBrush(Stamp& stamp) override
    {
        vxUtil::BitField stampCharts(mMesh.mNumCharts);
        akSCP::asBitField(mMesh, stamp.mVertices, stampCharts);
        mPaintedCharts |= stampCharts;
    }
    void onEndStamping() override {}
    void onFinish() override
    {
        vxUtil::BitField gutterCharts(mMesh.mNumCharts);
        akSCP::updateGutters(mMesh, mPaintedCharts, gutterCharts);
        vxUtil::BitField changed = mPaintedCharts;
        changed |= gutterCharts;
        akSCP::Modification modification(&mMesh);
        modification.setTextures(changed);
        mMesh.modified(modification);
    }

private:
    vxUtil::BitField mPaintedCharts;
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
    mPaintBrush->params().setViewType(akSCP::BrushParams::AnyFacing);
    mStroke = std::make_unique<PaintStroke>(*mMesh->mesh(), *mPaintBrush);
}

void PaintBrushManip::onEndStroke()
{
    sigEndStroke.send();
}

}  // namespace akMNP
