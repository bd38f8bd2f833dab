// The gutter texels of the chart images: deriving, for each, the texel it
// stands for (seeds) and the copies that refill it (clones), and applying
// the copies after paint.
#pragma once

#include <memory>

namespace vxUtil {
class BitField;
class Progress;
}  // namespace vxUtil

namespace akSCP {

class Mesh;

/// Before the call each chart image holds `inside` in the alpha of the texels
/// its faces cover and `gutter` in the ring of texels next to them. Textures
/// without seeds get them (the closest point of the chart boundary, carried
/// across the seam); every chart then appends its clones, which are never
/// cleared here. Cancelling stops between charts, or between columns while
/// seeds are derived, leaving that chart without seeds; returns false then.
bool computePixelClones(Mesh& mesh, vxUtil::Progress& progress, unsigned char inside, unsigned char gutter);
/// As above, without a way to cancel.
bool computePixelClones(Mesh& mesh, unsigned char inside, unsigned char gutter);

/// computePixelClones a chart at a time, for a caller that spreads the work
/// over turns of its event loop. The chart images are taken as the steps
/// are made and must not change until the last step.
class PixelCloneSteps {
public:
    PixelCloneSteps(Mesh& mesh, unsigned char inside, unsigned char gutter);
    ~PixelCloneSteps();
    PixelCloneSteps(const PixelCloneSteps&) = delete;
    PixelCloneSteps& operator=(const PixelCloneSteps&) = delete;

    /// The next chart's seeds and clones; false as computePixelClones
    /// answers it, for a cancel or seeds that could not be derived.
    bool next(vxUtil::Progress& progress);
    bool done() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

/// True when some chart texture has a clone.
bool havePixelClones(const Mesh& mesh);

/// Copies the source texel of every clone of each `changed` chart into its
/// target, recording each target texture for undo before writing it; call
/// inside a transaction. `touched` becomes the charts written to.
void updateGutters(Mesh& mesh, const vxUtil::BitField& changed, vxUtil::BitField& touched);

}  // namespace akSCP
