// akGR::mapShadingAlg, the shading algorithm of a draw item, from its
// material.
#pragma once

namespace vxRen {
class ShadingAlg;
}

namespace akGR {

class DrawItem;

/// A new algorithm, owned by the caller, or null. A layered material gives a
/// layered algorithm, a texture material a texture one, a Blinn material a
/// Blinn one; any other material (a flat one among them) none. An item
/// without a material is drawn in its colour, or through its image when the
/// image key has data, over one of four shared materials (opaque
/// and transparent flat and texture ones), so that all such items of one
/// transparency batch together.
vxRen::ShadingAlg* mapShadingAlg(DrawItem& item);

}  // namespace akGR
