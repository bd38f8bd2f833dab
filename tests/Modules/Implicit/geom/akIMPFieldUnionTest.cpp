/*
 * Adds sparse fields and checks the sum against its sources sample by sample. The first tests
 * cover how rails of one column combine, how the ranges unite and what a single source gives; the
 * mirrored sum also adds each source's image under x to -x. The last test looks at the joint walk
 * by itself, comparing its order with a plain sort of the rails. Null references may stand among
 * the mirrored sum's and the walk's sources and are passed over.
 */
#include "Modules/Implicit/geom/akIMPFieldUnion.h"

#include "akIMPTestFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using akIMP::Field;
using akIMP::FieldRange;
using akIMP::JointIterator;
using akIMPTest::makeField;
using akIMPTest::sampleAt;

namespace {

using Fields = vx::vector<vx::Reference<Field>>;

// A half-open run: zEnd is the first z after it, as with a rail's zEnd().
struct ZRun {
    int zStart, zEnd;
};

}  // namespace

TEST(akIMPFieldUnion, RailsOfOneColumnMergeWhenTheyOverlapOrTouch)
{
    struct Case {
        const char* what;
        ZRun a, b;
        vx::vector<ZRun> expected;
    };
    // The merge joins runs with no gap between them. Ends are exclusive, so {2, 5} and {5, 8}
    // touch and become one rail, while {2, 5} and {6, 8} leave z 5 empty and stay two.
    const Case cases[] = {
        {"overlapping", {2, 6}, {4, 8}, {{2, 8}}},
        {"touching", {2, 5}, {5, 8}, {{2, 8}}},
        {"apart", {2, 5}, {6, 8}, {{2, 5}, {6, 8}}},
        {"contained", {1, 9}, {3, 4}, {{1, 9}}},
    };
    auto column = [](ZRun run, float base) {
        vx::Reference<Field> f = new Field(1.0, {0, 2}, {0, 2}, {0, 10});
        vx::vector<akIMP::Rail> rails{{1, 1, run.zStart, run.zEnd - run.zStart, akIMP::RailOffsetUnset}};
        vx::vector<float> values;
        for (int z = run.zStart; z < run.zEnd; ++z)
            values.push_back(base + z);
        f->swap(rails, values);
        return f;
    };
    for (const Case& c : cases) {
        vx::Reference<Field> a = column(c.a, 100);
        vx::Reference<Field> b = column(c.b, 1000);
        vx::Reference<Field> sum = akIMP::add(Fields{a, b});
        EXPECT_TRUE(akIMPTest::holdsInvariants(*sum)) << c.what;
        ASSERT_EQ(sum->rails.size(), c.expected.size()) << c.what;
        for (int r = 0; r < sum->rails.size(); ++r) {
            EXPECT_EQ(sum->rails[r].zStart, c.expected[r].zStart) << c.what;
            EXPECT_EQ(sum->rails[r].zEnd(), c.expected[r].zEnd) << c.what;
        }
        for (int z = 0; z < 10; ++z) {
            // A missing sample counts as zero on both sides of the comparison, so gaps need no
            // case of their own.
            const float expected = sampleAt(*a, 1, 1, z).value_or(0) + sampleAt(*b, 1, 1, z).value_or(0);
            EXPECT_EQ(sampleAt(*sum, 1, 1, z).value_or(0), expected) << c.what << " z " << z;
        }
    }
}

TEST(akIMPFieldUnion, SumCoversEveryColumnAndUnitesTheRanges)
{
    vx::Reference<Field> a = makeField({0, 4}, {0, 3}, {0, 6}, {{0, 0, 1, {1, 2}}, {2, 1, 0, {3}}, {3, 2, 4, {4, 5}}});
    vx::Reference<Field> b = makeField({2, 6}, {-1, 2}, {1, 8}, {{2, 1, 1, {10, 20}}, {5, -1, 6, {30}}});
    // This field has ranges but no rails: it may widen the box but adds no samples.
    vx::Reference<Field> c = makeField({1, 3}, {0, 1}, {0, 1}, {});
    vx::Reference<Field> sum = akIMP::add(Fields{a, b, c});
    EXPECT_TRUE(akIMPTest::holdsInvariants(*sum));
    EXPECT_EQ(sum->xRange, (FieldRange{0, 6}));
    EXPECT_EQ(sum->yRange, (FieldRange{-1, 3}));
    EXPECT_EQ(sum->zRange, (FieldRange{0, 8}));
    // The five source rails give four, because column (2, 1) has z 0 from the first field and z 1
    // to 2 from the second, which touch and merge.
    EXPECT_EQ(sum->rails.size(), 4);
    for (int x = 0; x < 6; ++x)
        for (int y = -1; y < 3; ++y)
            for (int z = 0; z < 8; ++z) {
                const auto sa = sampleAt(*a, x, y, z), sb = sampleAt(*b, x, y, z);
                const auto s = sampleAt(*sum, x, y, z);
                // The sum stores a sample exactly where a source has one; reading zero from a
                // filled gap would not do.
                ASSERT_EQ(s.has_value(), sa.has_value() || sb.has_value()) << x << " " << y << " " << z;
                if (s) {
                    EXPECT_EQ(*s, sa.value_or(0) + sb.value_or(0));
                }
            }
}

TEST(akIMPFieldUnion, SingleFieldGivesAnIndependentCopy)
{
    vx::Reference<Field> a = makeField({0, 2}, {0, 2}, {0, 4}, {{1, 0, 2, {0.5f, 0.25f}}});
    vx::Reference<Field> sum = akIMP::add(Fields{a});
    EXPECT_TRUE(akIMPTest::holdsInvariants(*sum));
    EXPECT_NE(sum.get(), a.get());
    EXPECT_EQ(sum->rails, a->rails);
    EXPECT_EQ(sum->values, a->values);
    // Writing to the sum must not reach the source, so even a lone field may not be returned as it
    // is.
    sum->values[0] = 7;
    EXPECT_EQ(a->values[0], 0.5f);
}

TEST(akIMPFieldUnion, MirroredSumAddsTheImageAcrossXZero)
{
    vx::Reference<Field> a = makeField({0, 4}, {0, 2}, {0, 4}, {{0, 1, 0, {1, 2}}, {3, 0, 1, {5, 6, 7}}});
    // The leading null reference has to be skipped, not taken as the field that sets the ranges.
    vx::Reference<Field> sum = akIMP::addMirrored(Fields{vx::Reference<Field>(), a});
    ASSERT_TRUE(sum);
    EXPECT_TRUE(akIMPTest::holdsInvariants(*sum));
    // The indices 0 to 3 mirror to -3 to 0, and the end stays exclusive, so the united range is -3
    // to 4.
    EXPECT_EQ(sum->xRange, (FieldRange{-3, 4}));
    for (int z = 1; z < 4; ++z) {
        EXPECT_EQ(sampleAt(*sum, 3, 0, z), sampleAt(*a, 3, 0, z));
        EXPECT_EQ(sampleAt(*sum, -3, 0, z), sampleAt(*a, 3, 0, z));
    }
    // The column on the plane is its own image: it counts twice.
    EXPECT_EQ(sampleAt(*sum, 0, 1, 0), 2.0f);
    EXPECT_EQ(sampleAt(*sum, 0, 1, 1), 4.0f);
    // One rail each at x -3, 0 and 3: the column at x 0 and its image merge into one.
    EXPECT_EQ(sum->rails.size(), 3);

    vx::Reference<Field> far = makeField({2, 6}, {0, 1}, {0, 1}, {{4, 0, 0, {1}}});
    vx::Reference<Field> farSum = akIMP::addMirrored(Fields{far});
    EXPECT_TRUE(akIMPTest::holdsInvariants(*farSum));
    // The range 2 to 6 holds the indices 2 to 5, whose image is -5 to -2. The result spans both
    // and the empty gap between them.
    EXPECT_EQ(farSum->xRange, (FieldRange{-5, 6}));
    // With no field among the sources there is nothing to take ranges from, and the result is a
    // null reference.
    EXPECT_FALSE(akIMP::addMirrored(Fields{vx::Reference<Field>()}));
}

TEST(akIMPFieldUnion, JointWalkVisitsEveryRailInOrder)
{
    vx::Reference<Field> a =
        makeField({-2, 4}, {0, 3}, {0, 9}, {{-1, 2, 3, {1}}, {0, 0, 0, {1}}, {0, 0, 5, {1}}, {2, 1, 1, {1, 1}}});
    vx::Reference<Field> b = makeField({-3, 3}, {0, 3}, {0, 9}, {{-2, 0, 0, {1}}, {0, 0, 5, {1}}, {1, 2, 2, {1}}});
    // The null entry keeps its number: the second real field is source 2, not 1.
    const Fields fields{a, vx::Reference<Field>(), b};
    for (bool mirrored : {false, true}) {
        using Key = std::tuple<int, int, int, int, int>;
        vx::vector<Key> expected;
        const int n = fields.size();
        // Images are numbered after the n sources, so source s has its image at s + n. The first
        // field's rail at x 2 is expected again at x -2 as source 3.
        for (int s = 0; s < (mirrored ? 2 * n : n); ++s) {
            const Field* f = fields[s % n].get();
            if (f)
                for (const akIMP::Rail& r : f->rails)
                    expected.push_back({s < n ? r.x : -r.x, r.y, r.zStart, s, r.count});
        }
        // The sort is needed because negating x reverses the order of a field's rails.
        std::sort(expected.begin(), expected.end());
        vx::vector<Key> walked;
        for (JointIterator it(fields, mirrored); it.valid(); it.next()) {
            const JointIterator::Item& item = it.get();
            walked.push_back({item.x, item.y, item.zStart, item.source, item.count});
        }
        EXPECT_EQ(walked, expected) << (mirrored ? "mirrored" : "plain");
    }
}
