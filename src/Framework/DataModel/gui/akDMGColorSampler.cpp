/*
 * Copies the paint under a screen point into the paint brush's colour setting. apply finds the hit
 * vertex, texelColor turns its texture coordinates into a pixel of its chart's image, and the
 * bytes go to the session property as fractions of 255. A step that finds nothing returns before
 * the property is touched.
 */
#include "Framework/DataModel/gui/akDMGColorSampler.h"

#include <algorithm>

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"

namespace akDMG {

bool texelColor(const akSCP::Mesh& mesh, akSCP::GlobalIndex vertex, vxUtil::Color8& color)
{
    const akSCP::Chart& chart = *mesh.mCharts[vertex.mChart];
    const vxImage::Image* image = chart.mTexture ? chart.mTexture->image().get() : nullptr;
    // The read below takes four bytes a pixel, so other pixel sizes are refused. The size tests
    // keep the upper clamp bounds from falling below 0.
    if (!image || image->sizeofPixel() != 4 || image->width() < 1 || image->height() < 1)
        return false;
    // Shrunk by the tolerance so that a coordinate of 1 stays inside the
    // image; clamped, since nothing keeps a coordinate from leaving 0 to 1.
    const akSCP::UV& uv = chart.mUVs[vertex.mLocal];
    const float inside = 1.0f - vxLinear::epsilonTolFlt;
    // With a width of 256, a coordinate of 0.3 gives column 76, while 1.5 gives about 383 and is
    // clamped to 255.
    const int x = std::clamp(int(uv.mU * inside * image->width()), 0, image->width() - 1);
    const int y = std::clamp(int(uv.mV * inside * image->height()), 0, image->height() - 1);
    // Rows are taken as tightly packed, starting at v = 0: with a width of 256, x = 3 and y = 2
    // lie at byte 4 * (512 + 3) = 2060.
    const auto* texel = static_cast<const unsigned char*>(image->rawData()) + 4 * (y * image->width() + x);
    color = vxUtil::Color8{texel[0], texel[1], texel[2], texel[3]};
    return true;
}

void ColorSampler::apply(const akSCP::Mesh& mesh, const vxGeom::Camera& camera, const vxLinear::Point2& point)
{
    vxLinear::Point position;
    vxLinear::Normal normal;
    akSCP::GlobalIndex vertex;
    // The call fills position and normal as well, but only the vertex is used.
    if (!akSCP::intersect(mesh, camera, point, position, normal, vertex))
        return;
    akSupport::DebugPrint trace("ColorSampler::apply", akSupport::kDebugTools);
    vxUtil::Color8 color;
    if (!texelColor(mesh, vertex, color)) {
        trace("chart %d has no RGBA image to sample", int(vertex.mChart));
        return;
    }

    akSupport::PropertySet* properties = akSupport::ci().get<akSupport::PropertySet>();
    vx::Reference<akSupport::Property> target =
        properties ? properties->find("ak.tools.PaintBrush.color") : vx::Reference<akSupport::Property>();
    // Null both when the session has no property set and when the set lacks the property.
    if (!target) {
        trace("no session property \"ak.tools.PaintBrush.color\" to store the colour in");
        return;
    }
    // The paint colour is read as channels from 0 to 1, as every colour
    // setting is: stored as bytes it would paint white.
    akSupport::set(target,
                   vxUtil::Color{color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f},
                   akSupport::ModComplete);
}

}  // namespace akDMG
