/*
 * Pins what a brush's parameter block promises its users: the values it starts with, that a copy
 * is independent of its source, and that the setters keep odd numbers unchanged.
 */
#include "Modules/Sculpt/geom/brush/akSCPBrushParams.h"

#include <gtest/gtest.h>

TEST(akSCPBrushParams, DefaultsSuitThePaintBrushes)
{
    const akSCP::BrushParams params;
    EXPECT_EQ(params.mSize, 0.0f);
    EXPECT_EQ(params.mStrength, 0.0f);
    EXPECT_EQ(params.mStampSeparation, 0.38f);
    EXPECT_TRUE(params.mSmoothStroke);
    EXPECT_EQ(params.mActionType, akSCP::BrushParams::Progressive);
    EXPECT_EQ(params.mViewType, akSCP::BrushParams::SameFacing);
}

TEST(akSCPBrushParams, ACopyKeepsItsValuesWhenTheSourceChanges)
{
    akSCP::BrushParams source;
    // Each value differs from its default, so a field that the copy missed would show up as the
    // default.
    source.setSize(2.0f);
    source.setStrength(0.5f);
    source.setStampSeparation(0.1f);
    source.setSmoothStroke(false);
    source.setActionType(akSCP::BrushParams::Restart);
    source.setViewType(akSCP::BrushParams::AnyFacing);
    const akSCP::BrushParams copy(source);
    // Changed after the copy was made: a copy that still shared state with the source would now
    // read 9 or Progressive.
    source.setSize(9.0f);
    source.setStrength(9.0f);
    source.setActionType(akSCP::BrushParams::Progressive);

    EXPECT_EQ(copy.mSize, 2.0f);
    EXPECT_EQ(copy.mStrength, 0.5f);
    EXPECT_EQ(copy.mStampSeparation, 0.1f);
    EXPECT_FALSE(copy.mSmoothStroke);
    EXPECT_EQ(copy.mActionType, akSCP::BrushParams::Restart);
    EXPECT_EQ(copy.mViewType, akSCP::BrushParams::AnyFacing);
}

// No range is defined for strength or size: the setters store what they get
// and each formula decides what an odd value means.
TEST(akSCPBrushParams, SettersStoreWithoutClamping)
{
    akSCP::BrushParams params;
    // Exact comparison is right here, because a stored float must come back unchanged.
    for (float value : {-1.0f, 0.0f, 7.5f}) {
        params.setStrength(value);
        params.setSize(value);
        EXPECT_EQ(params.mStrength, value);
        EXPECT_EQ(params.mSize, value);
    }
}
