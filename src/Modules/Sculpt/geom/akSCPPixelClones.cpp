/*
 * Pairs gutter texels of the chart images with inside texels to copy from, and later replays those
 * copies. deriveSeeds takes a gutter texel to the closest point of its chart's boundary and across
 * the seam to a partner chart; deriveClones nudges that point onto an inside texel and files the
 * copy with the texture that holds the source. updateGutters then overwrites the targets of the
 * changed charts' clones. Both deriving steps read the marks in the alpha channel, so these must
 * be in place before they run.
 */
#include "Modules/Sculpt/geom/akSCPPixelClones.h"

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshOctreeLines.h"
#include "Components/Geometry/alg/spatial/vxGeomOctreeClosestIt.h"
#include "Components/Geometry/defn/spatial/vxGeomOctree.h"
#include "Components/Image/defn/vxImagePixelTypes.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/alg/akSCPChartBoundary.h"

#include <cfloat>

namespace akSCP {

using vxImage::Byte4;

namespace cloneImpl {

/// The RGBA texels of one chart image. Outside the file's anonymous
/// namespace: the steps keep them.
struct Texels {
    Byte4* mData = nullptr;
    int mWidth = 0;
    int mHeight = 0;

    Byte4& at(int x, int y) const { return mData[y * mWidth + x]; }
};

}  // namespace cloneImpl

namespace {

using cloneImpl::Texels;

// Gives an empty record, width 0, when the chart has no texture, no image or another pixel type;
// moveInside and next() test that width. The record does not own the texels, so the image must
// outlive it.
Texels texelsOf(const Chart& chart)
{
    vxImage::Image* image = chart.mTexture ? chart.mTexture->mImage.mImage.get() : nullptr;
    if (!image || image->pixelType() != vxImage::PixelType_Byte4)
        return {};
    return {static_cast<Byte4*>(image->rawData()), image->width(), image->height()};
}

/// The closest point of the boundary polyline to a texel centre: the segment
/// and the parameter along it.
struct ClosestSegment {
    int mSegment = -1;
    float mT = 0.0f;
};

// Finds the closest boundary segment. mLoop and mLines come from the same closed loop, so line i
// runs from mLoop[i] to mLoop[i + 1]; deriveSeeds relies on this to turn a segment back into
// vertices.
class BoundarySearch {
public:
    BoundarySearch(const Mesh& mesh, const Chart& chart)
    {
        extractChartBoundary(mesh, chart, mLoop, true);
        extractChartBoundary(mesh, chart, mLines, true);
        vxGeom::BoundingBox box;
        mLines->getBoundingBox(box);
        mOctree = new vxGeom::Octree(mLines->getNumVertices(), mLines->getVerticesRaw(), box, false, 8);
        vxGeom::meshOctreeLines(*mLines, *mOctree, mCells);
    }

    ClosestSegment find(float u, float v)
    {
        ClosestSegment closest;
        float best = FLT_MAX;
        // The walk stops against best squared once more, which ends it early
        // for distances below one texture width; the seeds depend on this.
        for (mWalk.reset(*mOctree, vxLinear::Point(u, v, 0)); mWalk.valid(); mWalk.next()) {
            if (mWalk.getDistance2() >= double(best) * double(best))
                break;
            const vxGeom::ArrayOfSets& sets = mCells.mSets;
            const int leaf = mWalk.get().getNode()->leafNumber();
            for (int i = sets.setBegin(leaf); i < sets.setEnd(leaf); ++i)
                test(sets.mItems[i], u, v, best, closest);
        }
        return closest;
    }

    vx::vector<LocalIndex> mLoop;

private:
    void test(int segment, float u, float v, float& best, ClosestSegment& closest) const
    {
        const vxGeom::MeshLine& line = mLines->getLines()[segment];
        const float* a = mLines->getVerticesRaw() + 3 * line.mV[0];
        const float* b = mLines->getVerticesRaw() + 3 * line.mV[1];
        const float abU = b[0] - a[0], abV = b[1] - a[1];
        const float length2 = abU * abU + abV * abV;
        // A zero-length segment gets t = 0, avoiding a division by zero. Otherwise t is clamped to
        // the segment: from (0, 0) to (0.5, 0), a point at u = 0.6 gives 0.3 / 0.25 = 1.2, which
        // becomes 1.
        float t = length2 > 0.0f ? ((u - a[0]) * abU + (v - a[1]) * abV) / length2 : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        // End points are taken as stored, not interpolated, so two segments sharing a corner yield
        // exactly the same distance there; the strict comparison below then keeps the one tested
        // first.
        const float qU = t == 0.0f ? a[0] : (t == 1.0f ? b[0] : a[0] + t * abU);
        const float qV = t == 0.0f ? a[1] : (t == 1.0f ? b[1] : a[1] + t * abV);
        const float d = (u - qU) * (u - qU) + (v - qV) * (v - qV);
        if (d < best) {
            best = d;
            closest = {segment, t};
        }
    }

    vx::Reference<vxGeom::CompactMesh> mLines;
    vx::Reference<vxGeom::Octree> mOctree;
    vxGeom::OctreeLines mCells;
    vxGeom::OctreeClosestIt mWalk;
};

/// The clones of a and b in the smallest chart other than c that holds both,
/// or a and b themselves where there is none (the open border).
void partners(const Mesh& mesh, GlobalIndex a, GlobalIndex b, GlobalIndex& aOut, GlobalIndex& bOut)
{
    const Sequence& groups = *mesh.mCloneGroups;
    const int listA = groups.listOf(a), listB = groups.listOf(b);
    const GlobalIndex* clonesA = groups.listStart(listA);
    const GlobalIndex* clonesB = groups.listStart(listB);
    const int lengthA = groups.listLength(listA), lengthB = groups.listLength(listB);
    // Merges both lists by chart, which needs each sorted by chart. For a in chart 2 with clones
    // in charts 0, 2, 5 and b with clones in charts 2, 5, 7, it skips 0, then the shared own chart
    // 2, and returns the pair in chart 5.
    for (int i = 0, j = 0; i < lengthA && j < lengthB;) {
        if (clonesA[i].mChart < clonesB[j].mChart) {
            ++i;
        } else if (clonesB[j].mChart < clonesA[i].mChart) {
            ++j;
        } else if (clonesA[i].mChart == a.mChart) {
            ++i;
            ++j;
        } else {
            aOut = clonesA[i];
            bOut = clonesB[j];
            return;
        }
    }
    aOut = a;
    bOut = b;
}

/// False when cancelled; nothing is stored then.
bool deriveSeeds(const Mesh& mesh, const Chart& chart, const vx::vector<Texels>& images, vxUtil::Progress& progress,
                 unsigned char gutter)
{
    const Texels& image = images[chart.mIndex];
    BoundarySearch search(mesh, chart);
    // Texels are visited column by column, but findCloneSeed searches by y * width + x; the map
    // puts the keys in that order.
    vx::map<int, PixelIndex> seeds;
    // Scales a coordinate of 1 to just below the image size, so that with a width of 256 it
    // truncates to 255 and not to 256, one past the last column.
    const float inset = 1.0f - vxLinear::epsilonTolFlt;
    for (int x = 0; x < image.mWidth; ++x) {
        for (int y = 0; y < image.mHeight; ++y) {
            if (image.at(x, y).a != gutter)
                continue;
            const ClosestSegment closest = search.find((x + 0.5f) / image.mWidth, (y + 0.5f) / image.mHeight);
            if (closest.mSegment < 0)
                continue;
            GlobalIndex a, b;
            partners(mesh, GlobalIndex(chart.mIndex, search.mLoop[closest.mSegment]),
                     GlobalIndex(chart.mIndex, search.mLoop[closest.mSegment + 1]), a, b);
            const Chart& partner = *mesh.mCharts[a.mChart];
            const UV& uvA = partner.mUVs[a.mLocal];
            const UV& uvB = partner.mUVs[b.mLocal];
            // partners() keeps the order of a and b, so the same parameter marks the matching
            // point on the partner's edge.
            const float u = uvA.mU + closest.mT * (uvB.mU - uvA.mU);
            const float v = uvA.mV + closest.mT * (uvB.mV - uvA.mV);
            const Texels& target = images[a.mChart];
            const int px = static_cast<int>(u * inset * target.mWidth);
            const int py = static_cast<int>(v * inset * target.mHeight);
            seeds[y * image.mWidth + x] = {a.mChart, py * target.mWidth + px};
        }
        if (progress.cancelled())
            return false;
    }
    // Stored only after the last column, so a cancelled chart still reports no seeds and a later
    // run derives them afresh.
    chart.mTexture->setCloneSeeds(seeds);
    return true;
}

// Sorted by distance: four texels at 1, four at the square root of 2, four at 2 and eight at the
// square root of 5. moveInside takes the first match as the nearest, so the order matters.
constexpr int kOffsets[20][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},  {-1, -1}, {-1, 1},  {1, -1},
                                 {1, 1},   {-2, 0}, {2, 0},  {0, -2}, {0, 2},   {-1, -2}, {-1, 2},
                                 {-2, -1}, {2, -1}, {1, -2}, {1, 2},  {-2, 1},  {2, 1}};

/// Moves s to the nearest inside texel of its image within two texels; on
/// failure s.mPixel becomes -1.
bool moveInside(const vx::vector<Texels>& images, PixelIndex& s, unsigned char inside)
{
    if (s.mChart >= images.size() || images[s.mChart].mWidth == 0) {
        s.mPixel = -1;
        return false;
    }
    const Texels& image = images[s.mChart];
    const int x = s.mPixel % image.mWidth, y = s.mPixel / image.mWidth;
    if (x >= 0 && y >= 0 && y < image.mHeight && image.at(x, y).a == inside)
        return true;
    for (const auto& [dx, dy] : kOffsets) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && nx < image.mWidth && ny >= 0 && ny < image.mHeight && image.at(nx, ny).a == inside) {
            s.mPixel = ny * image.mWidth + nx;
            return true;
        }
    }
    s.mPixel = -1;
    return false;
}

void deriveClones(const Mesh& mesh, const Chart& chart, const vx::vector<Texels>& images, unsigned char inside,
                  unsigned char gutter)
{
    const Texels& image = images[chart.mIndex];
    for (int y = 0; y < image.mHeight; ++y)
        for (int x = 0; x < image.mWidth; ++x) {
            if (image.at(x, y).a != gutter)
                continue;
            const PixelIndex self{static_cast<std::uint16_t>(chart.mIndex), y * image.mWidth + x};
            PixelIndex s = chart.mTexture->findCloneSeed(self.mPixel);
            if (!moveInside(images, s, inside)) {
                // No inside texel near the seed, so try the gutter texel's own surroundings. If
                // that fails too, mPixel stays -1 and updateGutters skips the clone.
                s = self;
                moveInside(images, s, inside);
            }
            // The clone goes to the texture holding the source, not to this chart's, because
            // updateGutters starts from the charts that changed.
            mesh.mCharts[s.mChart]->mTexture->mClones.push_back({s.mPixel, self});
        }
}

}  // namespace

struct PixelCloneSteps::Impl {
    Mesh& mesh;
    vx::vector<Texels> images;
    unsigned char inside;
    unsigned char gutter;
    int next = 0;
};

PixelCloneSteps::PixelCloneSteps(Mesh& mesh, unsigned char inside, unsigned char gutter)
    : mImpl(new Impl{mesh, {}, inside, gutter})
{
    // Entries follow mCharts order but are looked up by mIndex, so a chart's mIndex must equal its
    // position.
    for (const Chart* chart : mesh.mCharts)
        mImpl->images.push_back(texelsOf(*chart));
}

PixelCloneSteps::~PixelCloneSteps() = default;

bool PixelCloneSteps::done() const
{
    return mImpl->next >= mImpl->mesh.mCharts.size();
}

bool PixelCloneSteps::next(vxUtil::Progress& progress)
{
    Impl& d = *mImpl;
    // Advances before any work, so a chart that was cancelled is not tried again by these steps.
    // There is no range check: call only while done() is false.
    const Chart* chart = d.mesh.mCharts[d.next++];
    if (d.images[chart->mIndex].mWidth == 0)
        return true;
    if (!chart->mTexture->hasCloneSeeds() && !deriveSeeds(d.mesh, *chart, d.images, progress, d.gutter))
        return false;
    deriveClones(d.mesh, *chart, d.images, d.inside, d.gutter);
    if (progress.cancelled())
        return false;
    progress.set(double(chart->mIndex + 1) / d.mesh.mCharts.size());
    return true;
}

bool computePixelClones(Mesh& mesh, vxUtil::Progress& progress, unsigned char inside, unsigned char gutter)
{
    PixelCloneSteps steps(mesh, inside, gutter);
    while (!steps.done())
        if (!steps.next(progress))
            return false;
    return true;
}

bool computePixelClones(Mesh& mesh, unsigned char inside, unsigned char gutter)
{
    vxUtil::Progress progress;
    return computePixelClones(mesh, progress, inside, gutter);
}

bool havePixelClones(const Mesh& mesh)
{
    for (const Chart* chart : mesh.mCharts)
        if (chart->mTexture && !chart->mTexture->clones().empty())
            return true;
    return false;
}

void updateGutters(Mesh& mesh, const vxUtil::BitField& changed, vxUtil::BitField& touched)
{
    touched.resizeAndReset(mesh.mNumCharts);
    for (int c = 0; c < mesh.mNumCharts && c < changed.size(); ++c) {
        if (!changed.getBit(c) || !mesh.mCharts[c]->mTexture)
            continue;
        const Texels source = texelsOf(*mesh.mCharts[c]);
        int previous = -1;
        Texels target;
        for (const PixelClone& clone : mesh.mCharts[c]->mTexture->clones()) {
            if (clone.mPixel < 0)
                continue;
            // deriveClones appends one gutter chart at a time, so clones with the same target
            // chart come in runs; the target is recorded for undo and its texels fetched once per
            // run.
            if (clone.mTarget.mChart != previous) {
                previous = clone.mTarget.mChart;
                Chart& chart = *mesh.mCharts[previous];
                touched.setBit(previous, true);
                chart.mTexture->transactImage();
                target = texelsOf(chart);
            }
            // Copies all four channels, so the target's gutter mark in alpha gives way to the
            // source's alpha.
            target.mData[clone.mTarget.mPixel] = source.mData[clone.mPixel];
        }
    }
}

}  // namespace akSCP
