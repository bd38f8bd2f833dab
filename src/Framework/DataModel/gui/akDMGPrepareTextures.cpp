/*
 * Finds a sculpt mesh's pixel clones as a state machine that a caller can drive in short turns.
 * Each call of step() handles one chart of the current phase, one portion of the clone search, or
 * the whole gutter fill; nextPhase() moves on and restarts the chart counter. The chart images
 * carry the data between phases: the fill writes the covered alpha, the ring pass adds a second
 * value, the clone search is given both, and the restore replaces them. A cancelled run still
 * passes through the restore.
 */
#include "Framework/DataModel/gui/akDMGPrepareTextures.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGFillSculptMesh.h"
#include "Framework/DataModel/gui/akDMGPaintCharts.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPPixelClones.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

namespace akDMG {

namespace {

/// Gives every texel that is not `covered` but has a `covered` neighbour
/// (of eight, inside the image) the alpha `border`. Only `covered` is
/// looked for, so the ring stays one texel wide.
void markCoverageRing(vxImage::Image& image, unsigned char covered, unsigned char border)
{
    const int width = image.width();
    const int height = image.height();
    // The cast takes four bytes per texel, so the caller must check the pixel size first, as
    // step() does.
    auto* texels = static_cast<vxImage::Byte4*>(image.rawData());
    // The bounds are tested before the index is formed: x = -1 would otherwise read the last texel
    // of the row above.
    const auto coveredAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && texels[y * width + x].a == covered;
    };
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            vxImage::Byte4& texel = texels[y * width + x];
            if (texel.a == covered)
                continue;
            bool nextToCovered = false;
            for (int dy = -1; dy <= 1 && !nextToCovered; ++dy)
                for (int dx = -1; dx <= 1 && !nextToCovered; ++dx)
                    nextToCovered = (dx || dy) && coveredAt(x + dx, y + dy);
            // A lone covered texel at (5, 5) marks the eight round it, from (4, 4) to (6, 6);
            // their colour is left as it was.
            if (nextToCovered)
                texel.a = border;
        }
}

}  // namespace

struct PrepareTexturesAsyncAlg::Impl {
    enum class Phase { MarkCovered, MarkRing, Clones, Restore, Gutters, Done };

    Impl(akDMD::SculptMesh* sculpt, vxUtil::Progress& progress)
        : sculptMesh(sculpt), mesh(sculpt ? sculpt->mesh().get() : nullptr), progress(progress)
    {
        // A mesh without charts starts at Done, since the chart phases would otherwise work on a
        // chart 0 that does not exist.
        if (!mesh || mesh->mNumCharts == 0)
            phase = Phase::Done;
    }

    /// One chart's share of the phase, or the gutters; the next phase after
    /// the phase's last chart.
    void step();
    vxUtil::BitField only(int chart) const;
    void nextPhase(Phase next);

    akDMD::SculptMesh* sculptMesh;
    akSCP::Mesh* mesh;
    vxUtil::Progress& progress;
    Phase phase = Phase::MarkCovered;
    int chart = 0;
    // Null until nextPhase() enters Clones; it then keeps the state of the search from one step to
    // the next.
    std::unique_ptr<akSCP::PixelCloneSteps> clones;
    bool computed = false;
    const unsigned char borderMarker = 128;
    const unsigned char coveredMarker = 0;
};

vxUtil::BitField PrepareTexturesAsyncAlg::Impl::only(int c) const
{
    vxUtil::BitField charts(mesh->mNumCharts);
    charts.setBit(c, true);
    return charts;
}

void PrepareTexturesAsyncAlg::Impl::nextPhase(Phase next)
{
    phase = next;
    chart = 0;
    // A cancel skips to putting the coverage alpha back.
    if (progress.cancelled() && (next == Phase::MarkRing || next == Phase::Clones))
        phase = Phase::Restore;
    // Built after the cancel test, so a run cancelled by now creates no search, and after the last
    // ring is marked, so the search meets finished marks.
    if (phase == Phase::Clones)
        clones = std::make_unique<akSCP::PixelCloneSteps>(*mesh, coveredMarker, borderMarker);
}

void PrepareTexturesAsyncAlg::Impl::step()
{
    const int charts = mesh->mNumCharts;
    switch (phase) {
    case Phase::MarkCovered:
        fillSculptMesh(sculptMesh, only(chart), vxUtil::Color{0, 0, 0, coveredMarker / 255.0f}, true, false);
        if (++chart == charts)
            nextPhase(Phase::MarkRing);
        break;
    case Phase::MarkRing:
        if (const akSCP::Texture* texture = mesh->mCharts[chart]->mTexture;
            texture && texture->image() && texture->image()->sizeofPixel() == 4)
            markCoverageRing(*texture->image(), coveredMarker, borderMarker);
        if (++chart == charts)
            nextPhase(Phase::Clones);
        break;
    case Phase::Clones:
        // A failed portion or a cancel, even one during the last portion, leaves computed false.
        // If the search is neither stopped nor done, the phase stays and the next step goes on
        // with it.
        if (!clones->next(progress) || progress.cancelled())
            nextPhase(Phase::Restore);
        else if (clones->done()) {
            computed = true;
            nextPhase(Phase::Restore);
        }
        break;
    case Phase::Restore:
        // The marks lived only in the images: reading the GPU textures back
        // puts the coverage alpha back.
        fillSculptMesh(sculptMesh, only(chart), vxUtil::Color{0, 0, 0, 1}, true, false);
        if (++chart == charts)
            nextPhase(Phase::Gutters);
        break;
    case Phase::Gutters: {
        // The new clones fill the gutters from the restored images.
        vxUtil::BitField all(charts);
        all.setAll();
        // fillChartGutters() needs a typed modification round it; the transaction is the caller's.
        // A cancelled run comes here too, because Restore leads to Gutters however the search
        // ended.
        akDMD::TypedMod<akDMD::SculptMesh> modification(sculptMesh);
        fillChartGutters(*sculptMesh, all);
        modification.send();
        nextPhase(Phase::Done);
        break;
    }
    case Phase::Done:
        break;
    }
}

PrepareTexturesAsyncAlg::PrepareTexturesAsyncAlg(akDMD::SculptMesh* mesh, vxUtil::Progress& progress)
    : mImpl(std::make_unique<Impl>(mesh, progress))
{
}

PrepareTexturesAsyncAlg::~PrepareTexturesAsyncAlg() = default;

// The time is checked only after a step, so a call overruns by up to one step: with 0.01 seconds
// and steps of 4 ms it stops after the third, at 12 ms.
bool PrepareTexturesAsyncAlg::runStep(double seconds)
{
    vxOS::StopWatch watch;
    watch.start();
    do
        mImpl->step();
    while (mImpl->phase != Impl::Phase::Done && watch.check() < seconds);
    return mImpl->phase == Impl::Phase::Done;
}

bool PrepareTexturesAsyncAlg::computed() const
{
    return mImpl->computed;
}

bool PrepareTexturesAsyncAlg::runAsyncOperation()
{
    // The limit of 1e9 seconds is some thirty years, so in practice the first call runs to the
    // end.
    while (!runStep(1e9)) {
    }
    return computed();
}

bool prepareTextures(akDMD::SculptMesh* mesh, vxUtil::Progress& progress)
{
    vx::Reference<PrepareTexturesAsyncAlg> alg(new PrepareTexturesAsyncAlg(mesh, progress));
    return alg->runAsyncOperation();
}

void prepareTextures(akDMD::SculptMesh* mesh)
{
    vxUtil::Progress progress;
    prepareTextures(mesh, progress);
}

}  // namespace akDMG
