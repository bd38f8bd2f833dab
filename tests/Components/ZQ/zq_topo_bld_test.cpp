/*
 * Tests the builders and deep copies of boundaries, faces and shells, whose members hang in closed
 * rings and whose trim edges may be paired as twins. The sources come from the fixture, which
 * links its records by hand, so a fault in a builder cannot hide in the input. A copy is judged in
 * three ways: its rings and owners must close, its twin map must match the source, and it must
 * share no member with it. A last test makes allocation fail at one point after another and checks
 * that nothing stays allocated. Sources are freed by the fixture's own routines, which do not rely
 * on the classes' delete methods.
 */
#include "Components/ZQ/src/zq_topo_bld.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_o_tedge.h"
#include "zq_test_support.h"
#include "zq_topo_fixture.h"

#include <set>
#include <vector>

namespace {

using ZqTopoBld = ZqTest;

// Counts live kernel allocations and fails every one after the first
// `budget` (a negative budget never fails).
class AllocBudget {
public:
    explicit AllocBudget(int budget)
    {
        // The hooks are plain function pointers with no object behind them, so the counters are
        // static and one budget can be in use at a time. Blocks allocated before this point must
        // not be freed while it lives, or live() drops below the true count.
        live() = 0;
        left() = budget;
        old_al_ = zq_al_mem;
        old_dal_ = zq_dal_mem;
        zq_al_mem = al;
        zq_dal_mem = dal;
    }
    ~AllocBudget()
    {
        zq_al_mem = old_al_;
        zq_dal_mem = old_dal_;
    }
    static int& live()
    {
        static int n;
        return n;
    }

private:
    static int& left()
    {
        static int n;
        return n;
    }
    static void* al(int size)
    {
        // Once the budget reaches 0 it stays there, so later calls fail too. With a budget of 2,
        // two calls succeed and the third returns NULL. A negative budget passes both tests and is
        // never counted down.
        if (left() == 0)
            return NULL;
        if (left() > 0)
            --left();
        void* p = zq_al_mem_default(size);
        if (p)
            ++live();
        return p;
    }
    static void dal(void** var, int size)
    {
        // Counted before the free, while *var still tells whether there is a block to release.
        if (var && *var)
            --live();
        zq_dal_mem_default(var, size);
    }
    void* (*old_al_)(int);
    void (*old_dal_)(void**, int);
};

std::vector<zq_tedge*> tedges_of(zq_face* first)
{
    // Lists trim edges by face, then boundary, then ring order, so for a face with one boundary
    // the index matches te[] of the fixture. Every face needs a boundary and every boundary a trim
    // edge, because the loops read a member before they test for the end.
    std::vector<zq_tedge*> out;
    zq_face* f = first;
    do {
        zq_boundary* b = f->ob;
        do {
            zq_tedge* t = b->te;
            do {
                out.push_back(t);
                t = t->next;
            } while (t != b->te);
            b = b->next;
        } while (b != f->ob);
        f = f->next;
    } while (f != first);
    return out;
}

// Every pointer the copy holds that the source also holds: a deep copy
// shares nothing but the shell's owner.
int shared_members(zq_face* src, zq_face* copy)
{
    std::set<const void*> mine;
    for (zq_tedge* t : tedges_of(src)) {
        mine.insert(t);
        mine.insert(t->edge);
        mine.insert(t->pedge);
        // The owner of a trim edge is its boundary, which brings the boundaries into the
        // comparison.
        mine.insert(t->owner);
    }
    zq_face* f = src;
    do {
        mine.insert(f);
        mine.insert(f->srf);
        f = f->next;
    } while (f != src);
    // A reversed twin has no edge of its own and puts a null in the set. Left there, each null in
    // the copy would count as shared.
    mine.erase(nullptr);
    int shared = 0;
    for (zq_tedge* t : tedges_of(copy))
        shared += (int)mine.count(t) + (int)mine.count(t->edge) + (int)mine.count(t->pedge) + (int)mine.count(t->owner);
    f = copy;
    do {
        shared += (int)mine.count(f) + (int)mine.count(f->srf);
        f = f->next;
    } while (f != copy);
    return shared;
}

void set_box(zq_mmbox** box, int dim, double lo, double hi)
{
    *box = zq_bld_mmbox(dim);
    for (int k = 0; k < dim; ++k) {
        (*box)->min[k] = lo;
        (*box)->max[k] = hi;
    }
}

// The bottom and top trim edges made twins of each other, as a seam joins
// the two ends of a closed surface (topology only).
void topo_bld_make_seam(TopoSquare& sq)
{
    // A twin pair has one 3-D edge between them. te[0] keeps its edge, so te[2] must give up its
    // own before they are linked.
    zq_delete(&sq.te[2]->edge);
    sq.te[0]->twin = sq.te[2];
    sq.te[2]->twin = sq.te[0];
}

}  // namespace

TEST_F(ZqTopoBld, BuildersLinkIntoTheRingAndOwnTheirMembers)
{
    zq_surface* srf[2];
    zq_tedge* ring[2];
    for (int i = 0; i < 2; ++i) {
        TopoSquare sq = topo_square(i);
        ring[i] = sq.outer->te;
        srf[i] = sq.face->srf;
        // Keeps the trim-edge ring and the surface but frees the boundary and face records around
        // them, so the builders have to supply those. Until zq_bld_bnd sets new owners, the trim
        // edges still point at the freed boundary.
        zq_dal(&sq.outer, sizeof(zq_boundary));
        zq_dal(&sq.face, sizeof(zq_face));
    }

    zq_boundary* outer = zq_bld_bnd(NULL, NULL, NULL, 0, ring[0]);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->next, outer);
    EXPECT_EQ(outer->prev, outer);
    EXPECT_EQ(outer->te, ring[0]);
    EXPECT_EQ(outer->box, nullptr);
    zq_tedge* t = ring[0];
    do {
        EXPECT_EQ(t->owner, (zq_ob*)outer);
        t = t->next;
    } while (t != ring[0]);

    // With only a previous member the new one goes right after it, with
    // only a next member right before it.
    zq_boundary* hole = zq_bld_bnd(NULL, outer, NULL, 1, NULL);
    zq_boundary* second = zq_bld_bnd(NULL, outer, NULL, 1, NULL);
    zq_boundary* third = zq_bld_bnd(outer, NULL, NULL, 1, NULL);
    ASSERT_TRUE(hole && second && third);
    // All three insertions are made next to outer. The ring grows from (outer, hole) to (outer,
    // second, hole), and third, placed before outer, closes it at the end.
    const zq_boundary* order[] = {outer, second, hole, third};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(order[i]->next, order[(i + 1) % 4]) << i;
        // i + 3 is one step back modulo 4 without going negative: for i = 0 it names third.
        EXPECT_EQ(order[i]->prev, order[(i + 3) % 4]) << i;
    }

    zq_face* face = zq_bld_face(NULL, NULL, NULL, srf[0], 1, 3, outer);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->ob, outer);
    EXPECT_EQ(face->srf, srf[0]);
    EXPECT_EQ(face->flipnorm, 1);
    EXPECT_EQ(face->ftype, 3);
    EXPECT_EQ(face->owner, nullptr);
    EXPECT_EQ(face->box, nullptr);
    // Also proves that the builder made the face the owner of the three holes, though it was
    // handed just outer.
    EXPECT_TRUE(topo_face_rings_ok(face));

    zq_boundary* outer_b = zq_bld_bnd(NULL, NULL, NULL, 0, ring[1]);
    zq_face* face_b = zq_bld_face(NULL, face, NULL, srf[1], 0, 0, outer_b);
    ASSERT_TRUE(outer_b && face_b);
    // In a ring of two the same neighbour stands on both sides.
    EXPECT_EQ(face->next, face_b);
    EXPECT_EQ(face->prev, face_b);

    zq_shell* sh = zq_bld_sh(NULL, NULL, NULL, 1, face);
    ASSERT_NE(sh, nullptr);
    EXPECT_EQ(sh->next, sh);
    EXPECT_EQ(sh->face, face);
    EXPECT_EQ(sh->outer, 1);
    EXPECT_EQ(sh->owner, nullptr);
    EXPECT_EQ(sh->box, nullptr);
    EXPECT_TRUE(topo_shell_rings_ok(sh));
    topo_free_shell(sh);
}

TEST_F(ZqTopoBld, BoundaryRingCopyKeepsOrderTypesAndBoxes)
{
    TopoSquare sq = topo_square();
    zq_boundary* hole = topo_add_hole(sq.face, 0.25, 0.75);
    set_box(&hole->box, 2, 0.25, 0.75);
    // The fixture sets gcon to -1 and revedge to 0, so a copy that filled in those values instead
    // of reading the source would fail below.
    sq.te[2]->gcon = 0;
    sq.te[2]->revedge = 1;

    zq_boundary* copy = zq_bndl_copy(sq.outer, sq.face, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sq.outer);
    // The owner is the one passed in, but the copy forms a ring of its own and is not linked into
    // the face's boundaries.
    EXPECT_EQ(copy->owner, (zq_ob*)sq.face);
    EXPECT_EQ(copy->btype, 0);
    EXPECT_EQ(copy->box, nullptr);
    zq_boundary* copy_hole = copy->next;
    EXPECT_EQ(copy_hole->next, copy);
    EXPECT_EQ(copy_hole->prev, copy);
    EXPECT_EQ(copy_hole->btype, 1);
    ASSERT_NE(copy_hole->box, nullptr);
    EXPECT_NE(copy_hole->box, hole->box);
    EXPECT_EQ(copy_hole->box->min[1], 0.25);
    EXPECT_EQ(copy_hole->box->max[0], 0.75);

    zq_tedge* t = copy->te;
    for (int i = 0; i < 4; ++i, t = t->next) {
        EXPECT_EQ(t->owner, (zq_ob*)copy);
        EXPECT_EQ(t->next->prev, t);
        EXPECT_EQ(t->twin, nullptr);
        EXPECT_EQ(t->gcon, sq.te[i]->gcon);
        EXPECT_EQ(t->revedge, sq.te[i]->revedge);
        EXPECT_EQ(t->e_tol, sq.te[i]->e_tol);
        EXPECT_EQ(t->pe_tol, sq.te[i]->pe_tol);
        EXPECT_EQ(t->mono, 1);
        ASSERT_TRUE(t->edge && t->pedge);
        // A different pointer with an equal comparison shows a real copy of the curve, not a
        // shared one.
        EXPECT_NE(t->edge, sq.te[i]->edge);
        EXPECT_EQ(zq_compare(t->edge, sq.te[i]->edge), 0);
        EXPECT_EQ(zq_compare(t->pedge, sq.te[i]->pedge), 0);
    }
    // Four steps must lead back to the start, so the copied ring has neither lost nor gained a
    // trim edge.
    EXPECT_EQ(t, copy->te);

    zq_face* holder = (zq_face*)zq_al_mem(sizeof(zq_face));
    *holder = zq_face{};
    // topo_free_faces works on faces, so the copied boundaries get one of their own to be freed
    // through. Their owner still names sq.face, which that routine does not read.
    holder->id = ZQ_FACE_ID;
    holder->next = holder->prev = holder;
    holder->ob = copy;
    topo_free_faces(holder);
    topo_free_faces(sq.face);
    EXPECT_EQ(zq_bndl_copy(NULL, NULL, 1), nullptr);
}

TEST_F(ZqTopoBld, EmptyBoundaryCopiesEmpty)
{
    TopoSquare sq = topo_square();
    zq_tedge* ring = sq.outer->te;
    // The ring is set aside, not freed, and goes back before the clean-up so that topo_free_faces
    // can reach it.
    sq.outer->te = NULL;
    zq_boundary* copy = zq_bndl_copy(sq.outer, NULL, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->te, nullptr);
    EXPECT_EQ(copy->next, copy);
    sq.outer->te = ring;
    zq_dal(&copy, sizeof(zq_boundary));
    topo_free_faces(sq.face);
}

TEST_F(ZqTopoBld, ShellCopyMirrorsTheTwinPairing)
{
    TopoShell s = topo_shell();
    set_box(&s.shell->box, 3, -1, 2);
    // Face B gets no box, so the copy must also preserve a missing one.
    set_box(&s.a.face->box, 3, 0, 1);
    ASSERT_TRUE(topo_shell_rings_ok(s.shell));
    for (zq_tedge* t : tedges_of(s.shell->face))
        EXPECT_EQ(zq_check((zq_ob*)t), 0) << topo_position(t);

    zq_shell* copy = zq_sh_copy(s.shell);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->next, copy);
    EXPECT_EQ(copy->owner, s.shell->owner);
    EXPECT_EQ(copy->outer, s.shell->outer);
    EXPECT_TRUE(topo_shell_rings_ok(copy));
    EXPECT_EQ(topo_twin_map(copy->face), topo_twin_map(s.shell->face));
    // Equal maps could both be wrong, so one line is pinned: face 0, boundary 0, trim edge 1 is
    // paired with trim edge 3 of face 1, and the * says it owns the shared edge.
    EXPECT_NE(topo_twin_map(copy->face).find("0.0.1>1.0.3*\n"), std::string::npos);
    EXPECT_EQ(shared_members(s.shell->face, copy->face), 0);
    ASSERT_NE(copy->box, nullptr);
    EXPECT_NE(copy->box, s.shell->box);
    EXPECT_EQ(copy->box->min[2], -1);
    ASSERT_NE(copy->face->box, nullptr);
    EXPECT_EQ(copy->face->box->max[0], 1);
    EXPECT_EQ(copy->face->next->box, nullptr);
    for (zq_tedge* t : tedges_of(copy->face))
        EXPECT_EQ(zq_check((zq_ob*)t), 0) << topo_position(t);
    EXPECT_EQ(zq_check((zq_ob*)s.shell), 0);
    EXPECT_EQ(zq_check((zq_ob*)copy), 0);

    // Deleting one twin of the copy hands it the edge and closes the ring;
    // the source is untouched.
    zq_tedge* right = copy->face->ob->te->next;
    ASSERT_NE(right->twin, nullptr);
    zq_tedge* left = right->twin;
    zq_delete((zq_ob**)&right);
    EXPECT_EQ(left->twin, nullptr);
    EXPECT_NE(left->edge, nullptr);
    EXPECT_TRUE(topo_shell_rings_ok(copy));
    EXPECT_TRUE(topo_shell_rings_ok(s.shell));
    EXPECT_EQ(s.a.te[1]->twin, s.b.te[3]);

    // Deleting the whole copy through its class leaves the source whole.
    zq_delete_var(&copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_TRUE(topo_shell_rings_ok(s.shell));
    EXPECT_EQ(zq_check((zq_ob*)s.shell), 0);
    topo_free_shell(s.shell);
    EXPECT_EQ(zq_sh_copy(NULL), nullptr);
}

TEST_F(ZqTopoBld, FaceCopyIsSelfContainedOnlyWhenAsked)
{
    TopoShell s = topo_shell();
    // The left trim edge of B borrows its 3-D edge from A, which is not copied along. With the
    // flag set the copy gets its own duplicate of that edge; without it the edge stays null. The
    // twin link is dropped either way.
    struct Case {
        int self_contained;
        bool left_owns_edge;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        zq_face* copy = zq_face_copy(s.b.face, c.self_contained);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->owner, nullptr);
        EXPECT_EQ(copy->next, copy);
        EXPECT_TRUE(topo_face_rings_ok(copy));
        std::vector<zq_tedge*> te = tedges_of(copy);
        ASSERT_EQ(te.size(), 4u);
        for (zq_tedge* t : te)
            EXPECT_EQ(t->twin, nullptr);
        EXPECT_EQ(te[3]->edge != nullptr, c.left_owns_edge) << c.self_contained;
        if (c.left_owns_edge) {
            EXPECT_NE(te[3]->edge, s.a.te[1]->edge);
            EXPECT_EQ(zq_compare(te[3]->edge, s.a.te[1]->edge), 0);
        }
        EXPECT_EQ(shared_members(s.b.face, copy), 0);
        topo_free_faces(copy);
    }
    EXPECT_EQ(zq_face_copy(NULL, 1), nullptr);
    topo_free_shell(s.shell);
}

TEST_F(ZqTopoBld, SeamPairSurvivesFaceAndShellCopies)
{
    TopoShell s = topo_shell();
    topo_bld_make_seam(s.b);

    // Both seam partners lie inside the copied face, so they are paired again in either mode and
    // te[2] needs no edge of its own. The twin of te[3] is in the other face and is dropped.
    for (int self_contained : {0, 1}) {
        zq_face* copy = zq_face_copy(s.b.face, self_contained);
        ASSERT_NE(copy, nullptr);
        std::vector<zq_tedge*> te = tedges_of(copy);
        EXPECT_EQ(te[0]->twin, te[2]);
        EXPECT_EQ(te[2]->twin, te[0]);
        EXPECT_NE(te[0]->edge, nullptr);
        EXPECT_EQ(te[2]->edge, nullptr);
        EXPECT_EQ(te[3]->twin, nullptr);
        EXPECT_TRUE(topo_face_rings_ok(copy));
        topo_free_faces(copy);
    }

    zq_shell* copy = zq_sh_copy(s.shell);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(topo_twin_map(copy->face), topo_twin_map(s.shell->face));
    EXPECT_TRUE(topo_shell_rings_ok(copy));
    topo_free_shell(copy);
    topo_free_shell(s.shell);
}

TEST_F(ZqTopoBld, FailedCopiesLeaveNothingBehind)
{
    TopoShell s = topo_shell();
    // The seam, the hole and the two boxes widen the range of allocations a copy has to make, and
    // so the places where it can fail.
    topo_bld_make_seam(s.b);
    zq_boundary* hole = topo_add_hole(s.a.face, 0.25, 0.75);
    set_box(&hole->box, 2, 0.25, 0.75);
    set_box(&s.shell->box, 3, 0, 2);
    const std::string map = topo_twin_map(s.shell->face);

    int successes = 0;
    // Each round allows one more allocation, so the copy fails at its first, second, third and so
    // on until it succeeds. The upper limit ends the loop if it never does.
    for (int budget = 0; successes == 0 && budget < 10000; ++budget) {
        // Created after the fixture is built, so live() counts just the blocks of this copy.
        AllocBudget alloc(budget);
        zq_shell* copy = zq_sh_copy(s.shell);
        if (copy) {
            ++successes;
            EXPECT_TRUE(topo_shell_rings_ok(copy));
            EXPECT_EQ(topo_twin_map(copy->face), map);
            topo_free_shell(copy);
        }
        // Holds in both outcomes: a failed copy must have released its partial work, and a
        // finished one has just been freed.
        EXPECT_EQ(AllocBudget::live(), 0) << "budget " << budget;
    }
    EXPECT_EQ(successes, 1);

    successes = 0;
    for (int budget = 0; successes == 0 && budget < 10000; ++budget) {
        AllocBudget alloc(budget);
        zq_face* copy = zq_face_copy(s.a.face, 1);
        if (copy) {
            ++successes;
            EXPECT_TRUE(topo_face_rings_ok(copy));
            topo_free_faces(copy);
        }
        EXPECT_EQ(AllocBudget::live(), 0) << "budget " << budget;
    }
    EXPECT_EQ(successes, 1);
    // After all the failed attempts the source must still have its links and twin pairs as
    // recorded before the first one.
    EXPECT_TRUE(topo_shell_rings_ok(s.shell));
    EXPECT_EQ(topo_twin_map(s.shell->face), map);
    topo_free_shell(s.shell);
}
