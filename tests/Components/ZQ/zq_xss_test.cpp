/*
 * Tests two results of intersecting surfaces: a working header with rings of curve segments, point
 * segments and reference points, and a finished 3-D header with curve lists and a points object.
 * Both only refer to their surfaces and own the rest. Helpers build headers whose values follow
 * from each record's index, so an expected code, size or text can be worked out. Tests that damage
 * a ring repair it before deleting the header, because deletion has to walk the ring.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_o_crv_list.h"
#include "Components/ZQ/src/zq_o_point.h"
#include "Components/ZQ/src/zq_xss.h"

#include <vector>

namespace {

using ZqXss = ZqTest;

// The line runs from (x, 0, 0) to (x, 1, 0), so curves built with different x compare as
// different.
zq_curve* xss_line_curve(double x, int dim)
{
    const double P[3] = {x, 0, 0}, Q[3] = {x, 1, 0};
    zq_curve* crv = zq_bld_crv(dim);
    crv->bs0 = zq_bs_line_2pt(P, Q, dim);
    // The single span is linked to itself as a ring of one. The count is set after that, since it
    // is derived from the spans, and later tests call the same function to repair a spoiled nbs.
    crv->bs0->next = crv->bs0->prev = crv->bs0;
    zq_set_nbs(crv);
    return crv;
}

// Taking a void pointer lets any record pass without a cast at the call, but the compiler then no
// longer checks what is passed.
zq_ob* as_ob(void* p)
{
    return (zq_ob*)p;
}

int xss_check_debug(zq_ob* obj)
{
    // The debug check is called straight from the class record found by the object's id.
    return zq_get_class_record(obj->id)->check_debug(obj, 0);
}

// Two points stand in for the surfaces: the header only checks and
// compares them.
struct Surfaces {
    zq_point* A = zq_bld_pt(3, NULL);
    zq_point* B = zq_bld_pt(3, NULL);
    // The points are freed here because no header frees its surfaces. A copy of this struct would
    // free them twice, so it is passed by reference.
    ~Surfaces()
    {
        zq_delete_var(&A);
        zq_delete_var(&B);
    }
};

// A header over the surfaces with csegs curve segments, psegs point
// segments of two entries each and refpts reference points.
zq_xss_header* xss_with(const Surfaces& s, int csegs, int psegs, int refpts)
{
    zq_xss_header* h = (zq_xss_header*)zq_create(ZQ_XSS_HEADER_ID);
    h->srfA = as_ob(s.A);
    h->srfB = as_ob(s.B);
    for (int i = 0; i < csegs; ++i) {
        // Segment i joins vertex i to i + 1. Its curves lie at x = i, except the one for surface B
        // at -i, so segment 1 has curves at 1, 1 and -1.
        zq_xss_cseg* c = zq_xss_add_cseg(h);
        c->V_id0 = i;
        c->V_id1 = i + 1;
        c->crv = xss_line_curve(i, 3);
        c->pcrvA = xss_line_curve(i, 2);
        c->pcrvB = xss_line_curve(-i, 2);
    }
    for (int i = 0; i < psegs; ++i) {
        zq_xss_pseg* p = zq_xss_add_pseg(h);
        zq_xss_add_pent(p);
        // The second entry is moved to x = 1, so the two entries of a segment differ.
        zq_xss_add_pent(p)->P[0] = 1;
    }
    for (int i = 0; i < refpts; ++i) {
        zq_xss_refpt* r = zq_xss_add_refpt(h);
        r->V_id = i;
        // The two points of a pair are always 2 apart, which agrees with dist, and their midpoint
        // has x = i + 1.
        r->Va[0] = i;
        r->Vb[0] = i + 2;
        r->dist = 2;
    }
    return h;
}

TEST_F(ZqXss, NewHeaders)
{
    zq_ob* h = zq_create(ZQ_XSS_HEADER_ID);
    EXPECT_EQ(zq_check(h), 2);  // no srfA
    EXPECT_EQ(zq_copy(h), nullptr);
    EXPECT_EQ(zq_test_write(h), "");
    // The explicit length keeps the zero bytes in the string: 13 letters and 5 more bytes make 18.
    // A plain C string would end at the first zero.
    EXPECT_EQ(zq_test_read(std::string("ZQ_XSS_HEADER\0\0\0\0\1", 18)), nullptr);
    EXPECT_EQ(zq_count(h), 0);
    EXPECT_EQ(zq_index(h, 0), nullptr);
    EXPECT_EQ(zq_size(h), (int)sizeof(zq_xss_header));
    {
        PrintCapture out;
        EXPECT_EQ(zq_print(h, 1), 0);
        EXPECT_NE(out.text().find("->eps             0\n"), std::string::npos) << out.text();
        EXPECT_NE(out.text().find("Number of refpts: 0\n"), std::string::npos);
        EXPECT_EQ(out.text().find("Surface B"), std::string::npos);
    }
    zq_delete(&h);
    EXPECT_EQ(h, nullptr);

    zq_ob* h3 = zq_create(ZQ_XSS_3D_HEADER_ID);
    // Unlike the working header, the finished one passes its check without any surfaces.
    EXPECT_EQ(zq_check(h3), 0);
    EXPECT_EQ(zq_count(h3), 0);
    EXPECT_EQ(zq_index(h3, 0), nullptr);
    EXPECT_EQ(zq_test_write(h3), "");
    EXPECT_EQ(zq_test_read(std::string("ZQ_XSS_3D_HEADER\0", 17)), nullptr);
    EXPECT_EQ(zq_size(h3), (int)sizeof(zq_xss_3d_header));
    zq_delete(&h3);
}

TEST_F(ZqXss, CheckWalksEveryRing)
{
    Surfaces s;
    zq_xss_header* h = xss_with(s, 2, 2, 2);
    EXPECT_EQ(zq_check(as_ob(h)), 0);
    // Each case has an undo, since one header serves them all. With two records in a ring, prev
    // and next of the head are the same record, and the undo steps rely on that.
    struct Case {
        void (*change)(zq_xss_header*);
        void (*undo)(zq_xss_header*);
        int code;
    } cases[] = {
        {[](zq_xss_header* h) { h->eps = -1; }, [](zq_xss_header* h) { h->eps = 0; }, 4},
        {[](zq_xss_header* h) { h->ftol = -1; }, [](zq_xss_header* h) { h->ftol = 0; }, 5},
        {[](zq_xss_header* h) { h->cseg0->next->prev = NULL; },
         [](zq_xss_header* h) { h->cseg0->next->prev = h->cseg0; }, 6},
        {[](zq_xss_header* h) { h->cseg0->pcrvB->nbs = 5; }, [](zq_xss_header* h) { zq_set_nbs(h->cseg0->pcrvB); }, 9},
        {[](zq_xss_header* h) { h->pseg0->prev = NULL; }, [](zq_xss_header* h) { h->pseg0->prev = h->pseg0->next; },
         10},
        {[](zq_xss_header* h) { h->refpt0->next->next = h->refpt0->next; },
         [](zq_xss_header* h) { h->refpt0->next->next = h->refpt0; }, 11},
    };
    for (const Case& c : cases) {
        c.change(h);
        EXPECT_EQ(zq_check(as_ob(h)), c.code) << c.code;
        c.undo(h);
        EXPECT_EQ(zq_check(as_ob(h)), 0) << c.code;
    }
    // A bad curve of either kind: a 3-D curve that fails its own check.
    h->cseg0->crv->nbs = 7;
    // The codes tell the three curves of a segment apart: 7 for the 3-D curve, 8 and 9 for those
    // in the parameter planes of A and B.
    EXPECT_EQ(zq_check(as_ob(h)), 7);
    zq_set_nbs(h->cseg0->crv);
    // The pointer is kept aside and put back, so the header still owns the curve and frees it at
    // the end. A missing curve gives the same kind of failure as a bad one.
    zq_curve* gone = h->cseg0->pcrvA;
    h->cseg0->pcrvA = NULL;
    EXPECT_EQ(zq_check(as_ob(h)), 8);
    h->cseg0->pcrvA = gone;

    // check_debug goes on after a failure and names every broken link.
    h->eps = -1;
    h->refpt0->next->prev = NULL;
    testing::internal::CaptureStdout();
    // The plain check would stop at 4 for the negative eps. Here both failures are printed, and
    // the return value is 100 however many there are.
    EXPECT_EQ(xss_check_debug(as_ob(h)), 100);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("4: ->eps < 0.0"), std::string::npos) << out;
    EXPECT_NE(out.find("11: refpt loop is corrupt"), std::string::npos);
    h->eps = 0;
    h->refpt0->next->prev = h->refpt0;
    EXPECT_EQ(xss_check_debug(as_ob(h)), 0);
    zq_delete_var(&h);
}

TEST_F(ZqXss, CheckEndsOnRingsThatLoopBesideTheHead)
{
    Surfaces s;
    zq_xss_header* h = xss_with(s, 0, 0, 4);
    zq_xss_refpt* second = h->refpt0->next;
    zq_xss_refpt* last = h->refpt0->prev;
    // The links now run 0, 1, 2, 3, 1 and so on. Record 1 still has record 0 as its prev, so the
    // break can be seen on the step from 3 to 1. A loop that only waits for the head would never
    // end.
    last->next = second;  // the walk from the head never comes back to it
    EXPECT_EQ(zq_check(as_ob(h)), 11);
    testing::internal::CaptureStdout();
    EXPECT_EQ(xss_check_debug(as_ob(h)), 100);
    testing::internal::GetCapturedStdout();
    // The ring is closed again first, as deleting the header walks the same links.
    last->next = h->refpt0;
    zq_delete_var(&h);
}

TEST_F(ZqXss, CompareWalksTheRingsPairwise)
{
    Surfaces s;
    // Both headers use the same surfaces and equal values, so a difference can only come from what
    // a test changes.
    zq_xss_header *a = xss_with(s, 2, 2, 3), *b = xss_with(s, 2, 2, 3);
    EXPECT_EQ(zq_compare(as_ob(a), as_ob(b)), 0);
    b->refpt0->Va[1] += 1e-3;
    EXPECT_EQ(zq_compare(as_ob(a), as_ob(b)), 520);
    b->refpt0->Va[1] = 0;

    // Differing ring lengths have codes 5 to 7, and fields inside the records start at 8. Swapping
    // a curve between the two segments makes both differ while each curve keeps exactly one owner.
    struct Case {
        void (*change)(zq_xss_header*);
        int code;
    } cases[] = {
        {[](zq_xss_header* h) { h->eps = 0.5; }, 3},
        {[](zq_xss_header* h) { h->ftol = 0.5; }, 4},
        {[](zq_xss_header* h) { zq_db_crv(&h->cseg0->prev->crv); }, 10},
        {[](zq_xss_header* h) { h->cseg0->prev->V_id0 = 9; }, 8},
        {[](zq_xss_header* h) { h->cseg0->prev->V_id1 = 9; }, 9},
        {[](zq_xss_header* h) { std::swap(h->cseg0->pcrvA, h->cseg0->prev->pcrvA); }, 11},
        {[](zq_xss_header* h) { std::swap(h->cseg0->pcrvB, h->cseg0->prev->pcrvB); }, 12},
        {[](zq_xss_header* h) { h->cseg0->tan0 = 1; }, 13},
        {[](zq_xss_header* h) { h->cseg0->rhsB = 1; }, 18},
        {[](zq_xss_header* h) { zq_xss_add_cseg(h); }, 5},
        {[](zq_xss_header* h) { zq_xss_add_pseg(h); }, 6},
        {[](zq_xss_header* h) { zq_xss_add_refpt(h); }, 7},
        {[](zq_xss_header* h) { h->refpt0->prev->V_id = 9; }, 19},
        {[](zq_xss_header* h) { h->refpt0->prev->Vb[2] = 1; }, 21},
        {[](zq_xss_header* h) { h->refpt0->prev->pVa[1] = 1; }, 22},
        {[](zq_xss_header* h) { h->refpt0->prev->pVb[0] = 1; }, 23},
        {[](zq_xss_header* h) { h->refpt0->prev->dist = 1; }, 24},
        {[](zq_xss_header* h) { h->refpt0->prev->ptype = 1; }, 25},
    };
    for (const Case& c : cases) {
        // The changes are not undone, so each case gets a new header and a stays as the reference.
        zq_xss_header* other = xss_with(s, 2, 2, 3);
        c.change(other);
        EXPECT_EQ(zq_compare(as_ob(a), as_ob(other)), 500 + c.code) << c.code;
        zq_delete_var(&other);
    }
    // The point segments are only counted.
    zq_xss_header *two = xss_with(s, 0, 2, 0), *three = xss_with(s, 0, 3, 0);
    // The code is 506 whichever side has more point segments, and also when one side has none.
    EXPECT_EQ(zq_compare(as_ob(two), as_ob(three)), 506);
    zq_xss_header* none = xss_with(s, 0, 0, 0);
    EXPECT_EQ(zq_compare(as_ob(none), as_ob(two)), 506);
    // Deleting a header whose point segments hold different numbers of entries is covered here
    // too.
    zq_xss_add_pent(three->pseg0);
    zq_delete_var(&three);
    three = xss_with(s, 0, 2, 0);
    zq_xss_add_pent(three->pseg0);
    // Both headers have two point segments, but one of those in the second holds three entries.
    // The result is still 0, so the entries are not compared.
    EXPECT_EQ(zq_compare(as_ob(two), as_ob(three)), 0);
    for (zq_xss_header* h : {a, b, two, three, none})
        zq_delete_var(&h);
}

TEST_F(ZqXss, IndexCountSizeAndPrint)
{
    Surfaces s;
    zq_xss_header* h = xss_with(s, 3, 1, 2);
    EXPECT_EQ(zq_count(as_ob(h)), 3);
    EXPECT_EQ(zq_index(as_ob(h), 0), as_ob(h->cseg0->crv));
    // The index wraps round the ring in both directions: with three segments, -1 is the last one
    // and 4 is the same as 1.
    EXPECT_EQ(zq_index(as_ob(h), -1), as_ob(h->cseg0->prev->crv));
    EXPECT_EQ(zq_index(as_ob(h), 4), as_ob(h->cseg0->next->crv));
    int curves = 0;
    // The walk starts at the head, so the test for zero lets the first pass through. The sum is
    // positive from then on, and reaching the head again ends the loop.
    for (zq_xss_cseg* c = h->cseg0; curves == 0 || c != h->cseg0; c = c->next)
        curves += zq_size(as_ob(c->crv)) + zq_size(as_ob(c->pcrvA)) + zq_size(as_ob(c->pcrvB));
    // The surfaces are left out of the size because the header does not own them.
    EXPECT_EQ(zq_size(as_ob(h)), (int)(sizeof(zq_xss_header) + 3 * sizeof(zq_xss_cseg) + sizeof(zq_xss_pseg) +
                                       2 * sizeof(zq_xss_pent) + 2 * sizeof(zq_xss_refpt)) +
                                     curves);
    {
        PrintCapture out;
        EXPECT_EQ(zq_print(as_ob(h), 2), 0);
        const std::string& t = out.text();
        EXPECT_NE(t.find("Number of csegs:  3\n"), std::string::npos) << t;
        EXPECT_NE(t.find("\nSurface B\n"), std::string::npos);
        EXPECT_NE(t.find("\nCurve segment 2:\n3D curve:\n"), std::string::npos);
        EXPECT_NE(t.find("srfB parameter space curve:\n"), std::string::npos);
        // Reference point 1 has Va at x = 1 and Vb at 1 + 2 = 3.
        EXPECT_NE(t.find("\nReferenct Point 1:\n  Va = ( 1  0  0 )\n  Vb = ( 3  0  0 )\n"), std::string::npos);
        EXPECT_NE(t.find("  |Va - Vb| = 2   ptype = 0\n"), std::string::npos);
    }
    // At level 2 a missing surface makes printing fail, whereas level 1 prints a header without
    // surfaces. Dropping the pointer leaks nothing, as the point is freed with the struct that
    // holds it.
    h->srfA = NULL;
    {
        PrintCapture out;
        EXPECT_EQ(zq_print(as_ob(h), 2), -1);
    }
    zq_delete_var(&h);
}

TEST_F(ZqXss, DisplayDrawsReferenceMidpointsAndCurves)
{
    // The vector is static because a lambda that captures nothing is needed for a plain function
    // pointer, and such a lambda cannot use an ordinary local. It keeps its contents between runs
    // and so is cleared first.
    static std::vector<double> drawn;
    drawn.clear();
    // The drawing hook is global, so the old one is kept and put back for whatever runs next.
    int (*old)(const double*) = draw_pt;
    draw_pt = [](const double* xyzw) {
        drawn.push_back(xyzw[0]);
        return 0;
    };
    Surfaces s;
    zq_xss_header* h = xss_with(s, 0, 0, 2);
    EXPECT_EQ(zq_display(as_ob(h)), 0);
    // One point is drawn for each pair, halfway between Va and Vb: (0 + 2) / 2 = 1 and (1 + 3) / 2
    // = 2.
    EXPECT_EQ(drawn, (std::vector<double>{1, 2}));
    // A failing hook must make the display call fail as well.
    draw_pt = [](const double*) { return -1; };
    EXPECT_EQ(zq_display(as_ob(h)), -1);
    draw_pt = old;
    zq_delete_var(&h);
}

// Curves are appended in order at x, x + 1 and so on, and the list takes them over. With n = 3 and
// x = 0 they lie at 0, 1 and 2.
zq_crvs_list* crvs_of(int n, double x)
{
    zq_crvs_list* l = (zq_crvs_list*)zq_create(ZQ_CRVS_LIST_ID);
    for (int i = 0; i < n; ++i)
        zq_crvl_app_crv(l, xss_line_curve(x + i, 3));
    return l;
}

TEST_F(ZqXss, FinishedHeaderCopiesWhatItOwns)
{
    Surfaces s;
    zq_xss_3d_header* h = (zq_xss_3d_header*)zq_create(ZQ_XSS_3D_HEADER_ID);
    h->srfA = as_ob(s.A);
    h->srfB = as_ob(s.B);
    h->ftol = 0.01;
    h->x_crvs = crvs_of(3, 0);
    h->x_pts = as_ob(zq_bld_pt(3, NULL));
    h->x_crvs_ov = crvs_of(1, 5);
    EXPECT_EQ(zq_check(as_ob(h)), 0);
    // Only the curves in x_crvs are counted, not the one in x_crvs_ov or the points.
    EXPECT_EQ(zq_count(as_ob(h)), 3);
    EXPECT_EQ(zq_index(as_ob(h), 2), as_ob(h->x_crvs->crvs0->next->next->curve));
    // Indexing does not wrap here, so -1 finds nothing, unlike in the working header.
    EXPECT_EQ(zq_index(as_ob(h), -1), nullptr);
    int curves = 0;
    // This list ends in a null pointer instead of closing into a ring, so a plain loop is enough.
    // Each entry adds its own record to the size of its curve.
    for (zq_crvs* e = h->x_crvs->crvs0; e; e = e->next)
        curves += (int)sizeof(zq_crvs) + zq_size(as_ob(e->curve));
    curves += (int)sizeof(zq_crvs) + zq_size(as_ob(h->x_crvs_ov->crvs0->curve));
    EXPECT_EQ(zq_size(as_ob(h)),
              (int)(sizeof(zq_xss_3d_header) + 2 * sizeof(zq_crvs_list)) + curves + zq_size(h->x_pts));

    zq_xss_3d_header* copy = (zq_xss_3d_header*)zq_copy(as_ob(h));
    ASSERT_NE(copy, nullptr);
    // The copy has lists of its own but points at the same surfaces, which follows from who owns
    // what.
    EXPECT_NE(copy->x_crvs, h->x_crvs);
    EXPECT_EQ(copy->srfA, h->srfA);
    EXPECT_EQ(zq_compare(as_ob(h), as_ob(copy)), 0);
    copy->ftol = 0.02;
    EXPECT_EQ(zq_compare(as_ob(h), as_ob(copy)), 506);
    copy->ftol = -1;
    EXPECT_EQ(zq_check(as_ob(copy)), 7);
    // The tolerance is set back so that the next comparison can fail only on the curves.
    copy->ftol = h->ftol;
    zq_crvs_list* other = crvs_of(2, 0);
    // The two-curve list is only lent to the copy. Swapping it back afterwards lets each list be
    // freed exactly once.
    std::swap(copy->x_crvs, other);
    EXPECT_EQ(zq_compare(as_ob(h), as_ob(copy)), 503);
    std::swap(copy->x_crvs, other);
    zq_delete_var(&other);
    // The curve belongs to the copy alone, so the original stays valid. The count is repaired
    // before the copy is deleted.
    copy->x_crvs_ov->crvs0->curve->nbs = 4;
    EXPECT_EQ(zq_check(as_ob(copy)), 6);
    zq_set_nbs(copy->x_crvs_ov->crvs0->curve);

    {
        PrintCapture out;
        EXPECT_EQ(zq_print(as_ob(h), 2), 0);
        const std::string& t = out.text();
        EXPECT_NE(t.find("->x_crvs            "), std::string::npos) << t;
        EXPECT_NE(t.find("  ( 3 curves )\n"), std::string::npos);
        EXPECT_NE(t.find("  ( 1 curves )\n"), std::string::npos);
        // Members at level 0: their class lines only.
        EXPECT_NE(t.find("CLASS: ZQ_CRVS_LIST\n"), std::string::npos);
        EXPECT_NE(t.find("CLASS: ZQ_POINT\n"), std::string::npos);
        EXPECT_EQ(t.find("CLASS: ZQ_CURVE"), std::string::npos);
    }
    // Each header frees its own lists and points. The shared surfaces go last, when s leaves its
    // scope.
    zq_delete_var(&copy);
    zq_delete_var(&h);
}

}  // namespace
