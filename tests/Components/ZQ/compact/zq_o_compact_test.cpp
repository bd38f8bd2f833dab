/*
 * Checks the kernel object classes that wrap the compact surface and spline copies, calling them
 * through the generic zq_ functions. compact_of builds such an object from a kernel surface or
 * spline, and the tests then compare the two, or compare the object with its own duplicate or with
 * what is read back from its bytes. Evaluation results land in Rows and are judged order by order
 * in expect_same_orders. A written object is its class name, a flag and, if the flag is 1, the
 * stream of a kernel object; compact_stream builds such bytes by hand for the failing reads. Each
 * wrapper and the kernel object it was built from are deleted separately.
 */
#include "Components/ZQ/compact/zq_o_compact.h"

#include "../zq_bs_fixture.h"
#include "../zq_srf_fixture.h"
#include "../zq_test_support.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_o_point.h"
#include "Components/ZQ/src/zq_srf.h"
#include "zq_compact_fixture.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Vec = std::vector<double>;

class CompactObject : public ZqTest {};

zq_ob* compact_of(const zq_surface* srf)
{
    // zq_create yields an object without a copy, the state EmptyObjectsAnswerNeutrally looks at.
    // The copy is attached here and not deleted by the tests themselves; they only delete the
    // object.
    zq_ob* obj = zq_create(ZQ_COMPACT_SURFACE_ID);
    ((zq_compact_surface*)obj)->copy = new vxZQ::zqCompactSurface(srf);
    return obj;
}

zq_ob* compact_of(const zq_spline* bs)
{
    zq_ob* obj = zq_create(ZQ_COMPACT_SPLINE_ID);
    ((zq_compact_spline*)obj)->copy = new vxZQ::zqCompactSpline(bs);
    return obj;
}

// Only u can be periodic here; v is open throughout, so the pole flag can follow pole directly.
struct SrfShape {
    int mu, mv, nu, nv, rat;
    bool periodicU, pole;  // pole: the v-min edge collapsed to a point
};

zq_surface* o_compact_random_srf(std::mt19937& rng, const SrfShape& s)
{
    std::uniform_real_distribution<double> coord(-2, 2), weight(0.5, 2);
    const int cu = s.nu + s.mu, cv = s.nv + s.mv, c = 3 + (s.rat != 0);
    Vec P((size_t)cu * cv * c);
    for (int j = 0; j < cv; ++j)
        for (int i = 0; i < cu; ++i) {
            double* p = &P[((size_t)j * cu + i) * c];
            // The source column lies nu places back in the same row and is already filled. With nu
            // = 5 and mu = 3, columns 5, 6 and 7 repeat 0, 1 and 2.
            if (s.periodicU && i >= s.nu) {
                for (int x = 0; x < c; ++x)
                    p[x] = P[((size_t)j * cu + i - s.nu) * c + x];
                continue;
            }
            for (int x = 0; x < 3; ++x)
                p[x] = s.pole && j == 0 ? 0.5 * x : coord(rng);
            if (s.rat)
                p[3] = weight(rng);
        }
    // No double knots are asked for, so the spans of these surfaces are not empty.
    zq_surface* srf = make_srf(3, s.mu, s.mv, s.rat, s.rat, random_knots(rng, s.periodicU, s.mu, s.nu),
                               random_knots(rng, false, s.mv, s.nv), P);
    srf->formu = s.periodicU ? 2 : 0;
    srf->polev = s.pole ? 1 : 0;
    return srf;
}

zq_spline* random_bs(std::mt19937& rng, int dim, int m, int n, int rat, bool periodic)
{
    std::uniform_real_distribution<double> coord(-3, 3), weight(0.5, 2);
    Vec P;
    // A curve with n spans of degree m has n + m control points, each of dim coordinates followed
    // by a weight when rat is set.
    for (int k = 0; k < n + m; ++k) {
        for (int d = 0; d < dim; ++d)
            P.push_back(coord(rng));
        if (rat)
            P.push_back(weight(rng));
    }
    return make_bs(dim, m, rat, periodic ? 2 : 0, random_knots(rng, periodic, m, n), P);
}

// Output rows for n + 1 (curves) or (n + 1)(n + 2)/2 (surfaces) values.
struct Rows {
    // The fill tells who left a slot alone. The tests fill the compact results with -7, where a
    // missing write stands out, and the kernel's with 0. The table points into values, so values
    // must keep its size.
    Rows(int count, int width, double fill) : values((size_t)count * width, fill)
    {
        for (int k = 0; k < count; ++k)
            table.push_back(&values[(size_t)k * width]);
    }
    Vec values;
    std::vector<double*> table;
};

// Each value against the kernel's, relative to the largest of its order.
void expect_same_orders(const Rows& ours, const Rows& kernel, int n, int dim, bool surface)
{
    // Slots are counted by e across orders. A curve has one value per order, a surface d + 1, so
    // surface orders 0 to 3 start at slots 0, 1, 3 and 6.
    for (int d = 0, e = 0; d <= n; ++d) {
        const int count = surface ? d + 1 : 1;
        // The scale never falls below 1, so a value that vanishes is held to an absolute 1e-14
        // instead of an impossible relative one.
        double scale = 1;
        for (int k = 0; k < count; ++k)
            for (int x = 0; x < dim; ++x)
                scale = std::fmax(scale, std::fabs(kernel.table[e + k][x]));
        for (int k = 0; k < count; ++k, ++e)
            for (int x = 0; x < dim; ++x)
                EXPECT_NEAR(ours.table[e][x], kernel.table[e][x], 1e-14 * scale) << "value " << e << " coord " << x;
    }
}

TEST_F(CompactObject, SurfaceEvaluationEqualsTheSurfaceClass)
{
    const SrfShape shapes[] = {
        {3, 3, 4, 3, 0, false, false}, {4, 2, 3, 4, 1, false, false}, {3, 3, 4, 3, 0, true, false},
        {2, 3, 5, 3, 1, true, false},  {3, 3, 3, 3, 0, false, true},  {3, 2, 3, 3, 1, false, true},
    };
    std::mt19937 rng(4311);
    const int n = 3, rows = (n + 1) * (n + 2) / 2;
    for (const SrfShape& s : shapes) {
        SCOPED_TRACE(&s - shapes);
        zq_surface* srf = o_compact_random_srf(rng, s);
        zq_ob* obj = compact_of(srf);
        std::uniform_real_distribution<double> pu(0, s.nu), pv(0, s.nv);
        // The fixed pairs include both corners of the domain, where two or more quadrants ask for
        // a side that has no span inside it.
        std::vector<std::pair<double, double>> params = {{0, 0}, {1, 1}, {double(s.nu), double(s.nv)}};
        for (int k = 0; k < 20; ++k)
            params.push_back({pu(rng), pv(rng)});
        for (auto [u, v] : params)
            for (int quadrant = 1; quadrant <= 4; ++quadrant) {
                // The width stays 3 for rational shapes too: evaluation delivers points and
                // derivatives without a weight.
                Rows ours(rows, 3, -7), kernel(rows, 3, 0);
                ASSERT_EQ(zq_eval2_n(u, v, obj, quadrant, n, ours.table.data()), 0);
                ASSERT_GE(zq_eval2_n(u, v, (zq_ob*)srf, quadrant, n, kernel.table.data()), 0);
                expect_same_orders(ours, kernel, n, 3, true);
            }
        zq_delete(&obj);
        zq_delete_var(&srf);
    }
}

TEST_F(CompactObject, SplineEvaluationEqualsTheSplineClassFromEitherSide)
{
    // The last shape has degree 2, so its third derivative must be written as zero and not left at
    // the fill.
    struct Shape {
        int dim, m, n, rat;
        bool periodic;
    } const shapes[] = {{3, 4, 5, 0, false}, {3, 3, 4, 1, false}, {2, 4, 3, 1, false},
                        {3, 4, 5, 0, true},  {3, 3, 4, 1, true},  {3, 2, 3, 0, false}};
    std::mt19937 rng(977);
    const int n = 3;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(&s - shapes);
        zq_spline* bs = random_bs(rng, s.dim, s.m, s.n, s.rat, s.periodic);
        zq_ob* obj = compact_of(bs);
        std::uniform_real_distribution<double> pt(0, s.n);
        Vec params = {0, 1, 2, double(s.n)};  // knots, where the side decides
        for (int k = 0; k < 20; ++k)
            params.push_back(pt(rng));
        for (double t : params)
            for (int side : {1, -1}) {
                // A curve needs n + 1 = 4 rows, and their width follows the dimension, so a plane
                // curve that wrote three coordinates would run into the next row.
                Rows ours(n + 1, s.dim, -7), kernel(n + 1, s.dim, 0);
                ASSERT_EQ(zq_eval1_n(t, obj, side, n, ours.table.data()), 0);
                ASSERT_GE(zq_eval1_n(t, (zq_ob*)bs, side, n, kernel.table.data()), 0);
                expect_same_orders(ours, kernel, n, s.dim, false);
            }
        zq_delete(&obj);
        zq_db_bs(&bs);
    }
}

// The cubic Bezier (0,0) (1,2) (3,2) (4,0) at t = 0.5: as a spline, and as
// the u direction of a surface extruded along z in v.
TEST_F(CompactObject, WorkedBezierExampleThroughBothClasses)
{
    // At t = 0.5 the Bernstein weights are 1/8, 3/8, 3/8, 1/8, so x = (3 + 9 + 4) / 8 = 2 and y =
    // (6 + 6) / 8 = 1.5. The first derivative is 3 * (1.5, 0) = (4.5, 0), the second 6 * (0, -2) =
    // (0, -12), the third 6 * (-2, 0) = (-12, 0). Orders 4 and 5 exceed the degree and are zero.
    const Vec expected[] = {{2, 1.5}, {4.5, 0}, {0, -12}, {-12, 0}, {0, 0}, {0, 0}};
    zq_spline* bs = make_bs(2, 3, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 2, 3, 2, 4, 0});
    zq_ob* cbs = compact_of(bs);
    for (zq_ob* obj : {(zq_ob*)bs, cbs}) {
        Rows r(6, 2, -7);
        EXPECT_GE(zq_eval1_n(0.5, obj, 1, 5, r.table.data()), 0) << "id " << obj->id;
        for (int k = 0; k <= 5; ++k)
            for (int x = 0; x < 2; ++x)
                EXPECT_NEAR(r.table[k][x], expected[k][x], 1e-14) << "id " << obj->id << " order " << k;
    }
    zq_delete(&cbs);
    zq_db_bs(&bs);

    Vec P;
    // The four curve points are laid down twice, at z = 0 and z = 1, as the two v rows of a
    // surface of degree 1 in v. Hence z equals v.
    for (double z : {0.0, 1.0})
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 2.0}, {3.0, 2.0}, {4.0, 0.0}})
            P.insert(P.end(), {x, y, z});
    zq_surface* srf = make_srf(3, 3, 1, 0, 0, {0, 0, 0, 1, 1, 1}, {0, 1}, P);
    zq_ob* csrf = compact_of(srf);
    for (zq_ob* obj : {(zq_ob*)srf, csrf}) {
        // S; Su, Sv; Suu, Suv, Svv
        Rows r(6, 3, -7);
        ASSERT_GE(zq_eval2_n(0.5, 0.25, obj, 1, 2, r.table.data()), 0);
        // The u partials repeat the curve's values with z = 0. Sv is (0, 0, 1), and the mixed and
        // second v partials vanish because z is linear in v and x and y do not depend on it.
        const Vec want[] = {{2, 1.5, 0.25}, {4.5, 0, 0}, {0, 0, 1}, {0, -12, 0}, {0, 0, 0}, {0, 0, 0}};
        for (int k = 0; k < 6; ++k)
            for (int x = 0; x < 3; ++x)
                EXPECT_NEAR(r.table[k][x], want[k][x], 1e-13) << "id " << obj->id << " partial " << k;
    }
    zq_delete(&csrf);
    zq_delete_var(&srf);
}

TEST_F(CompactObject, QuadrantOutsideOneToFourWritesNothing)
{
    std::mt19937 rng(5);
    zq_surface* srf = o_compact_random_srf(rng, {3, 3, 3, 3, 0, false, false});
    zq_ob* obj = compact_of(srf);
    for (int quadrant : {0, 5}) {
        Rows r(1, 3, -7);
        // The call still returns 0, so the status does not tell a caller that nothing was written.
        EXPECT_EQ(zq_eval2_n(0.5, 0.5, obj, quadrant, 0, r.table.data()), 0);
        EXPECT_EQ(r.values, Vec(3, -7));
    }
    zq_delete(&obj);
    zq_delete_var(&srf);
}

TEST_F(CompactObject, ObjectMethodsOfBothClasses)
{
    std::mt19937 rng(31);
    zq_surface* srf = o_compact_random_srf(rng, {3, 3, 4, 3, 1, false, false});
    zq_spline* bs = random_bs(rng, 3, 4, 4, 1, false);
    // Both objects are created before the loop starts, and each pass deletes its own at the end.
    for (zq_ob* obj : {compact_of(srf), compact_of(bs)}) {
        const bool surface = obj->id == ZQ_COMPACT_SURFACE_ID;
        SCOPED_TRACE(zq_name(obj->id));
        EXPECT_EQ(zq_check(obj), 0);
        EXPECT_EQ(zq_dim(obj), 3);
        EXPECT_EQ(zq_domain_dim(obj), surface ? 2 : 1);
        double d[4] = {-1, -1, -1, -1};
        EXPECT_EQ(zq_domain(obj, d), 0);
        if (surface)
            EXPECT_EQ(Vec(d, d + 4), (Vec{0, 0, 4, 3}));
        else
            EXPECT_EQ(Vec(d, d + 2), (Vec{0, 4}));

        double min[3], max[3];
        ASSERT_EQ(zq_box_get(obj, min, max), 0);
        EXPECT_LT(min[0], max[0]);
        // A moved control point shows in the box once boxdel has run.
        double* p = surface ? ((zq_compact_surface*)obj)->copy->point(0, 0) : ((zq_compact_spline*)obj)->copy->point(0);
        // Going 10 beyond the old maximum makes this point the new extreme. Both objects are
        // rational, yet the box is expected to show exactly this number, so it uses the stored
        // coordinate without dividing by the weight.
        p[0] = max[0] + 10;
        EXPECT_EQ(zq_boxdel(obj), 0);
        double min2[3], max2[3];
        ASSERT_EQ(zq_box_get(obj, min2, max2), 0);
        EXPECT_EQ(max2[0], max[0] + 10);

        zq_ob* dup = zq_copy(obj);
        ASSERT_NE(dup, nullptr);
        EXPECT_EQ(dup->id, obj->id);
        // A duplicate starts without a box even though its source has one; the zq_box_get below
        // has to build it.
        EXPECT_EQ(surface ? (void*)((zq_compact_surface*)dup)->box : (void*)((zq_compact_spline*)dup)->box, nullptr);
        EXPECT_EQ(zq_check(dup), 0);
        // Comparison does not report equality even for a fresh duplicate.
        // WrittenObjectsReadBackAsTheSameCopy therefore converts back to kernel objects and
        // compares those.
        EXPECT_EQ(zq_compare(obj, dup), -5);
        ASSERT_EQ(zq_box_get(dup, min, max), 0);
        EXPECT_EQ(Vec(max, max + 3), Vec(max2, max2 + 3));

        // Transformations do nothing.
        double c[3] = {1, 2, 3}, normal[3] = {0, 0, 1};
        EXPECT_EQ(zq_translate(obj, c), 0);
        EXPECT_EQ(zq_scale(obj, c, 2), 0);
        EXPECT_EQ(zq_mirror(obj, c, normal), 0);
        // The box is asked for again after the three calls; a maximum equal to max2 shows that no
        // point has moved.
        ASSERT_EQ(zq_box_get(obj, min, max), 0);
        EXPECT_EQ(Vec(max, max + 3), Vec(max2, max2 + 3));

        // Records, box, and the copy's array: knots padded by the degree
        // each side, then (nu + mu)(nv + mv) or n + m points of 4 doubles.
        const int doubles = surface ? (4 + 6) + (3 + 6) + 4 * 7 * 6 : (4 + 8) + 4 * 8;
        const int records = surface ? sizeof(zq_compact_surface) + sizeof(vxZQ::zqCompactSurface)
                                    : sizeof(zq_compact_spline) + sizeof(vxZQ::zqCompactSpline);
        // The box counts towards the size, and it exists at this point because of the zq_box_get
        // calls above.
        EXPECT_EQ(zq_size(obj), records + zq_box_size(zq_box(obj), 3) + 8 * doubles);
        zq_delete(&dup);
        zq_delete(&obj);
    }
    zq_delete_var(&srf);
    zq_db_bs(&bs);
}

TEST_F(CompactObject, ClosestPointAndPointOnGoThroughTheKernelObject)
{
    std::mt19937 rng(808);
    zq_surface* srf = o_compact_random_srf(rng, {3, 3, 3, 3, 1, false, false});
    zq_spline* bs = random_bs(rng, 3, 4, 4, 0, false);
    for (zq_ob* full : {(zq_ob*)srf, (zq_ob*)bs}) {
        zq_ob* obj = full->id == ZQ_SURFACE_ID ? compact_of(srf) : compact_of(bs);
        // The target is a point computed on the kernel object itself, so it lies on the shape and
        // both searches should end at the same parameters. A curve uses only the first one.
        double at[2] = {1.3, 1.7}, P[3];
        double* row[1] = {P};
        const int got =
            full->id == ZQ_SURFACE_ID ? zq_eval2_n(at[0], at[1], full, 1, 0, row) : zq_eval1_n(at[0], full, 1, 0, row);
        ASSERT_GE(got, 0);
        double ours[2] = {}, kernel[2] = {};
        EXPECT_EQ(zq_close_point(obj, P, ours), zq_close_point(full, P, kernel));
        EXPECT_NEAR(ours[0], kernel[0], 1e-12);
        if (full->id == ZQ_SURFACE_ID) {
            EXPECT_NEAR(ours[1], kernel[1], 1e-12);
        }
        // Only the return values are compared here. The call may overwrite ours, whose
        // closest-point result has been checked by then.
        EXPECT_EQ(zq_point_on(obj, P, 1e-6, ours), zq_point_on(full, P, 1e-6, kernel));
        zq_delete(&obj);
    }
    zq_delete_var(&srf);
    zq_db_bs(&bs);
}

TEST_F(CompactObject, EmptyObjectsAnswerNeutrally)
{
    for (int id : {ZQ_COMPACT_SURFACE_ID, ZQ_COMPACT_SPLINE_ID}) {
        zq_ob* obj = zq_create(id);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(zq_copy(obj), nullptr);
        EXPECT_EQ(zq_dim(obj), 0);
        EXPECT_EQ(zq_box(obj), nullptr);
        // The null outputs are part of the check: with no box to report, the call has to fail
        // before it writes anything.
        EXPECT_EQ(zq_box_get(obj, nullptr, nullptr), -1);
        double d[4] = {9, 9, 9, 9}, P[3] = {1, 2, 3}, params[2];
        EXPECT_EQ(zq_domain(obj, d), 0);
        EXPECT_EQ(d[0], 0);
        EXPECT_EQ(d[1], 0);
        EXPECT_EQ(zq_close_point(obj, P, params), 0);
        EXPECT_EQ(zq_display(obj), 0);
        // The same size is expected for both classes, which holds as long as the two wrapper
        // structs are equally large.
        EXPECT_EQ(zq_size(obj), (int)sizeof(zq_compact_surface));
        // The body is the flag alone.
        EXPECT_EQ(zq_test_write(obj), std::string(zq_name(id)) + std::string(5, '\0'));
        zq_delete(&obj);
        EXPECT_EQ(obj, nullptr);
    }
}

// The bytes of a compact object's body: the flag, then this nested stream.
std::string compact_stream(const char* name, int flag, const std::string& nested)
{
    // The name ends with a zero byte, and the flag follows as 4 bytes, highest first: 1 becomes 00
    // 00 00 01 and -1 becomes ff ff ff ff.
    std::string bytes = std::string(name) + '\0';
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((flag >> shift) & 0xff);
    return bytes + nested;
}

TEST_F(CompactObject, WrittenObjectsReadBackAsTheSameCopy)
{
    std::mt19937 rng(12);
    zq_surface* srf = o_compact_random_srf(rng, {3, 2, 4, 3, 1, true, false});
    zq_spline* bs = random_bs(rng, 3, 4, 5, 1, false);
    for (zq_ob* obj : {compact_of(srf), compact_of(bs)}) {
        SCOPED_TRACE(zq_name(obj->id));
        const std::string bytes = zq_test_write(obj);
        ASSERT_FALSE(bytes.empty());
        zq_ob* back = zq_test_read(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(zq_check(back), 0);
        // Writing the object that was read must give the same bytes again, so a round trip may not
        // change a knot, a point or a flag on the way.
        EXPECT_EQ(zq_test_write(back), bytes);
        // Knots and points equal those of the kernel object written.
        zq_ob *a, *b;
        if (obj->id == ZQ_COMPACT_SURFACE_ID) {
            // toZQ hands over a new kernel object that the caller has to delete, which is done for
            // both below.
            a = (zq_ob*)((zq_compact_surface*)obj)->copy->toZQ();
            b = (zq_ob*)((zq_compact_surface*)back)->copy->toZQ();
        } else {
            a = (zq_ob*)((zq_compact_spline*)obj)->copy->toZQ();
            b = (zq_ob*)((zq_compact_spline*)back)->copy->toZQ();
        }
        EXPECT_EQ(zq_compare(a, b), 0);
        zq_delete(&a);
        zq_delete(&b);
        zq_delete(&back);
        zq_delete(&obj);
    }
    // A flag of 0 is a complete stream with nothing nested: the read succeeds and gives an object
    // without a copy.
    zq_ob* empty = zq_test_read(compact_stream("ZQ_COMPACT_SPLINE", 0, ""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(zq_dim(empty), 0);
    zq_delete(&empty);
    zq_delete_var(&srf);
    zq_db_bs(&bs);
}

// The nested object must be a readable one of the wrapped class; anything
// else fails the read without leaking what was read.
TEST_F(CompactObject, BadStreamsFailTheRead)
{
    std::mt19937 rng(3);
    zq_spline* bs = random_bs(rng, 3, 3, 3, 0, false);
    zq_surface* srf = o_compact_random_srf(rng, {3, 3, 3, 3, 0, false, false});
    // Rational, periodic in u and with a pole: read as a spline record its
    // fields give a plausible shape and a node pointer of 1.
    zq_surface* pole = o_compact_random_srf(rng, {2, 3, 5, 3, 1, true, true});
    zq_ob* point = (zq_ob*)zq_bld_pt(3, NULL);
    const std::string spline_bytes = zq_test_write((zq_ob*)bs), surface_bytes = zq_test_write((zq_ob*)srf);
    const std::string point_bytes = zq_test_write(point), pole_bytes = zq_test_write((zq_ob*)pole);
    // Each nested stream is first read alone. This shows that the failures below come from the way
    // it is wrapped and not from bytes that are unreadable anyway.
    for (const std::string& nested : {spline_bytes, surface_bytes, point_bytes, pole_bytes}) {
        zq_ob* obj = zq_test_read(nested);
        ASSERT_NE(obj, nullptr);
        zq_delete(&obj);
    }
    // The first case ends inside the flag: name and zero byte take 19 bytes, so 20 leave one flag
    // byte of four. The others have a flag other than 0 or 1, a nested object that is missing or
    // cut in half, or one of the wrong class.
    const std::string cases[] = {
        compact_stream("ZQ_COMPACT_SURFACE", 0, "").substr(0, 20),
        compact_stream("ZQ_COMPACT_SURFACE", 2, surface_bytes),
        compact_stream("ZQ_COMPACT_SURFACE", 1, ""),
        compact_stream("ZQ_COMPACT_SURFACE", 1, point_bytes),
        compact_stream("ZQ_COMPACT_SURFACE", 1, spline_bytes),
        compact_stream("ZQ_COMPACT_SURFACE", 1, surface_bytes.substr(0, surface_bytes.size() / 2)),
        compact_stream("ZQ_COMPACT_SPLINE", 1, surface_bytes),
        compact_stream("ZQ_COMPACT_SPLINE", 1, pole_bytes),
        compact_stream("ZQ_COMPACT_SPLINE", 1, point_bytes),
        compact_stream("ZQ_COMPACT_SPLINE", -1, spline_bytes),
    };
    for (const std::string& bytes : cases) {
        zq_ob* obj = zq_test_read(bytes);
        EXPECT_EQ(obj, nullptr) << &bytes - cases;
        zq_delete(&obj);
    }
    // The counterpart to the last case: the same nested spline is accepted once the flag is 1, so
    // there it was the flag alone that failed the read.
    zq_ob* good = zq_test_read(compact_stream("ZQ_COMPACT_SPLINE", 1, spline_bytes));
    EXPECT_NE(good, nullptr);
    zq_delete(&good);
    zq_delete(&point);
    zq_delete_var(&pole);
    zq_delete_var(&srf);
    zq_db_bs(&bs);
}

// GoogleTest skips names that begin with DISABLED_ unless it is told to run them, so the seeds are
// written only on request. Both are valid rational objects, and the fixed generator seed makes
// repeated runs start from the same numbers.
TEST_F(CompactObject, DISABLED_WriteTheFuzzSeeds)
{
    std::mt19937 rng(1);
    zq_surface* srf = o_compact_random_srf(rng, {3, 2, 3, 2, 1, false, false});
    zq_spline* bs = random_bs(rng, 3, 3, 3, 1, false);
    zq_ob* csrf = compact_of(srf);
    zq_ob* cbs = compact_of(bs);
    zq_test_write_seed("seed-compact-surface", csrf);
    zq_test_write_seed("seed-compact-spline", cbs);
    zq_delete(&csrf);
    zq_delete(&cbs);
    zq_delete_var(&srf);
    zq_db_bs(&bs);
}

}  // namespace
