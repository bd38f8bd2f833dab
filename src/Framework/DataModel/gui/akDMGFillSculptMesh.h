// akDMG::fillSculptMesh, one colour, or only its alpha, over whole charts of
// the sculpt mesh, painted on the GPU and made the charts' images.
#pragma once

namespace akDMD {
class SculptMesh;
}
namespace vxUtil {
class BitField;
struct Color;
}  // namespace vxUtil

namespace akDMG {

/// Every texel the flagged charts' triangles cover gets the colour blended
/// over it (source alpha, one minus source alpha), or with `alphaOnly` its
/// alpha replaced by the colour's and its colour kept; other texels stay.
/// The result becomes the charts' images (undoable: call inside a
/// transaction); with `updateGutters` the seam texels are copied into their
/// clones, and every chart whose texels changed is uploaded and sent as one
/// texture modification of the mesh, as at the end of a paint stroke.
void fillSculptMesh(akDMD::SculptMesh* mesh, const vxUtil::BitField& charts, const vxUtil::Color& color,
                    bool alphaOnly, bool updateGutters);
/// The same over every chart.
void fillSculptMesh(akDMD::SculptMesh* mesh, const vxUtil::Color& color, bool alphaOnly, bool updateGutters);

}  // namespace akDMG
