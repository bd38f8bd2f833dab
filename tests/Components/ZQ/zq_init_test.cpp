/*
 * Pins down the global state set up at start: tolerances to the last bit, the binomial table and
 * function, and the fact that a second zq_init leaves the registry, hooks and tolerances as they
 * were.
 */
#include "zq_test_support.h"

#include <cstdint>
#include <cstring>

namespace {

// Copying the bytes reads the representation without breaking aliasing rules.
uint64_t bits(double d)
{
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    return u;
}

using ZqInit = ZqTest;

TEST_F(ZqInit, TolerancesHoldTheirExactDoubles)
{
    struct {
        const char* name;
        double value;
        uint64_t bits;
    } cases[] = {
        {"mach", ZQ_tol_mach, 0x3CB0000000000000},     {"mach2", ZQ_tol_mach2, 0x3970000000000000},
        {"mach10", ZQ_tol_mach10, 0x3CE4000000000000}, {"machsqrt", ZQ_tol_machsqrt, 0x3E50000000000000},
        {"dist", ZQ_tol_dist, 0x3EB0C6F7A0B5ED8D},     {"dist2", ZQ_tol_dist2, 0x3D719799812DEA11},
        {"dist10", ZQ_tol_dist10, 0x3EE4F8B588E368F0}, {"knot", ZQ_tol_knot, 0x3DDB7CDFD9D7BDBB},
        {"knot2", ZQ_tol_knot2, 0x3BC79CA10C924224},   {"ortho", ZQ_tol_ortho, 0x3F81DF37C4954C21},
        {"ortho2", ZQ_tol_ortho2, 0x3F13F680A5076462}, {"parall", ZQ_tol_parall, 0x3FEFFFB02599C9CD},
    };
    for (auto& c : cases)
        EXPECT_EQ(bits(c.value), c.bits) << c.name;
    // The computed products, not the literals.
    EXPECT_NE(ZQ_tol_dist10, 1e-5);
    // Multiplying rounds, so the product differs from the nearest double to the decimal literal;
    // replacing one by the other would change results.
    EXPECT_NE(ZQ_tol_knot2, 1e-20);
}

TEST_F(ZqInit, BinomialTable)
{
    EXPECT_EQ(ZQ_binom[0][0], 1.0);
    EXPECT_EQ(ZQ_binom[1][0], 1.0);
    EXPECT_EQ(ZQ_binom[1][1], 1.0);
    EXPECT_EQ(ZQ_binom[1] - ZQ_binom[0], 1);
    // Rows lie packed one after another, row n holding n + 1 entries, so row 65 starts at 65 * 66
    // / 2 = 2145.
    EXPECT_EQ(ZQ_binom[65] - ZQ_binom[0], 65 * 66 / 2);
    // The value exceeds 2^53, so the comparison is with the nearest double, not with the exact
    // integer.
    EXPECT_EQ(ZQ_binom[65][32], 3609714217008132870.0);  // C(65, 32)
    EXPECT_EQ(ZQ_binom[10][3], 120.0);
    for (int n = 0; n < 66; ++n)
        EXPECT_EQ(ZQ_binom[n][n], 1.0);
}

TEST_F(ZqInit, BinomialFunction)
{
    // A k below 0 or above n gives 0, and (7, 4) and (7, 3) check the symmetry.
    struct {
        int n, k;
        double want;
    } cases[] = {{5, 7, 0},
                 {5, -1, 0},
                 {0, 0, 1},
                 {7, 4, 35},
                 {7, 3, 35},
                 {10, 2, 45},
                 {51, 25, 247959266474052.0},
                 {52, 26, 495918532948104.0},
                 {54, 3, 24804.0}};
    for (auto& c : cases)
        EXPECT_EQ(zq_binom(c.n, c.k), c.want) << c.n << " " << c.k;
    for (int n = 0; n < 66; ++n)
        for (int k = 0; k <= n && n < 56; ++k)
            ASSERT_EQ(zq_binom(n, k), ZQ_binom[n][k]) << n << " " << k;
}

TEST_F(ZqInit, SecondStartChangesNothing)
{
    zq_class_record* spline = zq_get_class_record(ZQ_SPLINE_ID);
    zq_fread_fn reader = zq_fread;
    double knot = ZQ_tol_knot;
    EXPECT_EQ(zq_init(), 0);
    EXPECT_EQ(zq_get_class_record(ZQ_SPLINE_ID), spline);
    EXPECT_EQ(zq_fread, reader);
    EXPECT_EQ(ZQ_tol_knot, knot);
}

int released()
{
    return 0;
}

TEST_F(ZqInit, WorkspaceLogAppends)
{
    EXPECT_EQ(zq_ws_log(released), 0);
}

}  // namespace
