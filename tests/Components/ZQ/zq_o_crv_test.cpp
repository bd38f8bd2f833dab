/*
 * Tests curves made of splines linked in a ring, and lists of such curves, for their form, domain,
 * evaluation, checks, transforms and streams. The helpers make straight splines over chosen
 * parameter ranges and link them unchanged, so a test can also build a ring with a gap in
 * parameter or position. The ring is closed even for an open curve, which makes the last spline
 * the first one's prev. Evaluation leaves the spline it used in the curve's bs field, and the
 * tests read that field to see which side of a junction was taken. Damaged fields are restored
 * before the curve is freed.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_join.h"
#include "Components/ZQ/src/zq_bs_reparam.h"
#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_o_crv_list.h"
#include "Components/ZQ/src/zq_sub_str.h"

#include <cmath>
#include <vector>

namespace {

using ZqCurve = ZqTest;

// The dimension is taken from P alone, so Q needs at least as many values. The straight spline is
// then set to run over [a, b].
zq_spline* line(std::vector<double> P, std::vector<double> Q, double a, double b)
{
    zq_spline* s = zq_bs_line_2pt(P.data(), Q.data(), (int)P.size());
    return zq_bs_chv_ln(s, a, b);
}

// Links the splines into the curve's ring as they are, without moving knots.
zq_curve* curve_of(std::vector<zq_spline*> splines)
{
    // At least one spline is needed, since the first gives the dimension. The splines belong to
    // the curve from here on and are not freed separately.
    zq_curve* crv = zq_bld_crv(splines[0]->dim);
    int n = (int)splines.size();
    for (int i = 0; i < n; ++i) {
        // The remainders close the ring at both ends, and adding n - 1 keeps the prev index from
        // going negative. A single spline becomes its own neighbour on both sides.
        splines[i]->next = splines[(i + 1) % n];
        splines[i]->prev = splines[(i + n - 1) % n];
    }
    crv->bs0 = splines[0];
    // The count is set only after the links are complete.
    zq_set_nbs(crv);
    return crv;
}

// An open L: (0,0,0) - (1,0,0) on [0, 1], then up to (1,1,0) on [1, 2].
zq_curve* ell()
{
    return curve_of({line({0, 0, 0}, {1, 0, 0}, 0, 1), line({1, 0, 0}, {1, 1, 0}, 1, 2)});
}

// Holds the point, the first derivative and the evaluator's answer: 1 at a junction, 0 elsewhere
// on the curve, -1 when the curve cannot be evaluated.
struct Eval {
    double P[3], D[3];
    int answer;
};

// At a junction, side 1 takes the spline that starts at t and side -1 the one that ends there. The
// arrays hold three values, so the curve may have at most three coordinates.
Eval eval(zq_curve* crv, double t, int side)
{
    Eval e{};
    double* out[2] = {e.P, e.D};
    e.answer = zq_eval1_n(t, (zq_ob*)crv, side, 1, out);
    return e;
}

TEST_F(ZqCurve, BuiltCurveChecksAndHasItsForm)
{
    zq_curve* crv = ell();
    EXPECT_EQ(zq_get_form_crv(crv), 0);
    EXPECT_EQ(zq_check((zq_ob*)crv), 0);
    double D[2];
    ASSERT_EQ(zq_domain((zq_ob*)crv, D), 0);
    EXPECT_EQ(D[0], 0.0);
    EXPECT_EQ(D[1], 2.0);
    EXPECT_EQ(zq_index((zq_ob*)crv, -1), (zq_ob*)crv->bs0->prev);
    EXPECT_EQ(zq_index((zq_ob*)crv, 1), (zq_ob*)crv->bs0->prev);
    EXPECT_EQ(zq_count((zq_ob*)crv), 2);
    zq_db_crv(&crv);
    EXPECT_EQ(crv, nullptr);

    // Closing the L into a triangle makes it closed.
    crv = curve_of(
        {line({0, 0, 0}, {1, 0, 0}, 0, 1), line({1, 0, 0}, {1, 1, 0}, 1, 2), line({1, 1, 0}, {0, 0, 0}, 2, 3)});
    EXPECT_EQ(zq_get_form_crv(crv), 1);
    EXPECT_EQ(zq_check((zq_ob*)crv), 0);
    // At the curve's end from above the closed curve goes on with its start.
    Eval e = eval(crv, 3.0, 1);
    // The wrapped evaluation uses the first side, which runs along x, so the y derivative is 0.
    // The last side, from (1,1,0) back to the origin, would give -1.
    EXPECT_EQ(e.answer, 1);
    EXPECT_EQ(crv->bs, crv->bs0);
    EXPECT_NEAR(e.D[1], 0.0, 1e-15);
    zq_db_crv(&crv);
}

TEST_F(ZqCurve, JunctionEvaluationTakesTheSide)
{
    zq_curve* crv = ell();
    Eval up = eval(crv, 1.0, 1);
    // From above, the derivative is that of the second leg, (0,1,0). From below it is that of the
    // first, (1,0,0), while the point is the same.
    EXPECT_EQ(up.answer, 1);
    EXPECT_EQ(crv->bs, crv->bs0->next);
    EXPECT_NEAR(up.D[0], 0.0, 1e-15);
    EXPECT_NEAR(up.D[1], 1.0, 1e-15);
    Eval down = eval(crv, 1.0, -1);
    EXPECT_EQ(down.answer, 1);
    EXPECT_EQ(crv->bs, crv->bs0);
    EXPECT_NEAR(down.D[0], 1.0, 1e-15);
    EXPECT_NEAR(down.P[0], 1.0, 1e-15);
    EXPECT_EQ(eval(crv, 0.0, 1).answer, 0);
    EXPECT_EQ(eval(crv, 2.0, -1).answer, 0);  // an open curve's end is no junction
    Eval mid = eval(crv, 1.5, 1);
    EXPECT_EQ(mid.answer, 0);
    EXPECT_NEAR(mid.P[1], 0.5, 1e-15);
    zq_db_crv(&crv);
}

TEST_F(ZqCurve, GapsInParameterOrPosition)
{
    zq_curve* crv = curve_of({line({0, 0, 0}, {1, 0, 0}, 0, 1), line({1, 0, 0}, {1, 1, 0}, 1.001, 2)});
    // The form is set to open by hand, leaving the jump from 1 to 1.001 between the two parameter
    // ranges as the fault the check reports.
    crv->form = 0;
    EXPECT_EQ(zq_check((zq_ob*)crv), 12);
    zq_db_crv(&crv);

    // Here the parameters meet at 1 but the ends lie 0.01 apart in y. The form is then -1, and
    // even t = 0.5, well inside the first spline, is refused.
    crv = curve_of({line({0, 0, 0}, {1, 0, 0}, 0, 1), line({1, 0.01, 0}, {1, 1, 0}, 1, 2)});
    EXPECT_EQ(zq_get_form_crv(crv), -1);
    double D[2];
    EXPECT_EQ(zq_domain((zq_ob*)crv, D), -1);
    EXPECT_EQ(eval(crv, 0.5, 1).answer, -1);
    zq_db_crv(&crv);
}

TEST_F(ZqCurve, BrokenRingsFailTheCheck)
{
    zq_curve* crv = ell();
    crv->nbs = 3;
    EXPECT_EQ(zq_check((zq_ob*)crv), 13);
    crv->nbs = 2;
    zq_spline* stranger = line({0, 0, 0}, {0, 0, 1}, 0, 1);
    // The spline is a sound one but not part of the ring, so the current-spline pointer fails the
    // check with 14.
    crv->bs = stranger;
    EXPECT_EQ(zq_check((zq_ob*)crv), 14);
    zq_db_bs(&stranger);
    // Cleared because the spline it named has just been freed.
    crv->bs = nullptr;
    crv->bs0->next->dim = 2;
    EXPECT_EQ(zq_check((zq_ob*)crv), 11);
    // A failed check leaves the current-spline pointer on the spline at fault.
    EXPECT_EQ(crv->bs, crv->bs0->next);
    crv->bs0->next->dim = 3;
    zq_db_crv(&crv);
}

TEST_F(ZqCurve, WrittenCurveReadsBackEqual)
{
    zq_curve* crv = ell();
    ASSERT_NE(zq_box((zq_ob*)crv), nullptr);
    std::string bytes = zq_test_write((zq_ob*)crv);
    ASSERT_FALSE(bytes.empty());
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_check(back), 0);
    EXPECT_EQ(zq_compare((zq_ob*)crv, back), 0);
    zq_ob* copy = zq_copy((zq_ob*)crv);
    EXPECT_EQ(zq_compare(copy, back), 0);
    zq_delete(&copy);

    // A different last spline is told apart from a different first one.
    zq_translate((zq_ob*)((zq_curve*)back)->bs0->prev, std::vector<double>{0, 0, 1}.data());
    // Only the last spline of the read curve was moved, by 1 along z.
    EXPECT_EQ(zq_compare((zq_ob*)crv, back), 506);
    zq_delete(&back);
    zq_db_crv(&crv);
}

// The body after the class name: dim, form, nbs, then the splines.
std::string curve_head(int dim, int form, int nbs)
{
    std::string s("ZQ_CURVE\0", 9);
    // Writes each value with its highest byte first. The cast to unsigned makes -1 come out as
    // four 0xff bytes.
    for (int v : {dim, form, nbs})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += (char)((unsigned)v >> shift & 0xff);
    return s;
}

TEST_F(ZqCurve, ReaderRefusesBadStreams)
{
    // A huge spline count in a short stream ends with the stream.
    EXPECT_EQ(zq_test_read(curve_head(3, 0, 0x7fffffff)), nullptr);
    // Each head has one bad value: dimension 0, form 3, no splines, or a negative count.
    for (auto head : {curve_head(0, 0, 1), curve_head(3, 3, 1), curve_head(3, 0, 0), curve_head(3, 0, -1)})
        EXPECT_EQ(zq_test_read(head), nullptr);
    // An object of another class in place of a spline.
    zq_curve* inner = ell();
    std::string nested = curve_head(3, 0, 1) + zq_test_write((zq_ob*)inner);
    EXPECT_EQ(zq_test_read(nested), nullptr);
    // A dimension its splines do not have, the largest first: it would size
    // the curve's work arrays.
    const std::string spline = zq_test_write((zq_ob*)inner->bs0);
    ASSERT_FALSE(spline.empty());
    const std::string noBox(4, '\0');
    // The same bytes with the true dimension 3 do read, so the failures in the loop below come
    // from the dimension alone.
    zq_ob* sound = zq_test_read(curve_head(3, 0, 1) + spline + noBox);
    ASSERT_NE(sound, nullptr);
    zq_delete(&sound);
    for (int dim : {1560281088, 2, 4})
        EXPECT_EQ(zq_test_read(curve_head(dim, 0, 1) + spline + noBox), nullptr) << dim;
    zq_db_crv(&inner);
}

TEST_F(ZqCurve, TransformsReachEverySpline)
{
    zq_curve* crv = ell();
    double C[3] = {0, 0, 0}, V[3] = {1, 2, 3};
    ASSERT_NE(zq_box((zq_ob*)crv), nullptr);
    EXPECT_EQ(zq_scale((zq_ob*)crv, C, 2.0), 0);
    EXPECT_EQ(zq_translate((zq_ob*)crv, V), 0);
    double lo[3], hi[3];
    ASSERT_EQ(zq_box_get((zq_ob*)crv, lo, hi), 0);
    EXPECT_NEAR(hi[1], 4.0, 1e-15);
    // The corner (1,1,0) is doubled to (2,2,0) and then shifted by (1,2,3), which gives (3,4,3).
    Eval e = eval(crv, 2.0, -1);
    EXPECT_NEAR(e.P[0], 3.0, 1e-15);
    EXPECT_NEAR(e.P[1], 4.0, 1e-15);
    EXPECT_NEAR(e.P[2], 3.0, 1e-15);
    EXPECT_EQ(zq_check((zq_ob*)crv), 0);
    zq_db_crv(&crv);
}

TEST_F(ZqCurve, SpanBreaksShareTheJunctions)
{
    zq_curve* crv = ell();
    EXPECT_EQ(zq_span_count((zq_ob*)crv), 2);
    double breaks[8];
    // Two spans need three breaks, because the junction at 1 is listed once although both splines
    // have it as an end.
    ASSERT_EQ(zq_span_vector((zq_ob*)crv, breaks), 3);
    EXPECT_EQ(breaks[0], 0.0);
    EXPECT_EQ(breaks[1], 1.0);
    EXPECT_EQ(breaks[2], 2.0);
    zq_class_record* rec = zq_get_class_record(ZQ_CURVE_ID);
    EXPECT_EQ(rec->active.c((zq_ob*)crv, 1.0), 1);
    EXPECT_EQ(rec->active.c((zq_ob*)crv, 2.0), 2);
    EXPECT_EQ(rec->active.c((zq_ob*)crv, 2.5), 0);
    zq_db_crv(&crv);
}

using ZqCurveList = ZqTest;

// Pairs a flat curve of one spline at y = 5 with the three-dimensional L, so that the members
// differ in dimension. The list takes both curves over.
zq_crvs_list* two_curves()
{
    zq_crvs_list* l = (zq_crvs_list*)zq_create(ZQ_CRVS_LIST_ID);
    zq_crvl_app_crv(l, curve_of({line({0, 5}, {1, 5}, 0, 1)}));
    zq_crvl_app_crv(l, ell());
    return l;
}

TEST_F(ZqCurveList, BoxSpansTheLargestDimension)
{
    zq_crvs_list* l = two_curves();
    EXPECT_EQ(zq_check((zq_ob*)l), 0);
    EXPECT_EQ(zq_dim((zq_ob*)l), 3);
    double lo[3], hi[3];
    ASSERT_EQ(zq_box_get((zq_ob*)l, lo, hi), 0);
    EXPECT_EQ(lo[0], 0.0);
    EXPECT_EQ(hi[1], 5.0);
    EXPECT_EQ(lo[2], 0.0);
    EXPECT_EQ(hi[2], 0.0);
    EXPECT_EQ(zq_index((zq_ob*)l, -1), (zq_ob*)l->crvs0->next->curve);
    // Indices wrap around: in a list of two, 2 is the first curve again and -1 the last.
    EXPECT_EQ(zq_index((zq_ob*)l, 2), (zq_ob*)l->crvs0->curve);
    // A null curve is refused and leaves the count as it was.
    EXPECT_EQ(zq_crvl_app_crv(l, nullptr), nullptr);
    EXPECT_EQ(l->n, 2);
    zq_delete_var(&l);
}

TEST_F(ZqCurveList, WrittenListReadsBackEqual)
{
    zq_crvs_list* l = two_curves();
    std::string bytes = zq_test_write((zq_ob*)l);
    ASSERT_FALSE(bytes.empty());
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_check(back), 0);
    EXPECT_EQ(zq_compare((zq_ob*)l, back), 0);
    ((zq_crvs_list*)back)->n = 3;
    EXPECT_EQ(zq_check(back), 5);
    ((zq_crvs_list*)back)->n = 2;
    zq_delete(&back);
    // A flag other than 0 or 1 ends the read.
    bytes[bytes.size() - 1] = 2;
    EXPECT_EQ(zq_test_read(bytes), nullptr);
    zq_delete_var(&l);
}

// A node ring hung on a spline as sub-structure 21 is freed whole, its
// nodes, then its header, whatever the ring's length.
TEST_F(ZqCurveList, ANodeRingIsFreedWithItsHeader)
{
    for (const int nodes : {0, 1, 3}) {
        SCOPED_TRACE(nodes);
        AllocCount count;
        auto* header = (zq_lbs*)zq_al_mem(sizeof(zq_lbs));
        header->nodes = nullptr;
        for (int i = 0; i < nodes; ++i) {
            auto* node = (zq_lbs_node*)zq_al_mem(sizeof(zq_lbs_node));
            // The header points at the last node, whose next is the first. A new node takes over
            // that link to the first, the old last one links to it, and the header moves on. The
            // first node of all links to itself.
            node->next = header->nodes ? header->nodes->next : node;
            if (header->nodes)
                header->nodes->next = node;
            header->nodes = node;
        }
        void* record = header;
        EXPECT_EQ(zq_db_lbs(&record), 0);
        EXPECT_EQ(record, nullptr);
        // Three nodes and the header make four frees, and an empty ring still costs one for the
        // header.
        EXPECT_EQ(AllocCount::frees(), nodes + 1);
    }
    AllocCount count;
    auto* header = (zq_lbs*)zq_al_mem(sizeof(zq_lbs));
    header->nodes = (zq_lbs_node*)zq_al_mem(sizeof(zq_lbs_node));
    header->nodes->next = header->nodes;
    zq_sub_str* structures = nullptr;
    // The header is now freed through the structure list instead of directly, so equal counts of
    // frees and allocations cover the list's own record too.
    ASSERT_EQ(zq_sub_str_add(&structures, header, 21, sizeof(zq_lbs), 2), 1);
    zq_sub_str_clr(&structures);
    EXPECT_EQ(AllocCount::frees(), AllocCount::allocs());
}

}  // namespace

// The prefix keeps this out of ordinary runs. It has to be asked for, since it writes seed files
// instead of testing anything.
TEST_F(ZqCurveList, DISABLED_WriteTheFuzzSeeds)
{
    zq_curve* crv = ell();
    zq_test_write_seed("seed-curve", (zq_ob*)crv);
    zq_delete_var(&crv);
    zq_crvs_list* l = two_curves();
    zq_test_write_seed("seed-curve-list", (zq_ob*)l);
    zq_delete_var(&l);
}
