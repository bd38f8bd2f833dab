/*
 * Picks draw items in software by rasterising them twice into a small depth map. The write pass
 * lays down the depths of the active scene's items and remembers which triangles of each one
 * reached the map; the test pass then counts, against the finished depths, how many fragments of
 * each candidate show. One Picker carries the map, the matrices and the remembered triangles from
 * the first pass to the second, so both must run on the same Picker, writing first. The items that
 * survive become hit records, and the nearest depth is the answer.
 */
#include "Framework/Graphics/akGRVisibilityTest.h"

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Components/Render/alg/vxRenDepthMap.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Support/akSupportDebug.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace akGR {

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

template <class... Args>
void print(const char* format, Args... args)
{
    akSupport::Debug::getInstance().print_(akSupport::kDebugHitTest, format, args...);
}

// Returns before looking at the item while hit-test tracing is off. An item without geometry is
// traced as triangles.
void traceItem(const char* prefix, const DrawItem& item)
{
    akSupport::Debug& debug = akSupport::Debug::getInstance();
    if (!debug.isEnabled(akSupport::kDebugHitTest))
        return;
    const bool lines = item.getGeometry() && item.getGeometry()->hasCurveData();
    print("%s%s", prefix ? prefix : "", lines ? " Lines " : " Tri's ");
    if (!item.mDebugString.isEmpty())
        print("%s ", item.mDebugString.asChar());
    print("own=%p id=%d label=%d ", item.getOwner(), item.getDrawID(), item.mLabel);
    if (item.mSubItem)
        print("(subitem) ");
    print("\n");
}

void traceItems(const char* what, const vx::vector<DrawItem*>& items)
{
    print("%s: %d items:\n", what, int(items.size()));
    for (const DrawItem* item : items)
        traceItem(nullptr, *item);
}

/// Whether the texel of the image at (u, v) is opaque.
bool opaqueTexel(void* data, float u, float v)
{
    const vxImage::Image& image = *static_cast<const vxImage::Image*>(data);
    const float e = vxLinear::epsilonTolFlt;
    // Clamping covers coordinates outside 0 to 1, and the factor just below 1 keeps the upper edge
    // inside the image. With a 4 by 2 image, u = v = 1 gives column 3 and row 1, hence pixel 7,
    // instead of column 4 and row 2.
    const int column = int(std::clamp(u, 0.0f, 1.0f) * (1 - e) * image.width());
    const int row = int(std::clamp(v, 0.0f, 1.0f) * (1 - e) * image.height());
    const long pixel = long(row) * image.width() + column;
    const void* bytes = image.rawData();
    // One-channel images are judged by that channel and four-channel ones by their fourth, so
    // pixel 7 of a Byte4 image reads byte 31. Formats not listed count as opaque, which keeps
    // their items pickable.
    switch (image.pixelType()) {
    case vxImage::PixelType_UChar:
        return static_cast<const std::uint8_t*>(bytes)[pixel] != 0;
    case vxImage::PixelType_Byte4:
        return static_cast<const std::uint8_t*>(bytes)[4 * pixel + 3] != 0;
    case vxImage::PixelType_Float:
        return std::fabs(static_cast<const float*>(bytes)[pixel]) >= e;
    case vxImage::PixelType_Float4:
        return std::fabs(static_cast<const float*>(bytes)[4 * pixel + 3]) >= e;
    default:
        return true;
    }
}

/// The rasteriser of one test: the map and what both passes share.
class Picker {
public:
    // The map is sized from mSide, so mSide has to stay declared before mMap. Radius 3 gives a 7
    // by 7 map and a threshold of 7 visible fragments.
    Picker(int radius, const vxGeom::Camera& camera, const vxLinear::Point2& point, bool alphaTest)
        : mSide(2 * std::max(radius, 0) + 1), mMap(mSide, mSide), mMinVisible(int(std::sqrt(double(mSide) * mSide))),
          mAlphaTest(alphaTest)
    {
        // The added 0.5 moves from the pixel's corner to its middle; from there radius + 0.5 to
        // each side spans 2 × radius + 1 whole pixels, one for each cell of the map.
        const vxLinear::Point2 centre(point.mX + 0.5, point.mY + 0.5);
        camera.getPickMatrix(centre, mPick3D, radius + 0.5);
        vxGeom::Camera pixels;
        computeCamera2D(camera, pixels, false);
        pixels.getPickMatrix(centre, mPick2D, radius + 0.5);
        // The zero scale discards an item's own depth, so everything drawn through this matrix
        // lands at one constant depth.
        vxLinear::AffineMatrix flatten;
        flatten.translate(0, 0, -1);
        flatten.scale(1, 1, 0);
        mFlatten = vxLinear::ProjMatrix(flatten);
    }

    /// The write pass (`writing`) or the test pass over the items, answering
    /// those that pass.
    vx::vector<DrawItem*> pass(const vx::vector<DrawItem*>& items, const HitFilter* filter, bool writing);

    vxRen::DepthMap& map() { return mMap; }
    int side() const { return mSide; }
    int minVisible() const { return mMinVisible; }

private:
    bool rasterize(DrawItem& item, const HitFilter* filter, bool writing);

    int mSide;
    vxRen::DepthMap mMap;
    int mMinVisible;
    bool mAlphaTest;
    vxLinear::ProjMatrix mPick3D;
    vxLinear::ProjMatrix mPick2D;
    vxLinear::ProjMatrix mFlatten;
    // The triangles of each candidate's mesh that fell into the map while
    // writing: the test pass draws only those, through the same matrix,
    // rather than the whole mesh again.
    vx::map<const DrawItem*, vx::vector<int>> mReached;
};

// The map's mode is switched before the first item is drawn. Items keep their input order, which
// is how draw order reaches the hit records.
vx::vector<DrawItem*> Picker::pass(const vx::vector<DrawItem*>& items, const HitFilter* filter, bool writing)
{
    mMap.setWriting(writing);
    vx::vector<DrawItem*> passed;
    for (DrawItem* item : items)
        if (rasterize(*item, filter, writing))
            passed.push_back(item);
    return passed;
}

bool Picker::rasterize(DrawItem& item, const HitFilter* filter, bool writing)
{
    // A filter answering true leaves the item out; a null filter leaves out nothing.
    if (!item.mVisible || !item.mPickable || (filter && (*filter)(item)))
        return false;
    const auto* geometry = dynamic_cast<const CompactMeshGeometry*>(item.getGeometry().get());
    if (!geometry) {
        traceItem("SKIP (no compact mesh):", item);
        return false;
    }
    if (item.mSpace != kSpaceScene && item.mSpace != kSpaceScreen)
        return false;
    const vxGeom::CompactMesh& mesh = *geometry->getMesh();

    // Holds the image until the item is drawn, since the map is handed only a raw pointer to it.
    vx::Reference<vxImage::Image> image;
    if (item.mImageKey.hasData())
        image = item.mImageKey.access()->getImage();
    const bool documentSurface = item.mType == 0 && item.mSpace == kSpaceScene;
    // The map is shared by all items, so the callback is set or reset for each one; otherwise an
    // item would be tested against the image of the one before it.
    if (mAlphaTest && image && !documentSurface)
        mMap.setAlphaCB(opaqueTexel, image.get());
    else
        mMap.setAlphaCB(nullptr, nullptr);

    // Points are row vectors: the item's transform applies first, then the pick matrix, and the
    // flattening below comes last so that it acts on the final depth.
    vxLinear::ProjMatrix matrix =
        vxLinear::ProjMatrix(item.getTransform()) * (item.mSpace == kSpaceScene ? mPick3D : mPick2D);
    if (item.mDepthInteraction == kDepthXRay || item.mDepthInteraction == kDepthOnTop)
        matrix = matrix * mFlatten;

    if (writing) {
        // Cleared first, so an item that comes up again in the write pass does not collect its
        // triangles twice.
        vx::vector<int>& reached = mReached[&item];
        reached.clear();
        const bool passed = mMap.rasterize(matrix, mesh, nullptr, &reached);
        traceItem(passed ? "PASS:" : "FAIL:", item);
        return passed;
    }
    vxRen::DepthMap::FragmentCount count;
    const auto reached = mReached.find(&item);
    // Curve meshes are drawn whole again. For the others the remembered triangles are enough,
    // provided the item's transform has not changed since the write pass.
    const bool passed = mesh.hasCurveData() || reached == mReached.end()
                            ? mMap.rasterize(matrix, mesh, &count)
                            : mMap.rasterizeTriangles(matrix, mesh, reached->second, &count);
    traceItem(passed ? "PASS:" : "FAIL:", item);
    print("    %d fragments, %d/%d visible (front/back)\n", count.mTotal, count.mFront, count.mBack);
    // From here the counts decide, not `passed`, so an item traced as PASS can still be dropped.
    const int shown = count.mFront + count.mBack;
    if (shown == 0)
        return false;
    // With a 7 by 7 map, 6 fragments shown out of 30 are rejected, as 6 ≤ 7 and 5 × 6 ≤ 30. 6 out
    // of 29 stay, and so do 8 out of 100, being above the map's side.
    if (!mesh.hasCurveData() && shown <= mMinVisible && 5 * shown <= count.mTotal) {
        print("    (heuristic reject)\n");
        return false;
    }
    return true;
}

}  // namespace

float visibilityTest(const DrawSystem& system, const vxGeom::Camera& camera, const vxLinear::Point2& point,
                     const HitTestConfig& config, vx::vector<HitRecord>& records)
{
    const auto* scene = dynamic_cast<const DrawItemScene*>(system.getActiveScene().get());
    if (!scene) {
        print("Hit test without an active item scene: no hit\n");
        return 0;
    }
    vx::vector<DrawItem*> items;
    for (DrawItem* item : scene->getItemsInDrawOrder())
        items.push_back(item);

    Picker picker(config.mRadius, camera, point, config.mAlphaTest);
    vxRen::DepthMap& map = picker.map();
    print("Hit test area: %dx%d (min %d visible)\n", map.getWidth(), map.getHeight(), picker.minVisible());

    // Cells that no item reaches keep this value, which is why an empty window answers the largest
    // float.
    map.clear(kLargest);
    map.setUseFrontBias(false);
    map.enablePolygonOffset(1.0f);
    print("Writing %d items into depth map...\n", int(items.size()));
    const vx::vector<DrawItem*> candidates = picker.pass(items, config.mOccluderFilter.get(), true);
    traceItems("candidates", candidates);

    // Set between the passes, so the tolerance applies to the comparison and not to the depths
    // already written.
    map.setTolerance(config.mTolerance);
    print("Testing %d items into depth map...\n", int(candidates.size()));
    const vx::vector<DrawItem*> visible = picker.pass(candidates, config.mCandidateFilter.get(), false);
    traceItems("visible", visible);

    // Emptied only after both passes, so earlier hits are gone even when nothing is visible.
    records.clear();
    for (const DrawItem* item : visible)
        records.push_back(HitRecord(*item));
    print("Created %d hit records.\n\n", int(records.size()));

    // Scans the depths of everything written, including items the candidate filter left out, so
    // the answer may belong to an item without a record. Zmax stays at the largest float while a
    // single cell is untouched.
    float nearest = kLargest, farthest = -kLargest;
    const float* depths = map.getDepths();
    for (int p = 0; p < map.getWidth() * map.getHeight(); ++p) {
        nearest = std::min(nearest, depths[p]);
        farthest = std::max(farthest, depths[p]);
    }
    print("Zmin %f\n", double(nearest));
    print("Zmax %f\n\n", double(farthest));
    return nearest;
}

}  // namespace akGR
