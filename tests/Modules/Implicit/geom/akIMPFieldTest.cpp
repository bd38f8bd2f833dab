/*
 * Checks the sparse grid field on its own: rails are runs of samples along z, sorted by column,
 * whose offsets point into one shared array of values. Small fields are made by hand, changed
 * through swap, clone, bisect or offsetField, and read back through sampleAt. The x groups index
 * the rails by x and have to be kept in step with them. The last test damages one property at a
 * time and expects checkInvariants to describe it.
 */
#include "Modules/Implicit/geom/akIMPField.h"

#include "akIMPTestFields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using akIMP::Field;
using akIMP::FieldRange;
using akIMPTest::makeField;
using akIMPTest::sampleAt;

TEST(akIMPField, BoxMapsToHalfOpenIndexRanges)
{
    // The lower bound is rounded down and the upper end is exclusive. In x, -1 / 0.3 is about -3.3
    // and gives -4, while 1 / 0.3 is about 3.3, so the last index is 3 and the end 4. In z, 0.9
    // falls on index 3, which still belongs to the range, so the end is 4.
    const Field f(0.3, vxLinear::Range3d(vxLinear::Point(-1, 0, 0.2), vxLinear::Point(1, 0.5, 0.9)));
    EXPECT_EQ(f.xRange, (FieldRange{-4, 4}));
    EXPECT_EQ(f.yRange, (FieldRange{0, 2}));
    EXPECT_EQ(f.zRange, (FieldRange{0, 4}));
    EXPECT_EQ(f.asRange(-0.31, 0.6), (FieldRange{-2, 3}));
}

TEST(akIMPField, OffsetsAndGroupsFollowTheRails)
{
    vx::Reference<Field> f = makeField({-3, 4}, {0, 4}, {0, 10},
                                       {{-2, 0, 1, {1, 2}}, {-2, 3, 0, {3}}, {1, 1, 5, {4, 5, 6}}, {3, 2, 2, {7}}});
    // An offset is the sum of the counts before it: counts 2, 1, 3 and 1 give 0, 2, 3 and 6.
    const int offsets[] = {0, 2, 3, 6};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(f->rails[r].offset, offsets[r]);
    // There is one group for each x that has rails: x -2 owns rails 0 and 1, x 1 owns rail 2, x 3
    // owns rail 3.
    EXPECT_EQ(f->xGroupStart, (vx::vector<std::int32_t>{0, 2, 3}));
    EXPECT_EQ(f->xGroupCount, (vx::vector<std::int32_t>{2, 1, 1}));
    // Rail 2 starts at z 5 with offset 3, so z 6 reads value 4 of the array, which is 5.
    EXPECT_EQ(sampleAt(*f, 1, 1, 6), 5.0f);

    // Taking rails alone gives zero samples.
    vx::vector<akIMP::Rail> rails = f->rails;
    Field zeros(1.0, f->xRange, f->yRange, f->zRange);
    zeros.swap(rails);
    // The size comes from the rails' counts: 2 + 1 + 3 + 1 = 7.
    EXPECT_EQ(zeros.values, (vx::vector<float>(7, 0.0f)));
    EXPECT_EQ(zeros.xGroupCount, f->xGroupCount);
}

TEST(akIMPField, CloneIsIndependent)
{
    vx::Reference<Field> f = makeField({0, 3}, {0, 3}, {0, 3}, {{1, 1, 0, {1, 2}}});
    vx::Reference<Field> copy = f->clone();
    EXPECT_NE(copy.get(), f.get());
    // The copy starts with its own count, held by this one reference, instead of taking over the
    // source's.
    EXPECT_EQ(copy->refCount(), 1);
    copy->values[0] = 9;
    copy->rails[0].count = 1;
    EXPECT_EQ(f->values[0], 1.0f);
    EXPECT_EQ(f->rails[0].count, 2);
}

TEST(akIMPField, BisectKeepsTheHalfFromMinusTwo)
{
    vx::Reference<Field> f =
        makeField({-6, 6}, {0, 2}, {0, 4}, {{-5, 0, 0, {1}}, {-3, 1, 0, {2, 3}}, {-2, 0, 1, {4}}, {4, 1, 2, {5}}});
    f->bisect();
    EXPECT_TRUE(akIMPTest::holdsInvariants(*f));
    // The rails at x -5 and -3 are dropped and the range now starts at -2; the rail at exactly -2
    // stays.
    EXPECT_EQ(f->xRange, (FieldRange{-2, 6}));
    ASSERT_EQ(f->rails.size(), 2);
    EXPECT_EQ(f->rails[0].x, -2);
    EXPECT_EQ(f->xGroupStart, (vx::vector<std::int32_t>{0, 1}));
    // The values are not compacted: the kept rails read their own samples.
    EXPECT_EQ(sampleAt(*f, -2, 0, 1), 4.0f);
    EXPECT_EQ(sampleAt(*f, 4, 1, 2), 5.0f);

    // No rail lies before -2 here, so nothing is cut and the range keeps its start at -6.
    vx::Reference<Field> kept = makeField({-6, 6}, {0, 2}, {0, 4}, {{-2, 0, 0, {1}}, {3, 0, 0, {2}}});
    kept->bisect();
    EXPECT_EQ(kept->xRange, (FieldRange{-6, 6}));
    EXPECT_EQ(kept->rails.size(), 2);
}

TEST(akIMPField, OffsetNeverLeavesAZeroSample)
{
    vx::Reference<Field> f = makeField({0, 1}, {0, 1}, {0, 4}, {{0, 0, 0, {0.8f, 0.0f, 1.5f, 0.8000001f}}});
    akIMP::offsetField(*f, -0.8);
    // 0.8 - 0.8 would be zero, and 0.8000001 - 0.8 about 6e-8; both are raised to the float
    // epsilon. A stored sample may turn negative, as the next line shows, but not zero.
    EXPECT_EQ(f->values[0], 1.1920929e-7f);
    EXPECT_EQ(f->values[1], -0.8f);
    EXPECT_FLOAT_EQ(f->values[2], 0.7f);
    EXPECT_EQ(f->values[3], 1.1920929e-7f);
}

TEST(akIMPField, BrokenInvariantsAreReported)
{
    struct Case {
        const char* what;
        void (*spoil)(Field&);
        const char* report;
    };
    // Each entry breaks one rule of the field made below, whose four rails hold 7 samples in three
    // x groups. Moving rail 1 to x 2, for example, puts it after rail 2 at x 1, and the report
    // names the pair.
    const Case cases[] = {
        {"rails out of order", [](Field& f) { f.rails[1].x = 2; }, "rail 2 (1, 1, z 5) is not after rail 1"},
        {"overlap in a column", [](Field& f) { f.rails[1].zStart = 2; }, "overlap"},
        {"empty rail", [](Field& f) { f.rails[0].count = 0; }, "holds 0 samples"},
        {"offset gap", [](Field& f) { f.rails[3].offset += 1; }, "do not follow"},
        {"offsets half unset", [](Field& f) { f.rails[2].offset = akIMP::RailOffsetUnset; }, "do not follow"},
        {"offsets all unset",
         [](Field& f) {
             for (akIMP::Rail& r : f.rails)
                 r.offset = akIMP::RailOffsetUnset;
         },
         "no offsets"},
        {"too few values", [](Field& f) { f.values.resize(6); }, "samples run"},
        {"outside the z range", [](Field& f) { f.rails[3].zStart = 10; }, "rail 3 (3, 2, z 10 to 11) outside"},
        {"outside the x range", [](Field& f) { f.xRange.hi = 3; }, "outside the ranges"},
        {"stale x groups", [](Field& f) { f.xGroupCount[0] = 1; }, "x group 0 counts"},
        {"missing x group", [](Field& f) { f.xGroupStart.pop_back(); }, "x group 2"},
        {"spacing", [](Field& f) { f.invSpacing = 2; }, "spacing"},
    };
    for (const Case& c : cases) {
        vx::Reference<Field> f = makeField({-3, 4}, {0, 4}, {0, 10},
                                           {{-2, 0, 1, {1, 2}}, {-2, 0, 4, {3}}, {1, 1, 5, {4, 5, 6}}, {3, 2, 2, {7}}});
        c.spoil(*f);
        const std::string report = f->checkInvariants().asChar();
        // Only a fragment is matched, so the rest of the message can change without touching the
        // table.
        EXPECT_NE(report.find(c.report), std::string::npos) << c.what << ": " << report;
    }
}
