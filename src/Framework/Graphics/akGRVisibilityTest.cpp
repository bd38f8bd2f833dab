#include "Framework/Graphics/akGRVisibilityTest.h"

#include "Components/Render/alg/vxRenDepthMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace akGR {

float visibilityTest(const vx::vector<HitCandidate>& items, int radius, float tolerance, vx::vector<int>& visible)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    const int side = 2 * std::max(radius, 0) + 1;
    vxRen::DepthMap map(side, side);
    const int minVisible = static_cast<int>(std::sqrt(double(side) * side));

    map.clear(kLargest);
    map.setUseFrontBias(false);
    map.enablePolygonOffset(1.0f);
    map.setWriting(true);
    vx::vector<int> candidates;
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].mesh && map.rasterize(items[i].matrix, *items[i].mesh, nullptr))
            candidates.push_back(i);

    map.setWriting(false);
    map.setTolerance(tolerance);
    visible.clear();
    for (int i : candidates) {
        const vxGeom::CompactMesh& mesh = *items[i].mesh;
        vxRen::DepthMap::FragmentCount count;
        if (!map.rasterize(items[i].matrix, mesh, &count))
            continue;
        const int shown = count.mFront + count.mBack;
        if (!mesh.hasCurveData() && shown <= minVisible && 5 * shown <= count.mTotal)
            continue;
        visible.push_back(i);
    }

    float nearest = kLargest;
    const float* depths = map.getDepths();
    for (int p = 0; p < side * side; ++p)
        nearest = std::min(nearest, depths[p]);
    return nearest;
}

}  // namespace akGR
