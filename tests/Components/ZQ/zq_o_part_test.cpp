/*
 * Drives parts and assemblies, which hold their members in closed rings: a part enters its shells
 * at oshell, an assembly its parts at part0, and each member points back through owner. The
 * helpers here build such rings by hand from translated fixture shells, and the tests then box,
 * transform, delete, copy, store and print them. A part works out its box on request, while an
 * assembly keeps one that can be emptied and rebuilt. Deleting the top object ends the life of its
 * members, so tests free only that.
 */
#include "Components/ZQ/src/zq_o_part.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_object.h"
#include "zq_test_support.h"
#include "zq_topo_fixture.h"

#include <cstdint>
#include <initializer_list>

namespace {

using ZqPart = ZqTest;

std::string o_part_be32(int32_t v)
{
    // Going through an unsigned value keeps the shifts well defined for negative counts: -1
    // becomes four FF bytes and 2 becomes 00 00 00 02.
    uint32_t u = (uint32_t)v;
    return std::string{(char)(u >> 24), (char)(u >> 16), (char)(u >> 8), (char)u};
}

// The fixture shell moved up by dz, as a ring of its own.
zq_shell* shell_at(double dz)
{
    zq_shell* sh = topo_shell().shell;
    double V[3] = {0, 0, dz};
    EXPECT_EQ(zq_translate((zq_ob*)sh, V), 0);
    return sh;
}

// A part owning the given shells in this order.
zq_part* part_of(std::initializer_list<zq_shell*> shells)
{
    zq_part* part = (zq_part*)zq_create(ZQ_PART_ID);
    // The part starts as a ring of one and is relinked if it later joins an assembly.
    part->next = part->prev = part;
    for (zq_shell* sh : shells) {
        sh->owner = (zq_ob*)part;
        // The first shell becomes the entry and its own neighbour on both sides. Old links are
        // overwritten, so a shell passed in must not belong to another ring.
        if (!part->oshell) {
            part->oshell = sh->next = sh->prev = sh;
            continue;
        }
        sh->next = part->oshell;
        // Placing a shell just before the entry puts it at the end of the ring. The old last shell
        // has to be read from oshell->prev before that pointer is changed below.
        sh->prev = part->oshell->prev;
        sh->prev->next = sh;
        part->oshell->prev = sh;
    }
    return part;
}

// An assembly owning the given parts in this order.
zq_assembly* assembly_of(std::initializer_list<zq_part*> parts)
{
    zq_assembly* assy = (zq_assembly*)zq_create(ZQ_ASSEMBLY_ID);
    for (zq_part* part : parts) {
        part->owner = (zq_ob*)assy;
        if (!assy->part0) {
            assy->part0 = part->next = part->prev = part;
            continue;
        }
        // The same splice as for shells: the new part goes in before the entry, which keeps the
        // order of the list.
        part->next = assy->part0;
        part->prev = assy->part0->prev;
        part->prev->next = part;
        assy->part0->prev = part;
    }
    return assy;
}

TEST_F(ZqPart, PartBoxgetJoinsItsShellsAndPartKeepsNoBox)
{
    zq_part* part = part_of({shell_at(0), shell_at(5)});
    zq_ob* p = (zq_ob*)part;
    EXPECT_EQ(zq_check(p), 0);
    EXPECT_EQ(zq_count(p), 2);
    double lo[3], hi[3];
    // Both shells span 0 to 2 in x; in z the lower one gives 0 and the raised one 5.
    ASSERT_EQ(zq_box_get(p, lo, hi), 0);
    EXPECT_DOUBLE_EQ(lo[0], 0);
    EXPECT_DOUBLE_EQ(hi[0], 2);
    EXPECT_DOUBLE_EQ(lo[2], 0);
    EXPECT_DOUBLE_EQ(hi[2], 5);
    // No box is kept on a part, so asking for it gives null and setting one fails, although
    // zq_box_get works.
    EXPECT_EQ(zq_box(p), nullptr);
    EXPECT_EQ(zq_box_set(p, lo, hi), -1);
    EXPECT_EQ(zq_box_get(p, lo, NULL), -1);
    EXPECT_EQ(zq_dim(p), 3);
    // A shell in the ring without its owner pointer fails the check with 3. The owner is put back
    // before the part is deleted.
    part->oshell->next->owner = NULL;
    EXPECT_EQ(zq_check(p), 3);
    part->oshell->next->owner = p;
    zq_delete(&p);
}

TEST_F(ZqPart, EmptyAssemblyFailsItsCheckOnItsEmptyBox)
{
    zq_ob* assy = zq_create(ZQ_ASSEMBLY_ID);
    EXPECT_EQ(zq_check(assy), 3);
    EXPECT_EQ(zq_count(assy), 0);
    double C[3] = {0, 0, 0};
    // With nothing in it the assembly has no extent, and scaling reports failure.
    EXPECT_EQ(zq_scale(assy, C, 2), -1);
    EXPECT_EQ(zq_dim(assy), 3);
    zq_delete(&assy);
}

TEST_F(ZqPart, AssemblyBoxScalesOnceAndAnEmptiedBoxWaitsForTheNextBoxCall)
{
    zq_assembly* assy = assembly_of({part_of({shell_at(0)})});
    zq_ob* a = (zq_ob*)assy;
    EXPECT_EQ(zq_check(a), 0);
    // This call builds the box and leaves it on the assembly, where the lines below read it
    // directly.
    zq_mmbox* box = zq_box(a);
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->max[0], 2);
    double C[3] = {0, 0, 0};
    ASSERT_EQ(zq_scale(a, C, 2), 0);
    // 2 becomes 4 in x and 1 becomes 2 in y; a box scaled twice would show 8 in x.
    EXPECT_DOUBLE_EQ(assy->box->max[0], 4);
    EXPECT_DOUBLE_EQ(assy->box->max[1], 2);

    // Rows of a matrix that only moves x by 1.
    double M0[4] = {1, 0, 0, 1}, M1[4] = {0, 1, 0, 0}, M2[4] = {0, 0, 1, 0}, M3[4] = {0, 0, 0, 1};
    double* M[4] = {M0, M1, M2, M3};
    ASSERT_EQ(zq_transform(a, M), 0);
    // A general transform empties the kept box instead of updating it, so code reading assy->box
    // directly must test it first.
    EXPECT_FALSE(zq_q_box_valid(assy->box));
    // Scaling still moves the members but leaves an empty box empty.
    ASSERT_EQ(zq_scale(a, C, 2), 0);
    EXPECT_FALSE(zq_q_box_valid(assy->box));
    box = zq_box(a);
    ASSERT_TRUE(zq_q_box_valid(box));
    // In x the range 0..2 is scaled to 0..4, moved to 1..5 and scaled again to 2..10; in y the top
    // goes from 1 to 2 to 4.
    EXPECT_DOUBLE_EQ(box->min[0], 2);
    EXPECT_DOUBLE_EQ(box->max[0], 10);
    EXPECT_DOUBLE_EQ(box->max[1], 4);
    zq_delete(&a);
}

TEST_F(ZqPart, DeletingAPartMovesTheAssemblysEntry)
{
    zq_part* p1 = part_of({shell_at(0)});
    zq_part* p2 = part_of({shell_at(1)});
    zq_part* p3 = part_of({shell_at(2)});
    zq_assembly* assy = assembly_of({p1, p2, p3});
    zq_ob* gone = (zq_ob*)p1;
    // p1 is the entry, so part0 must move on to p2 and the ring close over p2 and p3.
    zq_delete(&gone);
    EXPECT_EQ(assy->part0, p2);
    EXPECT_EQ(p2->prev, p3);
    EXPECT_EQ(p3->next, p2);
    EXPECT_EQ(zq_count((zq_ob*)assy), 2);
    // p3 is not the entry: part0 stays, and p2 becomes its own neighbour on both sides.
    gone = (zq_ob*)p3;
    zq_delete(&gone);
    EXPECT_EQ(assy->part0, p2);
    EXPECT_EQ(p2->next, p2);
    EXPECT_EQ(p2->prev, p2);
    gone = (zq_ob*)p2;
    zq_delete(&gone);
    // Removing the last part clears the entry, and the empty assembly can still be deleted.
    EXPECT_EQ(assy->part0, nullptr);
    zq_ob* a = (zq_ob*)assy;
    zq_delete(&a);
}

TEST_F(ZqPart, DeletingTheOuterShellMovesThePartsEntry)
{
    zq_shell* s1 = shell_at(0);
    zq_shell* s2 = shell_at(1);
    zq_part* part = part_of({s1, s2});
    zq_ob* gone = (zq_ob*)s1;
    // The part follows the same rule as the assembly: its entry moves to the next shell, then
    // becomes null when the last one goes.
    zq_delete(&gone);
    EXPECT_EQ(part->oshell, s2);
    EXPECT_EQ(s2->next, s2);
    EXPECT_EQ(s2->prev, s2);
    gone = (zq_ob*)s2;
    zq_delete(&gone);
    EXPECT_EQ(part->oshell, nullptr);
    zq_ob* p = (zq_ob*)part;
    // A part without shells passes its check, unlike an empty assembly, which answers 3.
    EXPECT_EQ(zq_check(p), 0);
    zq_delete(&p);
}

TEST_F(ZqPart, CopiesCompareEqualAndOwnTheirMembers)
{
    zq_assembly* assy = assembly_of({part_of({shell_at(0), shell_at(3)}), part_of({shell_at(7)})});
    zq_ob* a = (zq_ob*)assy;
    zq_ob* copy = zq_copy(a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(zq_compare(a, copy), 0);
    EXPECT_EQ(zq_check(copy), 0);
    zq_assembly* c = (zq_assembly*)copy;
    ASSERT_TRUE(zq_q_box_valid(c->box));
    // 7 is the height of the highest shell, which sits in the second part.
    EXPECT_DOUBLE_EQ(c->box->max[2], 7);
    zq_part* part = c->part0;
    for (int i = 0; i < 2; ++i, part = part->next) {
        EXPECT_EQ(part->owner, copy);
        // The members must be new objects, owned by the copy and not by the source.
        EXPECT_NE((zq_ob*)part, zq_index(a, i));
        zq_shell* sh = part->oshell;
        do {
            EXPECT_EQ(sh->owner, (zq_ob*)part);
            EXPECT_TRUE(topo_shell_rings_ok(sh));
            sh = sh->next;
        } while (sh != part->oshell);
    }
    // The first part has two shells and the second has one, so they compare as different.
    EXPECT_EQ(zq_compare(zq_index(a, 0), zq_index(copy, 1)), 501);
    zq_ob* lone = zq_copy((zq_ob*)assy->part0);
    ASSERT_NE(lone, nullptr);
    // A part copied on its own has no owner and is a ring of one, even though its source sits in a
    // ring of two.
    EXPECT_EQ(zq_owner(lone), nullptr);
    EXPECT_EQ(zq_next(lone), lone);
    EXPECT_EQ(zq_compare(lone, (zq_ob*)assy->part0), 0);
    zq_delete(&lone);
    zq_delete(&copy);
    zq_delete(&a);

    // An empty box is copied as it is.
    zq_ob* empty = zq_create(ZQ_ASSEMBLY_ID);
    ASSERT_NE(zq_box(empty), nullptr);
    zq_ob* emptyCopy = zq_copy(empty);
    ASSERT_NE(emptyCopy, nullptr);
    ASSERT_NE(((zq_assembly*)emptyCopy)->box, nullptr);
    // The box object exists but holds no valid range, so a null test alone does not tell whether a
    // box can be used.
    EXPECT_FALSE(zq_q_box_valid(((zq_assembly*)emptyCopy)->box));
    zq_delete(&emptyCopy);
    zq_delete(&empty);
}

TEST_F(ZqPart, WrittenAssemblyReadsBackEqual)
{
    zq_assembly* assy = assembly_of({part_of({shell_at(0), shell_at(3)}), part_of({shell_at(7)})});
    zq_ob* a = (zq_ob*)assy;
    // The box is built before writing so that there is a filled one to store.
    ASSERT_NE(zq_box(a), nullptr);
    const std::string bytes = zq_test_write(a);
    ASSERT_FALSE(bytes.empty());
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    // Rewritten before anything builds the faces' boxes.
    EXPECT_TRUE(zq_test_write(back) == bytes);
    EXPECT_EQ(zq_compare(a, back), 0);
    EXPECT_EQ(zq_check(back), 0);
    zq_assembly* r = (zq_assembly*)back;
    ASSERT_TRUE(zq_q_box_valid(r->box));
    EXPECT_DOUBLE_EQ(r->box->max[2], 7);
    zq_part* part = r->part0;
    for (int i = 0; i < 2; ++i, part = part->next) {
        EXPECT_EQ(part->owner, back);
        // Checks the backward links, which the forward walk of this loop does not use.
        EXPECT_EQ(part->next->prev, part);
        zq_shell* sh = part->oshell;
        do {
            EXPECT_EQ(sh->owner, (zq_ob*)part);
            EXPECT_TRUE(topo_shell_rings_ok(sh));
            sh = sh->next;
        } while (sh != part->oshell);
    }
    zq_delete(&back);
    zq_delete(&a);
}

TEST_F(ZqPart, BadStreamsFailTheRead)
{
    zq_part* part = part_of({shell_at(0)});
    // Stored pieces of real objects, joined below into streams that each carry one fault.
    const std::string shell = zq_test_write((zq_ob*)part->oshell);
    const std::string srf = zq_test_write((zq_ob*)part->oshell->face->srf);
    const std::string good_part = zq_test_write((zq_ob*)part);
    ASSERT_FALSE(shell.empty());
    // The lengths 12 and 8 count the zero byte that ends each name.
    const std::string assy_name("ZQ_ASSEMBLY", 12), part_name("ZQ_PART", 8);
    // A box dimension of zero stands for no box and is followed by no coordinates.
    const std::string no_box = o_part_be32(0);
    // In the 2-D case the 32 zero bytes are enough for two minimum and two maximum doubles, so the
    // dimension is what fails the read, not a short stream.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"part holding a surface", part_name + o_part_be32(1) + srf},
        {"part with more shells than follow", part_name + o_part_be32(2) + shell},
        {"assembly holding a shell", assy_name + o_part_be32(1) + shell + no_box},
        {"assembly with a negative count", assy_name + o_part_be32(-1) + no_box},
        {"assembly with a 2-D box", assy_name + o_part_be32(1) + good_part + o_part_be32(2) + std::string(32, '\0')},
        {"assembly without its box", assy_name + o_part_be32(1) + good_part},
    };
    for (const Case& c : cases) {
        zq_ob* back = zq_test_read(c.bytes);
        EXPECT_EQ(back, nullptr) << c.what;
        // Matters only if a stream was accepted against expectation; then the object is freed and
        // the loop goes on.
        zq_delete(&back);
    }
    // The same pieces put together correctly do read, which ties the failures above to the faults
    // planted in them.
    zq_ob* ok = zq_test_read(assy_name + o_part_be32(1) + good_part + no_box);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(zq_count(ok), 1);
    zq_delete(&ok);
    // A count of zero or below reads a part without shells.
    zq_ob* empty = zq_test_read(part_name + o_part_be32(-3));
    ASSERT_NE(empty, nullptr);
    // This differs from the assembly, where a negative count fails the read.
    EXPECT_EQ(zq_count(empty), 0);
    zq_delete(&empty);
    zq_ob* p = (zq_ob*)part;
    zq_delete(&p);
}

TEST_F(ZqPart, PrintStopsAtLevelOne)
{
    zq_assembly* assy = assembly_of({part_of({shell_at(0)})});
    zq_ob* a = (zq_ob*)assy;
    {
        // Only a part stays silent at level 0; the assembly's own print
        // (which zq_print does not reach at level 0) shows its fields.
        PrintCapture out;
        EXPECT_EQ(zq_get_class_record(ZQ_ASSEMBLY_ID)->print(a, 0), 0);
        EXPECT_NE(out.text().find("assembly pointer: "), std::string::npos);
        EXPECT_NE(out.text().find("->box"), std::string::npos);
        EXPECT_EQ(out.text().find("Assembly has"), std::string::npos);
        EXPECT_EQ(zq_get_class_record(ZQ_PART_ID)->print((zq_ob*)assy->part0, 0), 0);
        // The same capture is still open, so this shows that the part's print added nothing of its
        // own.
        EXPECT_EQ(out.text().find("part pointer"), std::string::npos);
    }
    {
        PrintCapture out;
        EXPECT_EQ(zq_print(a, 1), 0);
        EXPECT_NE(out.text().find("->part0"), std::string::npos);
        // Level 1 shows the assembly's fields but stops before its members; the counts of parts
        // and shells are expected at level 3.
        EXPECT_EQ(out.text().find("Assembly has"), std::string::npos);
    }
    {
        PrintCapture out;
        EXPECT_EQ(zq_print(a, 3), 0);
        EXPECT_NE(out.text().find("Assembly has 1 parts.\n"), std::string::npos);
        EXPECT_NE(out.text().find("Part has 1 shell(s)\n"), std::string::npos);
    }
    zq_delete(&a);
}

// Skipped by googletest unless disabled tests are asked for, since it writes a file and checks
// nothing.
TEST_F(ZqPart, DISABLED_WriteTheFuzzSeeds)
{
    zq_assembly* assy = assembly_of({part_of({shell_at(0), shell_at(3)}), part_of({shell_at(7)})});
    zq_ob* a = (zq_ob*)assy;
    // Called for its effect: the assembly then has a filled box, and the seed includes one.
    zq_box(a);
    zq_test_write_seed("seed-assembly", a);
    zq_delete(&a);
}

}  // namespace
