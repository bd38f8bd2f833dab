/*
 * Checks how a face's outline is read from a mask of labels, one value per row, and how a round
 * brush paints labels into such a mask. The helpers fill blocks of cells, run the detection and
 * count painted cells. Expected values are worked out from cell centres, Gaussian weights and the
 * row widths of the brush discs.
 */
#include "Zuvoroda/Classes/UI/Editors/FaceProfileMask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

/// Foreground (label `label`) in columns from..to of the rows.
void fill(FaceProfileMask& mask, int rowFrom, int rowTo, int from, int to, std::uint8_t label = 1)
{
    // Both ends are inclusive, and cells are stored row after row, so cell (r, c) is at r * width
    // + c.
    for (int r = rowFrom; r <= rowTo; ++r)
        for (int c = from; c <= to; ++c)
            mask.data[std::size_t(r) * mask.width + c] = label;
}

struct Detected {
    std::vector<float> profile;
    // Starts at -2 because -1 is the answer for no face, so a value that was never written can be
    // told apart.
    int first = -2, last = -2;
};

Detected detect(const FaceProfileMask& mask, bool flip)
{
    Detected d;
    mask_detect_face_profile_line(mask, d.profile, flip, d.first, d.last);
    return d;
}

int painted(const FaceProfileMask& mask, std::uint8_t value)
{
    return int(std::count(mask.data.begin(), mask.data.end(), value));
}

}  // namespace

TEST(FaceProfileMaskTest, ARowGivesItsOutlineFromEitherSide)
{
    // Labels 1 and 3 are the face, 2 is background painted by the brush.
    FaceProfileMask mask(100, 8);
    fill(mask, 0, 7, 10, 20);
    fill(mask, 0, 7, 30, 40, 2);
    mask.data[5 * 100 + 12] = 3;
    // The outermost face cell counts by its centre, as a share of the width. Unflipped that is
    // column 20, (20 + 0.5) / 100 = 0.205; flipped, column 10 is measured from the right edge,
    // (100 - 10 - 0.5) / 100 = 0.895. The background at 30 to 40 changes neither.
    for (const auto& [flip, value] : {std::pair{false, 0.205f}, std::pair{true, 0.895f}}) {
        const Detected d = detect(mask, flip);
        EXPECT_EQ(d.first, 0);
        EXPECT_EQ(d.last, 7);
        ASSERT_EQ(d.profile.size(), 8u);
        for (float v : d.profile)
            EXPECT_FLOAT_EQ(v, value) << "flip " << flip;
    }
}

TEST(FaceProfileMaskTest, RowsOutsideTheFaceRepeatTheNearestAndGapsCountAsZero)
{
    // Ten rows smooth nothing: their spread is a small fraction of a row.
    FaceProfileMask mask(50, 10);
    fill(mask, 3, 4, 0, 29);
    fill(mask, 6, 7, 0, 9);
    const Detected d = detect(mask, false);
    EXPECT_EQ(d.first, 3);
    EXPECT_EQ(d.last, 7);
    // Column 29 gives 29.5 / 50 = 0.59 and column 9 gives 0.19. Rows 0 to 2 copy row 3, rows 8 and
    // 9 copy row 7, and the empty row 5 between them stays 0.
    const std::vector<float> expected{0.59f, 0.59f, 0.59f, 0.59f, 0.59f, 0, 0.19f, 0.19f, 0.19f, 0.19f};
    ASSERT_EQ(d.profile.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r)
        EXPECT_FLOAT_EQ(d.profile[r], expected[r]) << "row " << r;
}

TEST(FaceProfileMaskTest, TallMasksSmoothOverAGaussianOfRows)
{
    // 256 rows: σ is one row. A step from 0.25 to 0.75 between rows 127
    // and 128 leaves row 127 with the weight of the rows beyond it,
    // Σ_{m≥1} e^{−m²/2} / Σ_m e^{−m²/2} = 0.300524.
    FaceProfileMask mask(64, 256);
    fill(mask, 0, 127, 0, 15);
    fill(mask, 128, 255, 0, 47);
    const float low = 15.5f / 64, high = 47.5f / 64;
    const Detected d = detect(mask, false);
    // The step is 0.5 high, so row 127 rises by about 0.150 to 0.392 and row 128 falls by as much
    // to 0.592. Rows 100 and 200 are too far away to feel it.
    EXPECT_NEAR(d.profile[127], low + (high - low) * 0.300524f, 1e-5);
    EXPECT_NEAR(d.profile[128], high - (high - low) * 0.300524f, 1e-5);
    EXPECT_NEAR(d.profile[100], low, 1e-6);
    EXPECT_NEAR(d.profile[200], high, 1e-6);
}

TEST(FaceProfileMaskTest, DegenerateMasks)
{
    FaceProfileMask none(7, 0);
    Detected d;
    d.profile = {9, 9};
    mask_detect_face_profile_line(none, d.profile, false, d.first, d.last);
    EXPECT_EQ(d.first, -1);
    EXPECT_EQ(d.last, -1);
    // Without rows only the two indices are written and the caller's profile is left as it was.
    EXPECT_EQ(d.profile, (std::vector<float>{9, 9}));

    FaceProfileMask oneRow(7, 1);
    fill(oneRow, 0, 0, 2, 3);
    d = detect(oneRow, true);
    EXPECT_EQ(d.first, 0);
    ASSERT_EQ(d.profile.size(), 1u);
    // A single row is found as the face, yet its value is not a number; NaN equals nothing, hence
    // the isnan check.
    EXPECT_TRUE(std::isnan(d.profile[0]));

    d = detect(FaceProfileMask(7, 5), false);
    EXPECT_EQ(d.first, -1);
    EXPECT_EQ(d.last, -1);
    // Rows without any face still give a profile of full length, filled with zeros.
    EXPECT_EQ(d.profile, std::vector<float>(5, 0));
}

TEST(FaceProfileMaskTest, StencilsAreDiscs)
{
    const std::uint8_t* big = maskBrushStencil(21);
    // Cells per row of the big disc, the same from top and bottom; together they make the 349
    // cells the brush test expects.
    const int widths[21] = {7, 11, 13, 15, 17, 19, 19, 21, 21, 21, 21, 21, 21, 21, 19, 19, 17, 15, 13, 11, 7};
    for (int row = 0; row < 21; ++row) {
        const int width = std::accumulate(big + row * 21, big + row * 21 + 21, 0);
        EXPECT_EQ(width, widths[row]) << "row " << row;
        // Centred: the row's cells are the middle ones.
        EXPECT_EQ(big[row * 21 + 10 - widths[row] / 2], 1);
    }
    const std::uint8_t* small = maskBrushStencil(5);
    // The small disc is a 5 by 5 square without its four corners.
    EXPECT_EQ(std::accumulate(small, small + 25, 0), 21);
    EXPECT_EQ(small[0] + small[4] + small[20] + small[24], 0);
    EXPECT_EQ(*maskBrushStencil(1), 1);
}

TEST(FaceProfileMaskTest, TheBrushPaintsItsDiscWithinTheBounds)
{
    struct Case {
        const char* what;
        int x, y, size, xmin, ymin, xmax, ymax, cells;
    };
    // Size 0 falls back to the 21 disc, and size 3 paints nothing. With upper bounds of 30 the
    // size 5 disc keeps columns and rows 28 and 29, less its corner: 3 cells. Bounds of 99 are
    // brought down to 63, still exclusive, so at (62, 62) columns and rows 60 to 62 remain, 9 - 1
    // = 8.
    const Case cases[] = {
        {"size 0 is the big disc", 30, 30, 0, 0, 0, 64, 64, 349},
        {"size 21", 30, 30, 21, 0, 0, 64, 64, 349},
        {"size 5", 30, 30, 5, 0, 0, 64, 64, 21},
        {"size 1", 30, 30, 1, 0, 0, 64, 64, 1},
        {"size 3 paints nothing", 30, 30, 3, 0, 0, 64, 64, 0},
        {"the upper bounds are exclusive", 30, 30, 5, 0, 0, 30, 30, 3},
        {"a bottom bound cuts the disc", 30, 30, 21, 0, 0, 63, 30, 7 + 11 + 13 + 15 + 17 + 19 + 19 + 21 * 3},
        {"the last column and row stay", 63, 63, 1, -5, -5, 99, 99, 0},
        {"bounds are clamped into the mask", 62, 62, 5, -5, -5, 99, 99, 8},
    };
    for (const Case& c : cases) {
        FaceProfileMask mask(64, 64);
        mask_paint_brush(mask, c.x, c.y, 2, c.size, c.xmin, c.ymin, c.xmax, c.ymax);
        EXPECT_EQ(painted(mask, 2), c.cells) << c.what;
        // Every cell is either the painted label or still 0, so the brush writes no other value.
        EXPECT_EQ(painted(mask, 2) + painted(mask, 0), 64 * 64) << c.what;
    }
    FaceProfileMask mask(64, 64);
    // Even bounds equal to the mask's size leave column and row 63 alone, so only 61 and 62 are
    // painted, less the corner at (61, 61).
    mask_paint_brush(mask, 63, 63, 3, 5, 0, 0, 64, 64);
    EXPECT_EQ(mask.data[63 * 64 + 63], 0);
    EXPECT_EQ(mask.data[62 * 64 + 62], 3);
    EXPECT_EQ(painted(mask, 3), 3);
}
