/*
 * Tests the result headers for curve-curve and curve-surface intersections. A header owns a ring
 * of data points that grows through its add_data call, and the generic object calls reach it
 * through a cast to zq_ob. Comparing returns 500 plus a code for the first difference it meets, so
 * the order of the field tests matters as much as the tests themselves.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_x_result.h"

namespace {

using ZqXResult = ZqTest;

zq_xcc_header* xcc_with(int points)
{
    zq_xcc_header* h = (zq_xcc_header*)zq_create(ZQ_XCC_HEADER_ID);
    for (int i = 0; i < points; ++i) {
        zq_xcc_data* d = zq_xcc_add_data(h);
        // Every point gets its own values, for example 0.5 and 2 for the third, so points at
        // different places in the ring differ.
        d->t = d->s = 0.25 * i;
        d->A[0] = d->B[0] = i;
    }
    return h;
}

TEST_F(ZqXResult, NewCurveCurveHeader)
{
    zq_xcc_header* h = xcc_with(0);
    {
        PrintCapture out;
        EXPECT_EQ(zq_print((zq_ob*)h, 1), 0);
        EXPECT_NE(out.text().find("eps = -1  crvA = "), std::string::npos) << out.text();
        EXPECT_NE(out.text().find("  0 points.\n"), std::string::npos);
    }
    // The codes move on as the header is filled: 2 without curves, 4 with curves but no points, 0
    // once a point is added.
    EXPECT_EQ(zq_check((zq_ob*)h), 2);
    h->eps = 0.5;
    zq_ob* copy = zq_copy((zq_ob*)h);
    // The copy does not take over eps but has the -1 of a new header.
    EXPECT_EQ(((zq_xcc_header*)copy)->eps, -1.0);
    zq_delete(&copy);
    // Curves are only named: the header checks with them and its points.
    int curve_stand_in = ZQ_OB_ID;
    h->crvA = h->crvB = (zq_ob*)&curve_stand_in;
    EXPECT_EQ(zq_check((zq_ob*)h), 4);
    zq_xcc_add_data(h);
    EXPECT_EQ(zq_check((zq_ob*)h), 0);
    EXPECT_EQ(zq_size((zq_ob*)h), (int)(sizeof(zq_xcc_header) + sizeof(zq_xcc_data)));
    EXPECT_EQ(zq_test_write((zq_ob*)h), "");
    zq_delete_var(&h);
}

TEST_F(ZqXResult, CurveCurveCompareWalksTheRings)
{
    zq_xcc_header *two = xcc_with(2), *three = xcc_with(3);
    // The code depends on which ring ends first: 504 when the first header has fewer points, 503
    // when it has more.
    EXPECT_EQ(zq_compare((zq_ob*)two, (zq_ob*)three), 504);
    EXPECT_EQ(zq_compare((zq_ob*)three, (zq_ob*)two), 503);
    zq_ob* copy = zq_copy((zq_ob*)three);
    EXPECT_EQ(zq_compare((zq_ob*)three, copy), 0);
    struct Case {
        void (*change)(zq_xcc_data*);
        int code;
    } cases[] = {
        {[](zq_xcc_data* d) { d->s += 1; }, 5},         {[](zq_xcc_data* d) { d->t += 1; }, 6},
        {[](zq_xcc_data* d) { d->A[2] = 1; }, 7},       {[](zq_xcc_data* d) { d->B[1] = 1; }, 8},
        {[](zq_xcc_data* d) { d->dist = 1; }, 9},       {[](zq_xcc_data* d) { d->at_s_knot = 1; }, 10},
        {[](zq_xcc_data* d) { d->md_B_to_A = 1; }, 13}, {[](zq_xcc_data* d) { d->to = 1; }, 16},
    };
    // Each case alters the last of three points, so a comparison that stops early would miss it.
    for (const Case& c : cases) {
        zq_ob* other = zq_copy((zq_ob*)three);
        c.change(((zq_xcc_header*)other)->ccxd0->prev);  // the last point
        EXPECT_EQ(zq_compare((zq_ob*)three, other), 500 + c.code);
        zq_delete(&other);
    }
    zq_delete(&copy);
    zq_delete_var(&two);
    zq_delete_var(&three);
}

zq_xcs_header* xcs_point(double dist)
{
    zq_xcs_header* h = (zq_xcs_header*)zq_create(ZQ_XCS_HEADER_ID);
    zq_xcs_data* d = zq_xcs_add_data(h);
    // C stays at the origin, so S = (3, 4, 0) lies at distance 5 from it.
    d->S[0] = 3;
    d->S[1] = 4;
    d->dist = dist;
    d->at_u_knot = 1;
    d->parallel = 1;
    d->from = -2;
    d->to = 1;
    return h;
}

TEST_F(ZqXResult, CurveSurfaceCheckTestsTheDistance)
{
    zq_xcs_header* h = xcs_point(5.0);
    EXPECT_EQ(zq_check((zq_ob*)h), 0);  // no curve and no surface is fine
    h->csxd0->dist = 4.9;
    EXPECT_EQ(zq_check((zq_ob*)h), 5);
    h->eps = -1e-9;
    // The distance is still wrong, but the negative eps is tested first and hides it.
    EXPECT_EQ(zq_check((zq_ob*)h), 4);
    zq_delete_var(&h);
}

TEST_F(ZqXResult, CurveSurfacePrintLevels)
{
    zq_xcs_header* h = xcs_point(5.0);
    PrintCapture out;
    zq_print((zq_ob*)h, 1);
    EXPECT_EQ(out.text().find("|C - S|"), std::string::npos);
    EXPECT_NE(out.text().find("  1 intersection points.\n"), std::string::npos);
    out.text().clear();
    zq_print((zq_ob*)h, 2);
    EXPECT_NE(out.text().find("\nC = crv(0) = (0  0  0)\n"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("S = srf(0(knot)  0) = (3  4  0)\n"), std::string::npos);
    EXPECT_NE(out.text().find("|C - S| = 5\n"), std::string::npos);
    EXPECT_NE(out.text().find("The curve's tangent is perpidicular to the surface's normal.\n"), std::string::npos);
    // The values from = -2 and to = 1 select these two phrases.
    EXPECT_NE(out.text().find("Curve is from left end of curve, to above surface.\n"), std::string::npos);
    zq_delete_var(&h);
}

TEST_F(ZqXResult, CurveSurfaceCopyAndCompare)
{
    zq_xcs_header* h = xcs_point(5.0);
    h->eps = 1e-6;
    zq_ob* copy = zq_copy((zq_ob*)h);
    EXPECT_EQ(zq_compare((zq_ob*)h, copy), 0);
    EXPECT_EQ(zq_count(copy), 1);
    ((zq_xcs_header*)copy)->eps = 2e-6;
    // The changes pile up without being undone. Each new one sits in something compared earlier,
    // so its code replaces the one before: 518, 513, 506, 503.
    EXPECT_EQ(zq_compare((zq_ob*)h, copy), 518);
    ((zq_xcs_header*)copy)->csxd0->md_C_to_sv = 1;
    EXPECT_EQ(zq_compare((zq_ob*)h, copy), 513);
    ((zq_xcs_header*)copy)->csxd0->uv[1] = 0.5;
    EXPECT_EQ(zq_compare((zq_ob*)h, copy), 506);
    zq_xcs_add_data((zq_xcs_header*)copy);
    EXPECT_EQ(zq_compare((zq_ob*)h, copy), 503);
    zq_delete(&copy);
    zq_delete_var(&h);
}

}  // namespace
