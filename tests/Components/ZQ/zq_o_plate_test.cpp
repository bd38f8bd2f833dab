/*
 * Builds plates in memory from flat lists of segment types and 2D points, and checks the boundary
 * curves, boxes, streams, printed text and motions the ZQ calls make of them. The helpers allocate
 * with the library's own allocators, and deleting the plate is the only release the boundaries get
 * here. One frame at z = 1 serves these plates, so expected coordinates can be read straight off
 * the 2D points. The reader test instead assembles big-endian bytes by hand from plate_head and
 * put_int.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_o_plate.h"
#include "Components/ZQ/src/zq_o_point.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using ZqPlate = ZqTest;

// Type 1 is a line and takes one point, its start; type 2 is an arc and takes two, its start and
// its centre; type 0 marks a last point that no segment leaves. A segment ends where the next one
// starts, and the last returns to the first point unless the list ends in 0.
zq_plate_bnd* boundary(std::vector<unsigned char> types, std::vector<double> pts)
{
    zq_plate_bnd* b = (zq_plate_bnd*)zq_al_mem(sizeof(zq_plate_bnd));
    b->n = (int)types.size();
    b->type = (unsigned char*)zq_al_mem(b->n);
    memcpy(b->type, types.data(), b->n);
    b->pts = zq_al_dbl((int)pts.size());
    memcpy(b->pts, pts.data(), pts.size() * sizeof(double));
    return b;
}

// A frame at z = 1 with axes along x and y, so that (x, y) lies at (x, y, 1).
zq_plate* plate_with(std::vector<zq_plate_bnd*> bnds)
{
    zq_plate* p = (zq_plate*)zq_create(ZQ_PLATE_ID);
    // The corners span 2 along x and 3 along y. Boundary points are measured in model units along
    // these axes, not as fractions of the spans: (2, 0) lands at (2, 0, 1).
    double P00[3] = {0, 0, 1}, P10[3] = {2, 0, 1}, P01[3] = {0, 3, 1};
    memcpy(p->P00, P00, sizeof P00);
    memcpy(p->P10, P10, sizeof P10);
    memcpy(p->P01, P01, sizeof P01);
    p->thickness = 0.5;
    p->boundary_count = (int)bnds.size();
    p->boundary = (zq_plate_bnd**)zq_al_mem(p->boundary_count * (int)sizeof(zq_plate_bnd*));
    for (int i = 0; i < p->boundary_count; ++i)
        p->boundary[i] = bnds[i];
    return p;
}

// Lines around (0,0) (2,0) (2,2), a quarter arc about (1,2) to (1,3), lines
// on over (0,3) back to the start.
zq_plate_bnd* outline()
{
    // The types take 1 + 1 + 2 + 1 + 1 = 6 points, hence twelve doubles.
    return boundary({1, 1, 2, 1, 1}, {0, 0, 2, 0, 2, 2, 1, 2, 1, 3, 0, 3});
}

std::vector<double> at(zq_curve* crv, double t, int side = 1)
{
    std::vector<double> P(3);
    double* out[1] = {P.data()};
    // Non-fatal, because gtest's ASSERT macros need a function that returns void.
    EXPECT_GE(zq_eval1_n(t, (zq_ob*)crv, side, 0, out), 0);
    return P;
}

TEST_F(ZqPlate, BoundaryCurveOfLinesAndArcs)
{
    zq_plate* p = plate_with({outline()});
    EXPECT_EQ(zq_check((zq_ob*)p), 0);
    zq_curve* crv = zq_get_plate_boundary_curve(p, 0);
    ASSERT_NE(crv, nullptr);
    // Each segment becomes one spline over a parameter interval of length 1, so the five of them
    // cover [0, 5] and t = 1 is the corner between the first two lines.
    EXPECT_EQ(crv->nbs, 5);
    EXPECT_EQ(crv->form, 1);
    EXPECT_EQ(zq_check((zq_ob*)crv), 0);
    EXPECT_EQ(at(crv, 1.0), (std::vector<double>{2, 0, 1}));
    // The arc is the third spline, on [2, 3].
    for (double t = 2.0; t <= 3.0; t += 0.125) {
        // Side -1 evaluates from the left, so t = 3 still belongs to the arc. At t = 2 that means
        // the end of the second line, (2, 2), which is also at distance 1 from the centre.
        std::vector<double> P = at(crv, t, -1);
        EXPECT_NEAR(std::hypot(P[0] - 1, P[1] - 2), 1.0, 1e-15) << t;
        EXPECT_NEAR(P[2], 1.0, 1e-15);
    }
    std::vector<double> end = at(crv, 5.0, -1);
    EXPECT_NEAR(end[0], 0.0, 1e-15);
    EXPECT_NEAR(end[1], 0.0, 1e-15);
    zq_db_crv(&crv);
    // The plate has one boundary, so 0 is the only valid index; those on either side must give
    // null.
    EXPECT_EQ(zq_get_plate_boundary_curve(p, 1), nullptr);
    EXPECT_EQ(zq_get_plate_boundary_curve(p, -1), nullptr);
    EXPECT_EQ(zq_display((zq_ob*)p), -1);  // no drawing callback
    zq_delete_var(&p);
}

TEST_F(ZqPlate, HalfCircleBecomesTwoLinesThroughTheCentre)
{
    // An arc from (0, 0) about (1, 0) to (2, 0), then a line back. Start, centre and end lie on
    // one line, so the points don't settle on which side the arc would bulge.
    zq_plate* p = plate_with({boundary({2, 1}, {0, 0, 1, 0, 2, 0})});
    zq_curve* crv = zq_get_plate_boundary_curve(p, 0);
    ASSERT_NE(crv, nullptr);
    // Two lines replace the arc and the third closes the boundary; t = 1 is therefore the centre
    // itself.
    EXPECT_EQ(crv->nbs, 3);
    EXPECT_EQ(at(crv, 1.0), (std::vector<double>{1, 0, 1}));
    zq_db_crv(&crv);
    zq_delete_var(&p);
}

TEST_F(ZqPlate, OpenBoundaryKeepsItsLastPoint)
{
    // The open boundary has three points but only two segments, since the trailing 0 only holds
    // the end point (1, 1).
    zq_plate* p = plate_with({outline(), boundary({1, 1, 0}, {0.5, 0.5, 1, 0.5, 1, 1})});
    zq_curve* crv = zq_get_plate_boundary_curve(p, 1);
    ASSERT_NE(crv, nullptr);
    EXPECT_EQ(crv->nbs, 2);
    EXPECT_EQ(crv->form, 0);
    EXPECT_EQ(at(crv, 2.0, -1), (std::vector<double>{1, 1, 1}));
    zq_db_crv(&crv);

    std::string bytes = zq_test_write((zq_ob*)p);
    ASSERT_FALSE(bytes.empty());
    // The stream has to carry that trailing point as well, or the curve taken from the plate read
    // back could not end at (1, 1).
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)p, back), 0);
    crv = zq_get_plate_boundary_curve((zq_plate*)back, 1);
    ASSERT_NE(crv, nullptr);
    EXPECT_EQ(at(crv, 2.0, -1), (std::vector<double>{1, 1, 1}));
    zq_db_crv(&crv);
    zq_delete(&back);
    zq_delete_var(&p);
}

TEST_F(ZqPlate, WrittenPlateReadsBackEqual)
{
    // The inner boundary is a full circle of radius 0.5 about (1, 1.5), made of two half arcs that
    // name the same centre.
    zq_plate* p = plate_with({outline(), boundary({2, 2}, {1, 1, 1, 1.5, 1, 2, 1, 1.5})});
    p->shift = 0.25;
    std::string bytes = zq_test_write((zq_ob*)p);
    ASSERT_FALSE(bytes.empty());
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_check(back), 0);
    EXPECT_EQ(zq_compare((zq_ob*)p, back), 0);
    ((zq_plate*)back)->boundary[0]->pts[11] = 3.5;
    // Entry 11 is the y of the sixth outline point, (0, 3), so 507 reports a difference in the
    // boundaries.
    EXPECT_EQ(zq_compare((zq_ob*)p, back), 507);
    ((zq_plate*)back)->shift = 0;
    ((zq_plate*)back)->boundary[0]->pts[11] = 3;
    // The coordinate is 3 again and only the shift differs, 0 against 0.25.
    EXPECT_EQ(zq_compare((zq_ob*)p, back), 508);
    zq_delete(&back);
    zq_delete_var(&p);
}

// Big-endian helpers for hand-made plate bodies.
void put_int(std::string& s, int v)
{
    // The most significant byte goes first, so 2 becomes 00 00 00 02. The cast to unsigned gives
    // -1 the bytes ff ff ff ff.
    for (int shift = 24; shift >= 0; shift -= 8)
        s += (char)((unsigned)v >> shift & 0xff);
}

std::string plate_head(int count)
{
    // The length is passed explicitly because the name's terminating zero is part of the stream.
    // With the 88 zero bytes and the count, the head is 9 + 88 + 4 = 101 bytes long.
    std::string s("ZQ_PLATE\0", 9);
    s += std::string(11 * 8, '\0');
    put_int(s, count);
    return s;
}

TEST_F(ZqPlate, ReaderChecksCountsAgainstTheStream)
{
    // No boundary follows the head, so a huge count must fail on what the stream holds; a negative
    // count is refused too.
    EXPECT_EQ(zq_test_read(plate_head(0x7fffffff)), nullptr);
    EXPECT_EQ(zq_test_read(plate_head(-1)), nullptr);
    std::string huge_n = plate_head(1);
    // Here the boundary count is plausible, but the boundary claims 0x7fffffff types and only two
    // type bytes follow.
    put_int(huge_n, 0x7fffffff);
    huge_n += "\1\1";
    EXPECT_EQ(zq_test_read(huge_n), nullptr);
    // The coordinates must be the ones the types index: two lines need two
    // points, so four doubles, not two.
    std::string short_pts = plate_head(1);
    put_int(short_pts, 2);
    short_pts += std::string("\1\1", 2);
    // The stream does hold the two doubles announced here, so it is the count that disagrees with
    // the types.
    put_int(short_pts, 2);
    short_pts += std::string(2 * 8, '\0');
    EXPECT_EQ(zq_test_read(short_pts), nullptr);
    std::string bad_type = plate_head(1);
    put_int(bad_type, 2);
    // Four doubles would suit two one-point segments; it is the type value 7 that is not accepted.
    bad_type += std::string("\1\7", 2);
    put_int(bad_type, 4);
    bad_type += std::string(4 * 8, '\0');
    EXPECT_EQ(zq_test_read(bad_type), nullptr);
}

TEST_F(ZqPlate, OneSegmentBoundaryFailsCheckAndWrite)
{
    zq_plate* p = plate_with({boundary({1}, {0, 0})});
    // A single segment cannot bound an area, and the writer refuses such a plate by giving no
    // bytes.
    EXPECT_EQ(zq_check((zq_ob*)p), 6);
    EXPECT_EQ(zq_test_write((zq_ob*)p), "");
    p->thickness = 0;
    // The boundary is still bad, but the thickness is tested before it, so 3 is returned instead
    // of 6.
    EXPECT_EQ(zq_check((zq_ob*)p), 3);
    {
        // The inner scope limits the capture to the text that check_debug prints.
        PrintCapture out;
        EXPECT_EQ(zq_get_class_record(ZQ_PLATE_ID)->check_debug((zq_ob*)p, 0), 100);
    }
    zq_delete_var(&p);
}

TEST_F(ZqPlate, CopyDropsTheNurbsRepresentation)
{
    zq_plate* p = plate_with({outline()});
    // Any object will do here, since the field is a plain zq_ob pointer; a point is the simplest
    // to build.
    p->nurbs_representation = (zq_ob*)zq_bld_pt(3, nullptr);
    zq_ob* copy = zq_copy((zq_ob*)p);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(((zq_plate*)copy)->nurbs_representation, nullptr);
    // The comparison ignores the field, while zq_size counts the attached point and so is larger
    // for the original.
    EXPECT_EQ(zq_compare((zq_ob*)p, copy), 0);
    EXPECT_GT(zq_size((zq_ob*)p), zq_size(copy));
    zq_delete(&copy);
    zq_delete_var(&p);
}

std::vector<double> box_of(zq_plate* p)
{
    std::vector<double> b(6);
    // The first three entries receive the minimum corner and the last three the maximum.
    EXPECT_EQ(zq_box_get((zq_ob*)p, b.data(), b.data() + 3), 0);
    return b;
}

TEST_F(ZqPlate, BoxIsTheSlab)
{
    zq_plate* p = plate_with({outline()});
    // The x and y axes give a normal along +z, and the slab hangs on the opposite side: from the
    // frame at z = 1 down by the thickness to 0.5.
    EXPECT_EQ(box_of(p), (std::vector<double>{0, 0, 0.5, 2, 3, 1}));
    p->shift = 0.25;
    // The shift lowers the top to 1 - 0.25 = 0.75, and the bottom follows to 0.25.
    EXPECT_EQ(box_of(p), (std::vector<double>{0, 0, 0.25, 2, 3, 0.75}));
    // Folding the shift into the corners leaves the slab where it is.
    EXPECT_EQ(zq_shift_plate(-0.25, p), 0);
    EXPECT_EQ(p->shift, 0.0);
    EXPECT_EQ(box_of(p), (std::vector<double>{0, 0, 0.25, 2, 3, 0.75}));
    zq_delete_var(&p);
}

TEST_F(ZqPlate, ScaleDoublesThicknessAndCornerDistances)
{
    zq_plate* p = plate_with({outline()});
    double C[3] = {0, 0, 0};
    // Scaling about the origin by 2 takes the thickness from 0.5 to 1, the x of P10 from 2 to 4
    // and the z of P01 from 1 to 2.
    EXPECT_EQ(zq_scale((zq_ob*)p, C, 2.0), 0);
    EXPECT_EQ(p->thickness, 1.0);
    EXPECT_EQ(p->P10[0], 4.0);
    EXPECT_EQ(p->P01[2], 2.0);
    EXPECT_EQ(zq_check((zq_ob*)p), 0);
    zq_delete_var(&p);
}

TEST_F(ZqPlate, MirrorKeepsTheSlabOnTheMirroredSide)
{
    zq_plate* p = plate_with({outline()});
    p->shift = 0.125;
    // Taken before the mirror, which changes the plate in place.
    zq_curve* before = zq_get_plate_boundary_curve(p, 0);
    double P[3] = {0, 0, 0}, N[3] = {0, 0, 1};
    // Reflecting the corners alone would leave the normal along +z, and the slab would hang from
    // -1.125 down to -1.625, on the wrong side of the mirrored frame.
    EXPECT_EQ(zq_mirror((zq_ob*)p, P, N), 0);
    EXPECT_EQ(zq_check((zq_ob*)p), 0);
    // The slab was z in [0.375, 0.875]; its mirror image is [-0.875, -0.375].
    EXPECT_EQ(box_of(p), (std::vector<double>{0, 0, -0.875, 2, 3, -0.375}));
    zq_curve* after = zq_get_plate_boundary_curve(p, 0);
    ASSERT_NE(after, nullptr);
    // One parameter inside each of the five segments: the mirrored curve must keep their order and
    // direction, not just their shape.
    for (double t : {0.5, 1.5, 2.5, 3.5, 4.5}) {
        std::vector<double> A = at(before, t), B = at(after, t);
        EXPECT_NEAR(A[0], B[0], 1e-15);
        EXPECT_NEAR(A[1], B[1], 1e-15);
        EXPECT_NEAR(A[2], -B[2], 1e-15);
    }
    zq_db_crv(&before);
    zq_db_crv(&after);
    zq_delete_var(&p);
}

TEST_F(ZqPlate, TransformKeepsTheSlabOnTheMappedSide)
{
    // Rigid maps as 4 x 4 rows; the last two reverse orientation through
    // a negative fourth coordinate and a swap of x and y.
    const std::vector<std::vector<double>> maps = {
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1},  // mirror in z = 0
        {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1},  // quarter turn about x
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1},  // through the origin
        {0, 1, 0, 5, 1, 0, 0, -1, 0, 0, 1, 2, 0, 0, 0, 1},  // mirror in x = y, moved
    };
    // A fresh plate for each map, because the transform works in place.
    for (const std::vector<double>& m : maps) {
        zq_plate* p = plate_with({outline()});
        p->shift = 0.125;
        // The slab was x in [0, 2], y in [0, 3], z in [0.375, 0.875].
        std::vector<double> want = {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
        // Linear maps take a box's extremes at its corners, so the eight mapped corners give the
        // expected box. The last map sends x to y + 5, y to x - 1 and z to z + 2, hence x in [5,
        // 8], y in [-1, 1] and z in [2.375, 2.875].
        for (double x : {0.0, 2.0})
            for (double y : {0.0, 3.0})
                for (double z : {0.375, 0.875}) {
                    double X[4] = {x, y, z, 1}, h[4] = {};
                    for (int r = 0; r < 4; ++r)
                        for (int c = 0; c < 4; ++c)
                            h[r] += m[4 * r + c] * X[c];
                    for (int c = 0; c < 3; ++c) {
                        // Dividing by the fourth coordinate matters for the third map, where it is
                        // -1 and (2, 3, 0.875) goes to (-2, -3, -0.875).
                        want[c] = std::fmin(want[c], h[c] / h[3]);
                        want[c + 3] = std::fmax(want[c + 3], h[c] / h[3]);
                    }
                }
        // The transform takes four row pointers, here into the flat list of sixteen numbers; the
        // casts drop const to suit its signature.
        double* rows[4] = {(double*)&m[0], (double*)&m[4], (double*)&m[8], (double*)&m[12]};
        EXPECT_EQ(zq_transform((zq_ob*)p, rows), 0);
        EXPECT_EQ(zq_check((zq_ob*)p), 0);
        std::vector<double> got = box_of(p);
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR(got[c], want[c], 1e-15) << "map " << &m - &maps[0] << " entry " << c;
        zq_delete_var(&p);
    }
}

TEST_F(ZqPlate, Print)
{
    zq_plate* p = plate_with({outline(), boundary({2, 2}, {1, 1, 1, 1.5, 1, 2, 1, 1.5})});
    PrintCapture out;
    zq_print((zq_ob*)p, 2);
    const std::string& text = out.text();
    EXPECT_NE(text.find("  P10            2 0 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  nurbs_representation: NULL\n"), std::string::npos);
    EXPECT_NE(text.find("  OUTER PLATE BOUNDARY\n    point 0:  0 0\n      line segment\n"), std::string::npos);
    // Point numbers count stored points, so the arc's centre uses up number 3 and the next start
    // is point 4.
    EXPECT_NE(text.find("    point 2:  2 2\n      arc segment through 1 2\n    point 4:  1 3\n"), std::string::npos);
    EXPECT_NE(text.find("  INNER PLATE BOUNDARY 1\n"), std::string::npos);
    zq_delete_var(&p);
}

}  // namespace

// The DISABLED_ prefix makes gtest skip this unless disabled tests are asked for, so ordinary runs
// write no seed.
TEST_F(ZqPlate, DISABLED_WriteTheFuzzSeed)
{
    zq_plate* p = plate_with({outline(), boundary({2, 2}, {1, 1, 1, 1.5, 1, 2, 1, 1.5})});
    zq_test_write_seed("seed-plate", (zq_ob*)p);
    zq_delete_var(&p);
}
