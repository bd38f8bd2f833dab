/*
 * Tests the header that collects the result of intersecting two faces. It points at faces that
 * belong to a shell, and it owns two rings of entries, one for each face, together with the new
 * trim edge in each entry. Entries are appended through the address of the ring's head pointer and
 * then filled in by the caller. The tests build a shell where real faces are needed, and free it
 * after the header.
 */
#include "Components/ZQ/src/zq_xff.h"

#include "Components/ZQ/src/zq_o_tedge.h"
#include "zq_test_support.h"
#include "zq_topo_fixture.h"

namespace {

using ZqXff = ZqTest;

zq_xff_header* new_header()
{
    return (zq_xff_header*)zq_create(ZQ_XFF_HEADER_ID);
}

// A loose trim edge the way an intersection would hand one over.
zq_ob* loose_te()
{
    // The edge pairs a 3-D line with a 2-D line in the parameter plane. Once it is stored in an
    // entry, deleting the header frees it.
    double P[3] = {0, 0, 0}, Q[3] = {1, 1, 0}, p[2] = {0, 0}, q[2] = {1, 1};
    return (zq_ob*)topo_te(topo_line(P, Q, 3), topo_line(p, q, 2), 0);
}

}  // namespace

TEST_F(ZqXff, CreatedHeaderIsEmptyAndNotStoredOrCopied)
{
    zq_xff_header* h = new_header();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->id, ZQ_XFF_HEADER_ID);
    EXPECT_EQ(h->fA, nullptr);
    EXPECT_EQ(h->ftol, 0.0);
    EXPECT_EQ(h->nteAdp, nullptr);
    EXPECT_EQ(h->nteBdp, nullptr);
    zq_ob* ob = (zq_ob*)h;
    EXPECT_STREQ(zq_name(ZQ_XFF_HEADER_ID), "ZQ_XFF_HEADER");
    // The class supports neither copying nor comparing: a copy is null, and even comparing the
    // header with itself gives -2.
    EXPECT_EQ(zq_copy(ob), nullptr);
    EXPECT_EQ(zq_compare(ob, ob), -2);
    EXPECT_EQ(zq_test_write(ob), "");
    EXPECT_EQ(zq_count(ob), 0);
    EXPECT_EQ(zq_index(ob, 0), nullptr);
    EXPECT_EQ(zq_next(ob), nullptr);
    EXPECT_EQ(zq_owner(ob), nullptr);
    EXPECT_EQ(zq_size(ob), (int)sizeof(zq_xff_header));
    EXPECT_STREQ(zq_message(ob, 4), "4: ->ftol < 0.0");
    zq_delete_var(&h);
    EXPECT_EQ(h, nullptr);
}

TEST_F(ZqXff, CheckNamesTheFirstBadField)
{
    TopoShell s = topo_shell();
    // Checking the header also checks its faces, so cases with a face A can only give their
    // expected code when the faces themselves pass.
    const bool faces_check = zq_check((zq_ob*)s.a.face) == 0 && zq_check((zq_ob*)s.b.face) == 0;
    // The fields are tested in the order fA, fB, ftol. A header with no faces and a negative ftol
    // therefore reports 2 and not 4. An ftol of zero is accepted.
    struct Case {
        bool fA, fB;
        double ftol;
        int want;
    } cases[] = {
        {false, true, 0.1, 2},  {false, false, -1, 2}, {true, false, 0.1, 3},
        {true, true, -1e-9, 4}, {true, true, 0.0, 0},  {true, true, 0.1, 0},
    };
    for (const Case& c : cases) {
        if (c.fA && !faces_check)
            continue;  // the face class cannot vouch for its faces yet
        zq_xff_header* h = new_header();
        h->fA = c.fA ? s.a.face : NULL;
        h->fB = c.fB ? s.b.face : NULL;
        h->ftol = c.ftol;
        EXPECT_EQ(zq_check((zq_ob*)h), c.want) << c.fA << c.fB << c.ftol;
        ::testing::internal::CaptureStdout();
        // The debug check returns 100 for a failure of either kind, so the printed message is what
        // tells the codes apart.
        EXPECT_EQ(zq_get_class_record(ZQ_XFF_HEADER_ID)->check_debug((zq_ob*)h, 0), c.want ? 100 : 0);
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (c.want) {
            EXPECT_NE(out.find(zq_message((zq_ob*)h, c.want)), std::string::npos) << out;
        }
        zq_delete_var(&h);
    }
    // The headers have been deleted by now, but the faces they pointed at still belong to the
    // shell.
    topo_free_shell(s.shell);
}

TEST_F(ZqXff, DeleteFreesEntriesAndTheirTrimEdgesButNotTheFaces)
{
    TopoShell s = topo_shell();
    zq_xff_header* h = new_header();
    h->fA = s.a.face;
    h->fB = s.b.face;
    // The first call finds a null head and must set it, which is why the address of the pointer is
    // passed.
    for (int i = 0; i < 3; ++i)
        zq_xff_add_tedl(&h->nteAdp)->te = loose_te();
    zq_tedl* b = zq_xff_add_tedl(&h->nteBdp);
    b->te = loose_te();
    // This edge belongs to the shell. It is left out of the size below and must survive the
    // deletion of the header.
    b->ote0 = s.b.te[0];
    // The entries form a closed ring, so prev of the head is the last entry.
    EXPECT_EQ(h->nteAdp->prev->next, h->nteAdp);

    // The size of an edge includes what it owns, so it exceeds the bare record. The four loose
    // edges are built alike, and one size serves for all.
    const int te_size = zq_size(h->nteAdp->te);
    EXPECT_GT(te_size, (int)sizeof(zq_tedge));
    EXPECT_EQ(zq_size((zq_ob*)h), (int)sizeof(zq_xff_header) + 4 * ((int)sizeof(zq_tedl) + te_size));

    // Leaks of the entries or their trim edges show under the sanitizer.
    zq_delete_var(&h);
    EXPECT_EQ(h, nullptr);
    // Reading the shell after the deletion shows that its rings, its trim edge and the surface of
    // face A are still there.
    EXPECT_TRUE(topo_shell_rings_ok(s.shell));
    EXPECT_EQ(s.b.te[0]->id, ZQ_TEDGE_ID);
    EXPECT_EQ(s.a.face->srf->id, ZQ_SURFACE_ID);
    topo_free_shell(s.shell);
}

TEST_F(ZqXff, PrintShowsCountsThenEntries)
{
    zq_xff_header* h = new_header();
    h->ftol = 0.5;
    {
        PrintCapture out;
        EXPECT_EQ(zq_print((zq_ob*)h, 0), 0);
        EXPECT_EQ(out.text().find("ZQ_FFXHP"), std::string::npos);
    }
    {
        PrintCapture out;
        EXPECT_EQ(zq_print((zq_ob*)h, 1), 0);
        EXPECT_NE(out.text().find("->ftol     0.5\n"), std::string::npos) << out.text();
        EXPECT_NE(out.text().find("Number new face A tedges:  0\nNumber new face B tedges:  0\n"), std::string::npos);
    }

    zq_tedl* a0 = zq_xff_add_tedl(&h->nteAdp);
    a0->te = loose_te();
    a0->V_id0 = 7;
    a0->V_id1 = 8;
    a0->lhs = -1;
    a0->rhs = 1;
    // The entry points at its own edge only to have something to print. The edge is freed once,
    // through te, while the unset ote0 prints as nil.
    a0->ote1 = (zq_tedge*)a0->te;
    a0->t1 = 0.25;
    zq_xff_add_tedl(&h->nteAdp)->te = loose_te();
    zq_xff_add_tedl(&h->nteBdp)->te = loose_te();
    {
        PrintCapture out;
        EXPECT_EQ(zq_print((zq_ob*)h, 1), 0);
        EXPECT_NE(out.text().find("Number new face A tedges:  2\nNumber new face B tedges:  1\n"), std::string::npos);
        // Level 1 stops at the counts, and the entries appear from level 2.
        EXPECT_EQ(out.text().find("List of ZQ_TEDLs"), std::string::npos);
    }
    {
        PrintCapture out;
        EXPECT_EQ(zq_print((zq_ob*)h, 2), 0);
        const std::string& text = out.text();
        const size_t a = text.find("\nList of ZQ_TEDLs in ->nteAdp\n");
        const size_t b = text.find("\nList of ZQ_TEDLs in ->nteBdp\n");
        ASSERT_NE(a, std::string::npos);
        ASSERT_NE(b, std::string::npos);
        EXPECT_LT(a, b);
        EXPECT_NE(text.find("->nteAdp   0:     V_id0 =    7     V_id1 =    8\n"), std::string::npos) << text;
        EXPECT_NE(text.find("                    lhs =   -1       rhs =    1\n"), std::string::npos);
        EXPECT_NE(text.find("  (t1 = 0.25)\n"), std::string::npos);
        EXPECT_NE(text.find("ote0: (nil)\n\n"), std::string::npos);
        // Face B's entry is listed with the same label.
        EXPECT_NE(text.find("->nteAdp   0:", b), std::string::npos);
        // Numbering starts again at 0 for the second ring. If it ran on from the two entries of
        // face A, the entry of face B would be labelled 2.
        EXPECT_EQ(text.find("->nteAdp   2:"), std::string::npos);
    }
    zq_delete_var(&h);
}
