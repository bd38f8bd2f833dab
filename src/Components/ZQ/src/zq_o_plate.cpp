// The ZQ_PLATE class and the curves of its boundaries.
#include "Components/ZQ/src/zq_o_plate.h"

#include "Components/ZQ/src/zq_bs_join.h"
#include "Components/ZQ/src/zq_bs_reparam.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// The unit normal of the frame; false (N zero) when its vectors are
// degenerate or parallel.
bool frame_normal(const zq_plate* p, double* N)
{
    double a[3], b[3];
    zq_V_AmB(p->P10, p->P00, a, 3);
    zq_V_AmB(p->P01, p->P00, b, 3);
    // The order of the axes sets the sign of N. With P00 at the origin, P10 = (2,0,0) and P01 =
    // (0,3,0) the product is (0,0,6) and N becomes (0,0,1); exchanging P10 and P01 would give
    // (0,0,-1).
    if (zq_V_AxB_ok(a, b, N) != 0 || !zq_V_norm(N, 3)) {
        zq_V_zero(N, 3);
        return false;
    }
    return true;
}

}  // namespace

int zq_plate_bnd_npts(const zq_plate_bnd* bnd)
{
    // The count is derived from the types alone, so pts may still be NULL. A missing boundary or
    // type array gives -1, which callers use as their test for an unusable boundary.
    if (!bnd || bnd->n < 1 || !bnd->type)
        return -1;
    int npts = 0;
    for (int i = 0; i < bnd->n; ++i) {
        int t = bnd->type[i];
        // An open end is accepted only as the last entry. It adds the final point, which a closed
        // boundary lacks because its last segment returns to point 0.
        if (t == ZQ_PLATE_OPEN_END && i == bnd->n - 1)
            return npts + 1;
        if (t != ZQ_PLATE_LINE && t != ZQ_PLATE_ARC)
            return -1;
        // A type's value is also the number of points its segment stores: one for a line, its
        // start, and two for an arc, its start and its centre. Line, arc, line closed gives 1 + 2
        // + 1 = 4; line, line, open end gives 1 + 1 + 1 = 3.
        npts += t;
    }
    return npts;
}

int zq_shift_plate(double distance, zq_plate* plate)
{
    double N[3];
    if (!plate || !frame_normal(plate, N))
        return -1;
    // The shift and the corners change together, so the top face, found at P00 - shift * N, stays
    // where it is. With N = (0,0,1), P00 at z = 0 and shift 0, a distance of 2 gives z = 2 and
    // shift 2, and the face is still at 2 - 2 = 0.
    plate->shift += distance;
    zq_V_peq(distance, N, plate->P00, 3);
    zq_V_peq(distance, N, plate->P10, 3);
    zq_V_peq(distance, N, plate->P01, 3);
    return 0;
}

namespace {

// Maps 2-D frame coordinates to the 3-D point on the top face.
struct frame_map {
    // O is the origin on the top face, X and Y are the frame's axes at unit length. set must have
    // returned true before map is called.
    double O[3], X[3], Y[3];

    bool set(const zq_plate* p)
    {
        double N[3];
        if (!frame_normal(p, N))
            return false;
        zq_V_AmB(p->P10, p->P00, X, 3);
        zq_V_AmB(p->P01, p->P00, Y, 3);
        // With unit axes the boundary coordinates are lengths and not fractions of the frame's
        // sides. For P00 = (1,0,0), P10 = (3,0,0), P01 = (1,5,0) and no shift, the pair (2,4) maps
        // to (3,4,0).
        zq_V_norm(X, 3);
        zq_V_norm(Y, 3);
        // P00 lies shift along N from the top face, so going back by that amount puts the origin
        // on the face.
        zq_V_ApbB(p->P00, -p->shift, N, O, 3);
        return true;
    }
    void map(const double* xy, double* P) const { zq_V_ApbBpcC(O, xy[0], X, xy[1], Y, P, 3); }
};

zq_spline* segment_line(const frame_map& f, const double* A, const double* B)
{
    double P[3], Q[3];
    f.map(A, P);
    f.map(B, Q);
    return zq_bs_line_2pt(P, Q, 3);
}

// Appends the spline on [k, k + 1]; false for a NULL spline.
bool append(zq_curve* crv, zq_spline* s, int* k)
{
    if (!s)
        return false;
    // The domain is set before the spline joins the curve, so that each piece begins at the
    // parameter where the one before it ended: [0,1], [1,2] and so on.
    zq_bs_chv_ln(s, *k, *k + 1);
    ++*k;
    zq_crv_app_bs(crv, s);
    return true;
}

bool append_arc(zq_curve* crv, const frame_map& f, const double* A, const double* C, const double* B, int* k)
{
    // The helper replaces the centre by a point on the arc in place, so it works on a local copy
    // and the plate's own points stay unchanged.
    double M2[2] = {C[0], C[1]};
    zq_2d_arc_center_to_midpoint(A, B, M2);  // the centre stays when the chord passes through it
    double P[3], M[3], Q[3];
    f.map(A, P);
    f.map(M2, M);
    f.map(B, Q);
    int err = 0;
    zq_spline* arc = zq_bs_carc_3pt(P, M, Q, 3, &err);
    if (arc)
        return append(crv, arc, k);
    // Three points on one line define no circle, so two lines through the middle point stand in
    // for the arc. They take two unit intervals, so k can end up larger than the number of
    // segments.
    return append(crv, zq_bs_line_2pt(P, M, 3), k) && append(crv, zq_bs_line_2pt(M, Q, 3), k);
}

}  // namespace

zq_curve* zq_get_plate_boundary_curve(zq_plate* plate, int index)
{
    if (!plate || !plate->boundary || index < 0 || index >= plate->boundary_count)
        return NULL;
    const zq_plate_bnd* bnd = plate->boundary[index];
    frame_map f;
    // The point count also validates the types, which the loop below uses as steps through pts.
    if (zq_plate_bnd_npts(bnd) < 2 || !bnd->pts || !f.set(plate))
        return NULL;
    zq_curve* crv = zq_bld_crv(3);
    if (!crv)
        return NULL;
    bool open = bnd->type[bnd->n - 1] == ZQ_PLATE_OPEN_END;
    // The open-end entry is a mark and not a segment, so it is left out of the loop.
    int nseg = open ? bnd->n - 1 : bnd->n;
    int p = 0, k = 0;
    for (int i = 0; i < nseg; ++i) {
        const double* A = bnd->pts + 2 * p;
        int next = p + bnd->type[i];
        // The last segment of a closed boundary ends at point 0, as its end is not stored again.
        // With four lines, segment 3 starts at point 3 and next would be 4, one past the last
        // point. An open boundary does not reach this case because its loop stops one entry
        // earlier.
        const double* B = bnd->pts + 2 * (i == bnd->n - 1 ? 0 : next);
        bool ok = bnd->type[i] == ZQ_PLATE_LINE ? append(crv, segment_line(f, A, B), &k)
                                                : append_arc(crv, f, A, A + 2, B, &k);
        if (!ok) {
            // The pieces appended so far go with the curve, so the caller gets a whole boundary or
            // NULL. A curve that is returned belongs to the caller; display deletes it after use.
            zq_db_crv(&crv);
            return NULL;
        }
        p = next;
    }
    zq_set_nbs(crv);
    crv->form = open ? 0 : 1;
    crv->bs = crv->bs0;
    return crv;
}

namespace {

const char* const check_messages[] = {
    "0: 7 (number of valid ZQ_PLATE zq_check() messages)",
    "1: The ZQ_PLATE object class record is corrupt.",
    "2: (->P10 - ->P00) and (->P01 - ->P00) are not orthoganal",
    "3: ->thickness <= 0.0",
    "4: ->boundary_count <= 0",
    "5: ->boundary[] array has a NULL boundary",
    "6: ->boundary[] array has a bad boundary component",
    "7: ->nurbs_representation is bad",
};
const char* const compare_messages[] = {
    "0: 8 (number of valid ZQ_PLATE zq_compare() messages)",
    "1: Different P00",
    "2: Different P01",
    "3: Different P10",
    "4: Different thickness",
    "5: Different boundary_count",
    "6: Unable to compare boundaries",
    "7: Different boundary components",
    "8: Different shift",
};
// check and compare return numbers that index these tables, so the texts and the return values
// must change together.
const zq_messages messages = {check_messages, compare_messages};

zq_plate* as_plate(zq_ob* obj)
{
    return (zq_plate*)obj;
}

bool frame_orthogonal(const zq_plate* p)
{
    double a[3], b[3], c[3];
    zq_V_AmB(p->P10, p->P00, a, 3);
    zq_V_AmB(p->P01, p->P00, b, 3);
    // The cross product test comes first because a side of zero length would make the division
    // below 0 / 0.
    if (zq_V_AxB_ok(a, b, c) != 0)
        return false;
    double ab = zq_v_dot(a, b, 3);
    // This is the squared cosine of the angle between the sides, compared with a squared tolerance
    // so that no square root is needed. Sides (1,0,0) and (0.1,1,0) give 0.01 / 1.01, about
    // 0.0099.
    return ab * ab / (zq_v_len2(a, 3) * zq_v_len2(b, 3)) <= ZQ_tol_ortho2;
}

bool good_boundary(const zq_plate_bnd* b)
{
    if (b->n < 2 || !b->type || !b->pts)
        return false;
    // Only lines and arcs pass, so a boundary with an open end fails this check although
    // zq_get_plate_boundary_curve can build its curve.
    for (int i = 0; i < b->n; ++i)
        if (b->type[i] != ZQ_PLATE_LINE && b->type[i] != ZQ_PLATE_ARC)
            return false;
    return true;
}

template <class Report>
void run_checks(zq_plate* p, Report report)
{
    if (zq_check_class_rec(ZQ_PLATE_ID, ZQ_GOB_ID, "ZQ_PLATE", sizeof(zq_plate)) && !report(1))
        return;
    if (!frame_orthogonal(p) && !report(2))
        return;
    // Written as a negated comparison so that a NaN thickness is reported too.
    if (!(p->thickness > 0.0) && !report(3))
        return;
    if (p->boundary_count <= 0 && !report(4))
        return;
    // Without an array the loop is skipped, whatever the count says. A NULL entry is reported as 5
    // and not passed to good_boundary, which reads through its argument.
    for (int i = 0; p->boundary && i < p->boundary_count; ++i) {
        if (!p->boundary[i]) {
            if (!report(5))
                return;
        } else if (!good_boundary(p->boundary[i]) && !report(6)) {
            return;
        }
    }
    if (p->nurbs_representation && zq_check(p->nurbs_representation) != 0)
        report(7);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_plate(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_plate(obj), report); });
}

int compare_boundary(const zq_plate_bnd* a, const zq_plate_bnd* b)
{
    if (!a || !b)
        return 6;
    if (a->n != b->n)
        return 7;
    if (a->n < 2)
        return 6;
    // Types are compared before points because they decide how the points are read. Once they
    // match, the point count of a holds for b as well.
    if (a->type && b->type && memcmp(a->type, b->type, a->n) != 0)
        return 7;
    int npts = zq_plate_bnd_npts(a);
    if (!a->type || !b->type || !a->pts || !b->pts || npts < 3)
        return 6;
    for (int i = 0; i < npts; ++i)
        if (!zq_q_V_equal(a->pts + 2 * i, b->pts + 2 * i, 2))
            return 7;
    return 0;
}

int compare(zq_ob* oa, zq_ob* ob)
{
    zq_plate *A = as_plate(oa), *B = as_plate(ob);
    // Each return value is the index of a message in compare_messages, and the first difference
    // found decides it. Corners and thickness go through the library's equality test, the shift is
    // compared exactly.
    if (!zq_q_V_equal(A->P00, B->P00, 3))
        return 1;
    if (!zq_q_V_equal(A->P01, B->P01, 3))
        return 2;
    if (!zq_q_V_equal(A->P10, B->P10, 3))
        return 3;
    if (!zq_q_V_equal(&A->thickness, &B->thickness, 1))
        return 4;
    if (A->boundary_count != B->boundary_count)
        return 5;
    // Plates without boundaries get 6, unable to compare, and not 0, even when both have none.
    if (!A->boundary || !B->boundary || A->boundary_count <= 0)
        return 6;
    // The walk goes from the last boundary down to the outer one at index 0, so with several
    // differences the highest index decides the code.
    for (int i = A->boundary_count - 1; i >= 0; --i)
        if (int r = compare_boundary(A->boundary[i], B->boundary[i]))
            return r;
    return A->shift == B->shift ? 0 : 8;
}

void free_boundary(zq_plate_bnd** var)
{
    zq_plate_bnd* b = *var;
    if (!b)
        return;
    // The number of points is worked out from type, so it must be taken before type is freed.
    // Unusable types give -1, which is turned into a size of 0.
    int npts = zq_plate_bnd_npts(b);
    zq_dal_dbl(&b->pts, 2 * (npts > 0 ? npts : 0));
    zq_dal(&b->type, b->n);
    zq_dal(var, sizeof(zq_plate_bnd));
}

zq_plate_bnd* copy_boundary(const zq_plate_bnd* src)
{
    zq_plate_bnd* b = (zq_plate_bnd*)zq_al_mem(sizeof(zq_plate_bnd));
    if (!b)
        return NULL;
    *b = zq_plate_bnd{src->n, NULL, NULL};
    int npts = zq_plate_bnd_npts(src);
    // Both pointers start out NULL, so free_boundary can clean up after a failure at any step. A
    // source without types cannot be copied and gives NULL.
    bool ok = src->n > 0 && src->type && (b->type = (unsigned char*)zq_al_mem(src->n));
    if (ok)
        memcpy(b->type, src->type, src->n);
    // A source whose points are missing or cannot be counted is still copied, with pts left NULL.
    if (ok && npts > 0 && src->pts) {
        ok = (b->pts = zq_al_dbl(2 * npts)) != NULL;
        if (ok)
            zq_V_copy(src->pts, b->pts, 2 * npts);
    }
    if (!ok)
        free_boundary(&b);
    return b;
}

zq_ob* copy(zq_ob* obj)
{
    zq_plate* src = as_plate(obj);
    zq_plate* p = (zq_plate*)zq_create(ZQ_PLATE_ID);
    if (!p)
        return NULL;
    zq_V_copy(src->P00, p->P00, 3);
    zq_V_copy(src->P10, p->P10, 3);
    zq_V_copy(src->P01, p->P01, 3);
    p->thickness = src->thickness;
    p->shift = src->shift;
    if (src->boundary && src->boundary_count > 0) {
        p->boundary = (zq_plate_bnd**)zq_al_mem(src->boundary_count * (int)sizeof(zq_plate_bnd*));
        if (!p->boundary) {
            // boundary_count is still 0 here, so the deletion has no entries to walk.
            zq_delete_var(&p);
            return NULL;
        }
        for (int i = 0; i < src->boundary_count; ++i) {
            // The slot is cleared and counted before it is filled. If copy_boundary fails, the
            // deletion then sees only slots that hold a boundary or NULL, never uninitialised
            // memory.
            p->boundary[i] = NULL;
            p->boundary_count = i + 1;
            if (src->boundary[i] && !(p->boundary[i] = copy_boundary(src->boundary[i]))) {
                zq_delete_var(&p);
                return NULL;
            }
        }
    }
    p->boundary_count = src->boundary_count;
    return (zq_ob*)p;
}

zq_ob* create()
{
    zq_plate* p = (zq_plate*)zq_al_mem(sizeof(zq_plate));
    if (!p)
        return NULL;
    // Zeroing gives NULL pointers and a count of 0, which del and read rely on for a plate that is
    // only partly filled.
    memset((void*)p, 0, sizeof(zq_plate));
    p->id = ZQ_PLATE_ID;
    return (zq_ob*)p;
}

int del(zq_ob** var)
{
    zq_plate* p = as_plate(*var);
    // What the plate owns is freed from the inside out: the surface object, each boundary, the
    // array of pointers, then the plate.
    zq_delete(&p->nurbs_representation);
    if (p->boundary) {
        for (int i = 0; i < p->boundary_count; ++i)
            free_boundary(&p->boundary[i]);
        zq_dal(&p->boundary, p->boundary_count * (int)sizeof(zq_plate_bnd*));
    }
    zq_dal(var, sizeof(zq_plate));
    return 0;
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_plate* p = as_plate(obj);
    zq_prf("  P00            %g %g %g\n", p->P00[0], p->P00[1], p->P00[2]);
    zq_prf("  P10            %g %g %g\n", p->P10[0], p->P10[1], p->P10[2]);
    zq_prf("  P01            %g %g %g\n", p->P01[0], p->P01[1], p->P01[2]);
    zq_prf("  thickness      %g\n", p->thickness);
    zq_prf("  shift          %g\n", p->shift);
    zq_prf("  boundary_count %d\n", p->boundary_count);
    const char* name = p->nurbs_representation ? zq_name(p->nurbs_representation->id) : NULL;
    zq_prf("  nurbs_representation: %s\n", name ? name : "NULL");
    // Level 1 stops after the summary; any higher level lists the boundaries as well.
    if (level == 1 || !p->boundary)
        return 0;
    for (int i = 0; i < p->boundary_count; ++i) {
        const zq_plate_bnd* b = p->boundary[i];
        if (i == 0)
            zq_prf("  OUTER PLATE BOUNDARY\n");
        else
            zq_prf("  INNER PLATE BOUNDARY %d\n", i);
        // A NULL boundary gives -1, so the line below skips it before b->pts is read.
        int npts = zq_plate_bnd_npts(b);
        if (npts < 1 || !b->pts)
            continue;
        int k = 0;
        for (int s = 0; s < b->n && k < npts; ++s) {
            zq_prf("    point %d:  %g %g\n", k, b->pts[2 * k], b->pts[2 * k + 1]);
            if (b->type[s] == ZQ_PLATE_ARC) {
                zq_prf("      arc segment through %g %g\n", b->pts[2 * k + 2], b->pts[2 * k + 3]);
                // An arc stores two points, so the next segment starts two further on. The count
                // check above has made sure that the second one belongs to the boundary.
                k += 2;
            } else {
                if (b->type[s] == ZQ_PLATE_LINE)
                    zq_prf("      line segment\n");
                else
                    zq_prf("      unknown segment ( %d )\n", b->type[s]);
                k += 1;
            }
        }
        zq_prf("    point 0:  %g %g\n", b->pts[0], b->pts[1]);
    }
    return 0;
}

// Reads the n type bytes in pieces, so a huge count in a short stream fails
// at the stream's end.
unsigned char* read_types(FILE* file, int n)
{
    enum { CHUNK = 4096 };
    // The first piece is at most 4096 bytes, whatever n claims, and more is allocated only after
    // those bytes have arrived.
    int capacity = n < CHUNK ? n : CHUNK;
    unsigned char* types = (unsigned char*)zq_al_mem(capacity);
    int have = 0;
    while (types && have < n) {
        if (have == capacity) {
            // Comparing with n - capacity avoids overflow in the doubling and stops at exactly n.
            // For n = 10000 the sizes are 4096, 8192 and then 10000, because 8192 exceeds the
            // remaining 1808.
            int grown = capacity > n - capacity ? n : 2 * capacity;
            unsigned char* more = (unsigned char*)zq_al_mem(grown);
            if (more)
                memcpy(more, types, have);
            // The old buffer is freed even if the larger one could not be had; types is then NULL,
            // which ends the loop and tells the caller of the failure.
            zq_dal(&types, capacity);
            types = more;
            capacity = grown;
            continue;
        }
        // zq_fread is a function pointer that may be unset, which counts as reading nothing. Too
        // few bytes is no error yet, as the loop asks again for the rest.
        int got = zq_fread ? zq_fread(types + have, 1, capacity - have, file) : 0;
        if (got <= 0)
            zq_dal(&types, capacity);
        have += got;
    }
    return types;
}

zq_plate_bnd* read_boundary(FILE* file)
{
    int n;
    if (zq_fread_int(file, &n) != 0 || n < 2)
        return NULL;
    zq_plate_bnd* b = (zq_plate_bnd*)zq_al_mem(sizeof(zq_plate_bnd));
    if (!b)
        return NULL;
    *b = zq_plate_bnd{n, read_types(file, n), NULL};
    // A failed read_types leaves type NULL, so the count is -1 and the boundary is dropped below
    // without a separate test.
    int npts = zq_plate_bnd_npts(b);
    int m;
    // The coordinates must be exactly those the types index.
    if (npts < 2 || zq_fread_int(file, &m) != 0 || m != 2 * npts || !(b->pts = zq_fread_dbl_array(file, m))) {
        // This also sets b to NULL, which is what the caller then receives.
        free_boundary(&b);
    }
    return b;
}

int read(FILE* file, zq_ob* obj)
{
    zq_plate* p = as_plate(obj);
    double d[11];
    int count;
    // The fixed part of the record is eleven doubles, three corners of three followed by thickness
    // and shift, and then the number of boundaries. write must keep the same order.
    if (zq_fread_doubles(d, 11, file) != 11 || zq_fread_int(file, &count) != 0 || count < 0)
        return -1;
    zq_V_copy(d, p->P00, 3);
    zq_V_copy(d + 3, p->P10, 3);
    zq_V_copy(d + 6, p->P01, 3);
    p->thickness = d[9];
    p->shift = d[10];
    // The array grows with the boundaries that arrive; boundary_count always
    // says how many are attached, for delete.
    int capacity = 0;
    for (int i = 0; i < count; ++i) {
        if (i == capacity) {
            // Room starts at no more than 16 pointers and doubles up to count. For count = 40 it
            // goes 16, 32, 40, the last because 32 exceeds the remaining 8.
            int grown = capacity ? (capacity > count - capacity ? count : 2 * capacity) : (count < 16 ? count : 16);
            zq_plate_bnd** more = (zq_plate_bnd**)zq_al_mem(grown * (int)sizeof(zq_plate_bnd*));
            if (!more)
                return -1;
            if (i)
                memcpy(more, p->boundary, i * sizeof(zq_plate_bnd*));
            zq_dal(&p->boundary, capacity * (int)sizeof(zq_plate_bnd*));
            p->boundary = more;
            capacity = grown;
        }
        zq_plate_bnd* b = read_boundary(file);
        if (!b)
            return -1;
        // The boundary is stored before it is counted. After a failure further on, the plate still
        // owns those read so far.
        p->boundary[i] = b;
        p->boundary_count = i + 1;
    }
    return 0;
}

int write(zq_ob* obj, FILE* file)
{
    zq_plate* p = as_plate(obj);
    double d[11] = {p->P00[0], p->P00[1], p->P00[2], p->P10[0],    p->P10[1], p->P10[2],
                    p->P01[0], p->P01[1], p->P01[2], p->thickness, p->shift};
    // A plate without an array is written with 0 boundaries, whatever its count says.
    int count = p->boundary ? p->boundary_count : 0;
    if (zq_fwrite_doubles(d, 11, file) != 11 || zq_fwrite_ints(&count, 1, file) != 1)
        return -1;
    for (int i = 0; i < count; ++i) {
        const zq_plate_bnd* b = p->boundary[i];
        int npts = zq_plate_bnd_npts(b);
        // These are the conditions read_boundary sets, so nothing is written that could not be
        // read back. The point count comes first because it is -1 for a NULL boundary, which keeps
        // b from being read. By then the data before this boundary is already in the stream.
        if (npts < 2 || b->n < 2 || !b->pts)
            return -1;
        int m = 2 * npts;
        if (zq_fwrite_ints(&b->n, 1, file) != 1 || !zq_fwrite || zq_fwrite(b->type, 1, b->n, file) != b->n ||
            zq_fwrite_ints(&m, 1, file) != 1 || zq_fwrite_doubles(b->pts, m, file) != m)
            return -1;
    }
    return 0;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}
// Serves as count, as a plate has no child objects, and as boxdel, where having no stored box to
// drop counts as success.
int zero(zq_ob*)
{
    return 0;
}

int memsize(zq_ob* obj)
{
    zq_plate* p = as_plate(obj);
    int size = sizeof(zq_plate);
    for (int i = 0; p->boundary && i < p->boundary_count; ++i) {
        size += sizeof(zq_plate_bnd*);
        const zq_plate_bnd* b = p->boundary[i];
        if (!b)
            continue;
        int npts = zq_plate_bnd_npts(b);
        // For a boundary of four lines this adds the record, 4 type bytes and 8 doubles. Points
        // that cannot be counted add nothing.
        size += sizeof(zq_plate_bnd) + b->n + 2 * (npts > 0 ? npts : 0) * (int)sizeof(double);
    }
    // Only a positive size is added, so a zero or negative answer leaves the total as it is.
    int nurbs = zq_size(p->nurbs_representation);
    return nurbs > 0 ? size + nurbs : size;
}

int display(zq_ob* obj)
{
    zq_plate* p = as_plate(obj);
    // When there is a surface object it is shown in place of the boundary curves.
    if (p->nurbs_representation)
        return zq_display(p->nurbs_representation) == 0 ? 0 : -1;
    int result = 0;
    for (int i = 0; i < p->boundary_count; ++i) {
        // The curve exists only for this display. One that cannot be built makes the result -1,
        // but the other boundaries are still shown.
        zq_ob* crv = (zq_ob*)zq_get_plate_boundary_curve(p, i);
        if (!crv || zq_display(crv) != 0)
            result = -1;
        zq_delete(&crv);
    }
    return result;
}

zq_mmbox* box(zq_ob*)
{
    return NULL;
}

int boxset(zq_ob*, double*, double*)
{
    return -1;
}

int boxget(zq_ob* obj, double* min, double* max)
{
    zq_plate* p = as_plate(obj);
    double lmin[3], lmax[3], N[3];
    // Either argument may be NULL; a local array then takes the values nobody asked for.
    min = min ? min : lmin;
    max = max ? max : lmax;
    if (!frame_normal(p, N))
        return -1;
    double corner[4][3];
    zq_V_copy(p->P00, corner[0], 3);
    zq_V_copy(p->P10, corner[1], 3);
    zq_V_copy(p->P01, corner[2], 3);
    // The fourth corner of the parallelogram is P10 + P01 - P00, worked out in two steps.
    zq_V_ApB(p->P10, p->P01, corner[3], 3);
    zq_V_meq(1.0, p->P00, corner[3], 3);
    for (int k = 0; k < 3; ++k) {
        min[k] = INFINITY;
        max[k] = -INFINITY;
        // The slab reaches from the top face at depth shift down to shift + thickness, measured
        // against N. With corners (0,0,0), (2,0,0), (0,3,0), shift 0 and thickness 1 the box runs
        // from (0,0,-1) to (2,3,0).
        for (double depth : {p->shift, p->shift + p->thickness}) {
            for (const double* C : corner) {
                double x = C[k] - depth * N[k];
                min[k] = fmin(min[k], x);
                max[k] = fmax(max[k], x);
            }
        }
    }
    return 0;
}

int dim(zq_ob*)
{
    return 3;
}

// Folds the shift into the corners before they move.
void fold_shift(zq_plate* p)
{
    // The shift is a length along the normal, and a map applied to the corners alone would not
    // carry it along. Moving by -shift puts the corners on the top face and leaves shift at 0,
    // with the face unmoved.
    if (p->shift != 0.0)
        zq_shift_plate(-p->shift, p);
}

// A map that reverses orientation turns the frame left-handed, which would
// put the slab on the face's other side. Swapping the frame's axes, and
// with them the coordinates of every boundary point, keeps every point
// where the map put it and the normal on the mapped slab's side.
void swap_frame_axes(zq_plate* p)
{
    double T[3];
    // T keeps the old P10, which the next line overwrites. Exchanging the two sides reverses their
    // cross product and with it the normal.
    zq_V_copy(p->P10, T, 3);
    zq_V_copy(p->P01, p->P10, 3);
    zq_V_copy(T, p->P01, 3);
    for (int i = 0; p->boundary && i < p->boundary_count; ++i) {
        zq_plate_bnd* b = p->boundary[i];
        // The count covers the centres of arcs as well as the segment ends, so both are exchanged:
        // (2,5) becomes (5,2).
        int npts = b && b->pts ? zq_plate_bnd_npts(b) : 0;
        for (int k = 0; k < npts; ++k) {
            double x = b->pts[2 * k];
            b->pts[2 * k] = b->pts[2 * k + 1];
            b->pts[2 * k + 1] = x;
        }
    }
}

int mirror(zq_ob* obj, double* P, double* N)
{
    zq_plate* p = as_plate(obj);
    fold_shift(p);
    // Each corner moves by twice its distance to the plane along N, which is a reflection only if
    // N has unit length. With P at the origin and N = (0,0,1), z = 3 gives 3 + 2 * (-3) = -3.
    for (double* C : {p->P00, p->P10, p->P01})
        zq_V_peq(2.0 * zq_v_difdot(P, C, N, 3), N, C, 3);
    swap_frame_axes(p);
    return p->nurbs_representation ? zq_mirror(p->nurbs_representation, P, N) : 0;
}

int scale(zq_ob* obj, double* P, double f)
{
    zq_plate* p = as_plate(obj);
    fold_shift(p);
    p->thickness *= f;
    // f * C + (1 - f) * P keeps P in place. With P at x = 1 and f = 2, a corner at x = 3 goes to 6
    // - 1 = 5, so its distance grows from 2 to 4.
    for (double* C : {p->P00, p->P10, p->P01})
        zq_V_aApbB(f, C, 1.0 - f, P, C, 3);
    return p->nurbs_representation ? zq_scale(p->nurbs_representation, P, f) : 0;
}

// The determinant of rows r0, r1, r2 taken at columns c[0..2].
double det3(const double* r0, const double* r1, const double* r2, const int* c)
{
    return r0[c[0]] * (r1[c[1]] * r2[c[2]] - r1[c[2]] * r2[c[1]]) -
           r0[c[1]] * (r1[c[0]] * r2[c[2]] - r1[c[2]] * r2[c[0]]) +
           r0[c[2]] * (r1[c[0]] * r2[c[1]] - r1[c[1]] * r2[c[0]]);
}

// The projective map's Jacobian is det M over the fourth coordinate to the
// fourth power, so the sign of det M alone tells whether it mirrors.
double det4(double** M)
{
    // Row j lists the columns left when column j is struck out, for the expansion along the first
    // row with signs +, -, +, -.
    static const int minors[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    double d = 0.0;
    for (int j = 0; j < 4; ++j)
        d += (j % 2 ? -1.0 : 1.0) * M[0][j] * det3(M[1], M[2], M[3], minors[j]);
    return d;
}

int transform(zq_ob* obj, double** M)
{
    zq_plate* p = as_plate(obj);
    fold_shift(p);
    // The images are collected here first, so that a failure at a later corner leaves all three
    // corners in place.
    double out[3][3];
    double* C[3] = {p->P00, p->P10, p->P01};
    for (int c = 0; c < 3; ++c) {
        double h[4];
        for (int r = 0; r < 4; ++r)
            h[r] = M[r][0] * C[c][0] + M[r][1] * C[c][1] + M[r][2] * C[c][2] + M[r][3];
        // A fourth coordinate of 0 puts the image at infinity, where no corner can be stored. An
        // affine matrix with last row 0, 0, 0, 1 always gives 1.
        if (h[3] == 0.0)
            return -1;
        zq_V_aA(1.0 / h[3], h, out[c], 3);
    }
    for (int c = 0; c < 3; ++c)
        zq_V_copy(out[c], C[c], 3);
    // For a matrix with diagonal -1, 1, 1, 1 and zeros elsewhere the determinant is -1, so the
    // axes are exchanged. A rotation gives 1 and leaves them.
    if (det4(M) < 0.0)
        swap_frame_axes(p);
    return p->nurbs_representation ? zq_transform(p->nurbs_representation, M) : 0;
}

int translate(zq_ob* obj, double* V)
{
    zq_plate* p = as_plate(obj);
    fold_shift(p);
    // A translation keeps the orientation, so the axes are not exchanged here as they are in
    // mirror.
    for (double* C : {p->P00, p->P10, p->P01})
        zq_V_ApB(C, V, C, 3);
    return p->nurbs_representation ? zq_translate(p->nurbs_representation, V) : 0;
}

// The functions above are reached from outside through this record. It needs static storage, since
// zq__register_PLATE_ID passes its address on.
zq_class_record plate_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_PLATE";
    r.size = sizeof(zq_plate);
    r.messages = &messages;
    r.check = check;
    r.check_debug = check_debug;
    r.compare = compare;
    r.copy = copy;
    r.create = create;
    r.del = del;
    r.print = print;
    r.read = read;
    r.write = write;
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = none_index;
    r.count = zero;
    r.memsize = memsize;
    r.display = display;
    r.box = box;
    r.boxdel = zero;
    r.boxget = boxget;
    r.boxset = boxset;
    r.dim = dim;
    r.mirror = mirror;
    r.scale = scale;
    r.transform = transform;
    r.translate = translate;
    return r;
}();

}  // namespace

zq_registry zq__register_PLATE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_PLATE_ID, ZQ_GOB_ID, &plate_class);
}
