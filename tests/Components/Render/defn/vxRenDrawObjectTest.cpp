/*
 * Checks how draw objects are classified, measured and walked, and how index runs are packed into
 * 16-bit arrays. The first tests read format codes and sums from hand-built objects.
 * RecordingIterator then writes the callbacks of a walk into one string, so that their order is
 * compared as a whole. The last tests pack strips and fans, then trace the strips as lines.
 */
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Render/defn/vxRenDrawObjIterator.h"
#include "Components/Render/defn/vxRenMeshShortIndices.h"
#include "Components/Render/vxRenTestDrawObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vxRen;
using vxTest::TestDrawObject;
using vxTest::TestShadingAlg;

// Tangents add 1 to the code and an image with pixels adds 2, so both together give 3. Null
// entries and images never resized add nothing.
TEST(DrawObject, FormatCodeCountsOnlyImagesWithPixels)
{
    vxImage::ImageRGBA empty;
    vxImage::ImageRGBA onePixel;
    onePixel.resize(1, 1);
    struct Case {
        std::vector<vxImage::Image*> images;
        bool tangents;
        int code;
    } cases[] = {
        {{}, false, 0},
        {{nullptr, nullptr}, true, 1},
        {{&empty}, false, 0},
        {{nullptr, &onePixel}, false, 2},
        {{&empty, &onePixel}, true, 3},
    };
    for (Case& c : cases) {
        PerObjTexture texture(c.images.data(), static_cast<int>(c.images.size()));
        TestDrawObject object;
        object.mTexture = &texture;
        object.mTangents = c.tangents;
        EXPECT_EQ(object.orderedFormatCode(), c.code) << c.images.size() << " images";
    }
    TestDrawObject bare;
    EXPECT_EQ(bare.orderedFormatCode(), 0);
    EXPECT_EQ(getTextureResolution(bare), 0);
}

TEST(DrawObject, ImagesOutsideTheRangeAreNull)
{
    vxImage::ImageRGBA image;
    vxImage::Image* images[] = {&image};
    PerObjTexture texture(images, 1);
    EXPECT_EQ(texture.getImage(0), &image);
    EXPECT_EQ(texture.getImage(-1), nullptr);
    EXPECT_EQ(texture.getImage(1), nullptr);
    EXPECT_EQ(static_cast<const PerObjTexture&>(texture).getImage(1), nullptr);
}

// Both meshes point at the same vertices, yet each counts in full: 3 + 5 = 8. Resolution is a
// pixel count summed over the images: 4 * 3 + 2 * 1 = 14.
TEST(DrawObject, MeasuresSumOverMeshes)
{
    vxGeom::MeshVertex vertices[5] = {};
    vxGeom::CompactMesh a(3, vertices, nullptr, nullptr, nullptr);
    vxGeom::CompactMesh b(5, vertices, nullptr, nullptr, nullptr);
    vxImage::ImageRGBA big;
    big.resize(4, 3);
    vxImage::ImageRGBA small;
    small.resize(2, 1);
    vxImage::Image* images[] = {&big, &small};
    PerObjTexture texture(images, 2);
    TestDrawObject object;
    object.mMeshes = {&a, &b};
    object.mTexture = &texture;
    EXPECT_EQ(getNumVertices(object), 8);
    EXPECT_EQ(getTextureResolution(object), 14);
    EXPECT_EQ(object.getFirstInstance(), &object);
}

class RecordingIterator : public DrawObjIterator {
public:
    // start() has to wait for this body: while the base constructor runs, virtual calls do not
    // reach these overrides and mCalls is not constructed yet.
    explicit RecordingIterator(vx::list<DrawObject*>& objects) : DrawObjIterator(objects) { start(); }
    std::string mCalls;

protected:
    void beginShadingAlg(ShadingAlg& alg) override { record("bA", alg); }
    void beginDataFormat() override { mCalls += "bF "; }
    void endDataFormat() override { mCalls += "eF "; }
    void endShadingAlg(ShadingAlg& alg) override { record("eA", alg); }

private:
    void record(const char* what, ShadingAlg& alg)
    {
        // The cast holds only because the algorithms in these tests are all TestShadingAlg.
        mCalls += what + std::to_string(static_cast<TestShadingAlg&>(alg).mOrder) + " ";
    }
};

// The closing events must come out of the loop, since the string is read while the iterator is
// still alive. An empty list records nothing.
std::string walk(vx::list<DrawObject*> objects)
{
    RecordingIterator it(objects);
    while (!it.end())
        it.next();
    return it.mCalls;
}

// alg1 and alg1b are separate objects of equal order, so comparing addresses would report a change
// of algorithm between plain and tangents. The events need not nest: from plain to other the
// format stays open while the algorithm changes.
TEST(DrawObjIterator, ReportsOnlyWhatChanges)
{
    TestShadingAlg alg1(1);
    TestShadingAlg alg1b(1);
    TestShadingAlg alg2(2);
    TestDrawObject plain(&alg1);
    TestDrawObject tangents(&alg1b);
    tangents.mTangents = true;
    TestDrawObject other(&alg2);

    EXPECT_EQ(walk({}), "");
    EXPECT_EQ(walk({&plain}), "bA1 bF eF eA1 ");
    // Equivalent algorithms, codes 0 then 1: only the format changes.
    EXPECT_EQ(walk({&plain, &tangents}), "bA1 bF eF bF eF eA1 ");
    // Same code, other algorithm: only the algorithm changes.
    EXPECT_EQ(walk({&plain, &other}), "bA1 bF eA1 bA2 eF eA2 ");
    // Both change: the format ends first and begins last.
    EXPECT_EQ(walk({&tangents, &other}), "bA1 bF eF eA1 bA2 bF eF eA2 ");
}

std::vector<int> values(const vxGeom::Array<unsigned short>& array)
{
    return std::vector<int>(array.data(), array.data() + array.size());
}

std::vector<int> values(const vxGeom::Array<int>& array)
{
    return std::vector<int>(array.data(), array.data() + array.size());
}

// Runs of three join the triangle list, those from strips before those from fans. The run {8, 9}
// is too short for a triangle and leaves nothing behind.
TEST(MeshShortIndices, LongRunsStayRunsAndTriplesBecomeTriangles)
{
    vxGeom::MeshSequence strips({{0, 1, 2, 3, 4}, {5, 6, 7}, {8, 9}});
    vxGeom::MeshSequence fans({{10, 11, 12}, {20, 21, 22, 23}});
    MeshShortIndices indices;
    indices.setStripsAndFans(strips, fans);
    EXPECT_EQ(values(indices.mStrips.mPoints), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(values(indices.mStrips.mLengths), (std::vector<int>{5}));
    EXPECT_EQ(values(indices.mFans.mPoints), (std::vector<int>{20, 21, 22, 23}));
    EXPECT_EQ(values(indices.mTriangles), (std::vector<int>{5, 6, 7, 10, 11, 12}));

    // The largest 16-bit index survives narrowing.
    int triangle[] = {65533, 65534, 65535};
    // Replaces the triangle list: the six indices gathered from strips and fans are gone
    // afterwards.
    indices.setIndividualTriangles(triangle, 3);
    EXPECT_EQ(values(indices.mTriangles), (std::vector<int>{65533, 65534, 65535}));
}

// A start is an address inside mPoints, offset by the lengths of the runs before it: the first run
// has 4 indices, so the second starts at 4.
TEST(MeshShortIndices, StartsAreMadeOnDemand)
{
    MeshShortSequence none;
    EXPECT_TRUE(none.getStarts().empty());

    MeshShortIndices indices;
    indices.setStripsAndFans(vxGeom::MeshSequence({{0, 1, 2, 3}, {4, 5, 6, 7, 8}}), vxGeom::MeshSequence());
    const vxGeom::Array<const unsigned short*>& starts = indices.mStrips.getStarts();
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0], indices.mStrips.mPoints.data());
    EXPECT_EQ(starts[1], indices.mStrips.mPoints.data() + 4);
}

// A strip of n indices becomes one line of 2n - 2 points that passes each edge once. For 10, 11,
// 12, 13 the six points give the five edges 11-12, 12-10, 10-11, 11-13 and 13-12.
TEST(MeshShortLineStrips, TraceEveryEdgeOfEachStrip)
{
    MeshShortIndices indices;
    indices.setStripsAndFans(vxGeom::MeshSequence({{10, 11, 12, 13}, {1, 2, 3, 4, 5}}), vxGeom::MeshSequence());
    // A three-index strip is not kept as a strip, so build one directly.
    MeshShortSequence three;
    three.mPoints.resize(3);
    three.mLengths.resize(1);
    three.mLengths[0] = 3;
    for (int i = 0; i < 3; ++i)
        three.mPoints[i] = static_cast<unsigned short>(7 + i);

    MeshShortLineStrips lines;
    lines.set(three);
    EXPECT_EQ(values(lines.mPoints), (std::vector<int>{8, 9, 7, 8}));
    lines.set(indices.mStrips);
    EXPECT_EQ(values(lines.mPoints), (std::vector<int>{11, 12, 10, 11, 13, 12, 2, 3, 1, 2, 4, 3, 5, 4}));
    EXPECT_EQ(values(lines.mLengths), (std::vector<int>{6, 8}));
    EXPECT_TRUE(lines.mStarts.empty());
}

}  // namespace
