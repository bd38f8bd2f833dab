/*
 * Checks how render states merge and compare, and how framebuffer descriptions are ordered, hashed
 * and sized. A state keeps a mark beside each field: applySet reads the marks of its argument and
 * adds to those of its target, while setDifference works them out afresh from the values of two
 * states.
 */
#include "Components/Render/defn/vxRenRenderStates.h"
#include "Components/Render/defn/vxRenFBOInfo.h"
#include "Components/Render/defn/vxRenSampler2D.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace vxRen;

TEST(RenderStates, ApplySetTakesOnlyMarkedFieldsThatDifferAndKeepsMarks)
{
    RasterizerState top;
    top.culling(true);
    RasterizerState request;
    request.lineWidth(2);
    request.winding(kCounterClockwise);  // marked but equal: no new mark
    top.applySet(request);
    EXPECT_TRUE(top.cullingSet());
    EXPECT_TRUE(top.lineWidthSet());
    EXPECT_EQ(top.lineWidth(), 2);
    EXPECT_FALSE(top.windingSet());

    RasterizerState unmarked;  // a default with no mark changes nothing
    top.applySet(unmarked);
    EXPECT_TRUE(top.culling());

    // The offset is one field: a changed bias carries the flag and both biases.
    RasterizerState offset;
    offset.enablePolygonOffset(1, 2);
    top.applySet(offset);
    EXPECT_TRUE(top.polygonOffset());
    EXPECT_EQ(top.depthBias(), 1);
    EXPECT_EQ(top.slopeScaledDepthBias(), 2);
    // Switching the offset off is itself a marked change; without the mark applySet would pass
    // over it and leave the old bias in force.
    offset.disablePolygonOffset();
    top.applySet(offset);
    EXPECT_FALSE(top.polygonOffset());
    EXPECT_EQ(top.depthBias(), 0);

    BlendState blend;
    BlendState factors;
    factors.blendFactors(kOne, kOneMinusSrcAlpha);
    blend.applySet(factors);
    // On a non-const state the same name is the setter.
    BlendFactor source = kZero, destination = kZero;
    // Both variables start at kZero, which neither check below accepts, so a call that failed to
    // write them would show.
    std::as_const(blend).blendFactors(source, destination);
    EXPECT_EQ(source, kOne);
    EXPECT_EQ(destination, kOneMinusSrcAlpha);
    EXPECT_TRUE(blend.blendFactorsSet());
    EXPECT_FALSE(blend.blendEnableSet());
}

// Marks made earlier do not survive: depthTest was set on both sides to the same value, so its
// mark on a is cleared. Only depthWrite differs.
TEST(RenderStates, SetDifferenceMarksExactlyTheFieldsThatDiffer)
{
    DepthStencilState a, b;
    a.depthTest(true);
    b.depthTest(true);
    b.depthWrite(false);
    a.setDifference(b);
    EXPECT_FALSE(a.depthTestSet());
    EXPECT_TRUE(a.depthWriteSet());
    EXPECT_FALSE(a.comparisonSet());
}

// Width decides before height: 256 x 4096 sorts below 512 x 512 although it has more pixels. The
// colour format still counts when the sizes are equal.
TEST(FBOInfo, OrderAndHashIgnoreWrap)
{
    FBOInfo a, b;
    EXPECT_EQ(compare(a, b), 0);
    FBOInfo wrapped(512, 512, true, false, false, FBOInfo::kRGBA8);
    FBOInfo plain = wrapped;
    wrapped.wrapS = wrapped.wrapT = true;
    EXPECT_EQ(compare(wrapped, plain), 0);
    EXPECT_EQ(hashValue(wrapped), hashValue(plain));

    const FBOInfo square(512, 512, false, false, false, FBOInfo::kRGBA8);
    const FBOInfo tall(512, 1024, false, false, false, FBOInfo::kRGBA8);
    const FBOInfo narrow(256, 4096, false, false, false, FBOInfo::kRGBA8);
    EXPECT_TRUE(square < tall);
    EXPECT_FALSE(tall < square);
    EXPECT_TRUE(narrow < square);
    EXPECT_EQ(compare(square, tall), -1);
    EXPECT_EQ(compare(tall, square), 1);
    FBOInfo rg = square;
    rg.colorFormat = FBOInfo::kRG16F;
    EXPECT_EQ(compare(square, rg), -1);
    EXPECT_NE(hashValue(square), hashValue(rg));
}

// Sizes that pass 4 GiB must not wrap.
TEST(ByteSizes, FramebuffersAndTextures)
{
    // At 512 x 512 the first flag alone gives 6 bytes a pixel, 1572864 in all. The last row, with
    // the third flag too, takes 12 bytes a pixel, which is three times 2^32 and would wrap to 0 in
    // 32 bits.
    struct {
        FBOInfo info;
        std::uint64_t bytes;
    } framebuffers[] = {
        {FBOInfo(512, 512, true, true, true, FBOInfo::kRGBA8), 3669491},
        {FBOInfo(256, 256, false, false, false, FBOInfo::kRGBA8), 262144},
        {FBOInfo(512, 512, true, false, false, FBOInfo::kRGBA8), 1572864},
        {FBOInfo(32768, 32768, true, false, true, FBOInfo::kRGBA8), 12884901888ull},
    };
    for (const auto& c : framebuffers)
        EXPECT_EQ(byteSize(c.info), c.bytes) << c.info.width << " x " << c.info.height;

    // The true flag scales the size by 1.333, not by 4/3: 100 * 50 * 4 = 20000 becomes 26660,
    // where 4/3 would give 26666.
    EXPECT_EQ(textureByteSize(100, 50, 4, true), 26660u);
    EXPECT_EQ(textureByteSize(100, 50, 1, false), 5000u);
    EXPECT_EQ(textureByteSize(65536, 65536, 4, false), 17179869184ull);
}

}  // namespace
