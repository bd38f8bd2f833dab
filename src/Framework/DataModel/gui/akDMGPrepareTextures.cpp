#include "Framework/DataModel/gui/akDMGPrepareTextures.h"

#include "Components/Base/Utility/vxUtilColor.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/DataModel/gui/akDMGFillSculptMesh.h"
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
    auto* texels = static_cast<vxImage::Byte4*>(image.rawData());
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
            if (nextToCovered)
                texel.a = border;
        }
}

}  // namespace

struct PrepareTexturesAsyncAlg::Impl {
    akDMD::SculptMesh* sculptMesh;
    akSCP::Mesh* mesh;
    vxUtil::Progress& progress;
    const unsigned char borderMarker = 128;
    const unsigned char coveredMarker = 0;
};

PrepareTexturesAsyncAlg::PrepareTexturesAsyncAlg(akDMD::SculptMesh* mesh, vxUtil::Progress& progress)
    : mImpl(new Impl{mesh, mesh ? mesh->mesh().get() : nullptr, progress})
{
}

PrepareTexturesAsyncAlg::~PrepareTexturesAsyncAlg() = default;

bool PrepareTexturesAsyncAlg::runAsyncOperation()
{
    Impl& d = *mImpl;
    if (!d.mesh)
        return false;
    fillSculptMesh(d.sculptMesh, vxUtil::Color{0, 0, 0, d.coveredMarker / 255.0f}, true, false);
    for (int c = 0; c < d.mesh->mNumCharts; ++c) {
        const akSCP::Texture* texture = d.mesh->mCharts[c]->mTexture;
        if (texture && texture->image() && texture->image()->sizeofPixel() == 4)
            markCoverageRing(*texture->image(), d.coveredMarker, d.borderMarker);
    }
    const bool computed = !d.progress.cancelled() &&
                          akSCP::computePixelClones(*d.mesh, d.progress, d.coveredMarker, d.borderMarker) &&
                          !d.progress.cancelled();
    // The marks lived only in the images: reading the GPU textures back
    // puts the coverage alpha back, and the new clones fill the gutters.
    fillSculptMesh(d.sculptMesh, vxUtil::Color{0, 0, 0, 1}, true, true);
    return computed;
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
