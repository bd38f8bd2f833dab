/*
 * Builds fields from single segments and checks them against the segment's own field function,
 * sampled at each grid point of the box. The first test fixes what a built field contains; the
 * pool test then compares multi-threaded results with a single-threaded one. The last two cover a
 * build cancelled in advance, which still gives a field, and input with no usable grid, which
 * gives a null reference. The pool is installed globally, so a test that installs one has to
 * remove it again.
 */
#include "Modules/Implicit/geom/akIMPFieldConstruct.h"

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Utility/vxUtilProgress.h"

#include "akIMPTestFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

using akIMP::Field;
using akIMP::Segment;
using vxLinear::ParamLine;
using vxLinear::Point;

namespace {

const Segment slanted(ParamLine(Point(0.1, 0.2, -0.3), Point(1.3, 0.9, 0.4)), 0.5f, 0.8f);

}  // namespace

TEST(akIMPFieldConstruct, StoresExactlyThePositiveSamplesOfTheBox)
{
    vx::Reference<Field> f = akIMP::constructField(slanted, 0.15);
    ASSERT_TRUE(f);
    EXPECT_TRUE(akIMPTest::holdsInvariants(*f));
    ASSERT_FALSE(f->rails.empty());
    for (int r = 1; r < f->rails.size(); ++r) {
        const akIMP::Rail& a = f->rails[r - 1];
        const akIMP::Rail& b = f->rails[r];
        // Rails are strictly ordered by x, then y, then zStart, so two equal keys fail as well.
        EXPECT_LT(std::tie(a.x, a.y, a.zStart), std::tie(b.x, b.y, b.zStart));
        if (a.x == b.x && a.y == b.y) {
            // Strictly less, because zEnd is exclusive: a rail ending at 5 followed by one
            // starting at 5 would be a single run cut in two.
            EXPECT_LT(a.zEnd(), b.zStart) << "runs of one column are maximal";
        }
    }
    const double h = f->spacing;
    int positive = 0;
    for (int x = f->xRange.lo; x < f->xRange.hi; ++x)
        for (int y = f->yRange.lo; y < f->yRange.hi; ++y)
            for (int z = f->zRange.lo; z < f->zRange.hi; ++z) {
                // Grid index times spacing gives the position, with no offset for the box. The
                // spacing is taken from the field, and the comparison below is exact, so the
                // position has to be computed the same way as in the build.
                const float expected = slanted.field(Point(x * h, y * h, z * h));
                const auto stored = akIMPTest::sampleAt(*f, x, y, z);
                if (expected > 0) {
                    ++positive;
                    ASSERT_TRUE(stored) << x << " " << y << " " << z;
                    EXPECT_EQ(*stored, expected);
                } else {
                    EXPECT_FALSE(stored) << x << " " << y << " " << z;
                }
            }
    // With the loop above, this rules out surplus values that no rail in the box refers to.
    EXPECT_EQ(f->values.size(), positive);
}

TEST(akIMPFieldConstruct, PoolGivesTheSingleThreadedField)
{
    const Segment s(ParamLine(Point(-0.7, 0.3, 0.2), Point(0.9, -0.4, 1.1)), 0.6f, 0.4f);
    // Built with no pool installed by this test, as the reference for both thread counts.
    vx::Reference<Field> alone = akIMP::constructField(s, 0.07);
    for (int threads : {3, 4}) {
        vxThread::Pool pool(threads);
        vxUtil::ThreadPool::install(&pool);
        vx::Reference<Field> shared = akIMP::constructField(s, 0.07);
        // The pool is a local of the loop body, so it must be uninstalled before it is destroyed
        // at the end of the pass.
        vxUtil::ThreadPool::install(nullptr);
        ASSERT_TRUE(shared);
        EXPECT_TRUE(akIMPTest::holdsInvariants(*shared));
        // Rails, values and groups must match exactly, so the way the work is split among threads
        // may not show in the order or in the rounding.
        EXPECT_EQ(shared->rails, alone->rails) << threads;
        EXPECT_EQ(shared->values, alone->values) << threads;
        EXPECT_EQ(shared->xGroupStart, alone->xGroupStart) << threads;
    }
}

TEST(akIMPFieldConstruct, CancelledBeforeStartHasNoRails)
{
    vxUtil::Progress progress;
    progress.cancel();
    vx::Reference<Field> f = akIMP::constructField(slanted, 0.15, progress);
    ASSERT_TRUE(f);
    EXPECT_TRUE(akIMPTest::holdsInvariants(*f));
    EXPECT_TRUE(f->rails.empty());
    // Cancelling drops the samples but not the box: the caller gets a valid field with its ranges
    // set, unlike the null reference for refused input.
    EXPECT_FALSE(f->xRange.empty());

    // On a pool, threads other than the first may start before it has asked.
    vxThread::Pool pool(4);
    vxUtil::ThreadPool::install(&pool);
    int withRails = 0;
    // Repeated because the outcome depends on thread timing; a single run could pass by luck. The
    // finer spacing of 0.05 gives the threads more grid points to share.
    for (int run = 0; run < 100; ++run)
        withRails += !akIMP::constructField(slanted, 0.05, progress)->rails.empty();
    vxUtil::ThreadPool::install(nullptr);
    EXPECT_EQ(withRails, 0);
}

TEST(akIMPFieldConstruct, RefusesWhatHasNoFiniteGrid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Segment segment;
        double spacing;
    };
    // The spacing has to be positive, finite and coarse enough for integer indices: 1 / 1e-300 is
    // far beyond an int. The segment needs a length and a usable strength, and one end that is not
    // a number is enough to refuse it.
    const Case cases[] = {
        {"negative spacing", slanted, -0.3},
        {"zero spacing", slanted, 0.0},
        {"spacing not a number", slanted, nan},
        {"infinite spacing", slanted, inf},
        {"spacing too fine to index", slanted, 1e-300},
        {"degenerate segment", Segment(ParamLine(Point(1, 1, 1), Point(1, 1, 1)), 1.0f, 1.0f), 0.3},
        {"no strength", Segment(ParamLine(Point(0, 0, 0), Point(1, 1, 1)), 0.0f, 0.0f), 0.3},
        {"strength not a number", Segment(ParamLine(Point(0, 0, 0), Point(1, 1, 1)), float(nan), 1.0f), 0.3},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(akIMP::constructField(c.segment, c.spacing)) << c.what;
}
