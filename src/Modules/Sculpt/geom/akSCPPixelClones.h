// The gutter texels of the chart images: deriving, for each, the texel it
// stands for (seeds) and the copies that refill it (clones), and applying
// the copies after paint.
#pragma once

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

/// True when some chart texture has a clone.
bool havePixelClones(const Mesh& mesh);

/// Copies the source texel of every clone of each `changed` chart into its
/// target, recording each target texture for undo before writing it; call
/// inside a transaction. `touched` becomes the charts written to.
void updateGutters(Mesh& mesh, const vxUtil::BitField& changed, vxUtil::BitField& touched);

}  // namespace akSCP
