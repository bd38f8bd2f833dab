/*
 * Checks that touch distances given in inches follow the display density, and that the product
 * name and version are as expected.
 */
#include "Framework/Support/akSupportDisplayUnits.h"
#include "Framework/Support/akSupportVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayUnits, InchesBecomePixelsAtTheDisplayDensity)
{
    EXPECT_DOUBLE_EQ(akSupport::getDisplayDPI(), 132.0);
    EXPECT_EQ(akSupport::getHitTestRadius(), 18);  // 18.48 truncated
    EXPECT_DOUBLE_EQ(akSupport::getMovingGestureThreshold(), 9.9);
    // 0.3 inch: 0.3 * 132 = 39.6, and 0.3 * 326 = 97.8 below.
    EXPECT_DOUBLE_EQ(akSupport::getSkeletonHitTestRadius(), 39.6);

    akSupport::setDisplayDPI(326.0);
    EXPECT_EQ(akSupport::getHitTestRadius(), 45);  // 45.64
    EXPECT_DOUBLE_EQ(akSupport::getSkeletonHitTestRadius(), 97.8);
    // The density is global, so the starting value is put back for other tests.
    akSupport::setDisplayDPI(132.0);
}

TEST(Version, NamesTheProduct)
{
    EXPECT_STREQ(akSupport::getProductName().asChar(), "Project Zelk");
    EXPECT_EQ(akSupport::getVersionMajor(), 0);
    EXPECT_EQ(akSupport::getVersionMinor(), 5);
    EXPECT_EQ(akSupport::getVersionRevision(), 0);
}

}  // namespace
