/*
 * Checks shells, which are rings of faces whose trim edges may be paired as twins across faces.
 * Two shapes are used: the open fixture from topo_shell, with one twin pair, and a closed pillow
 * with every trim edge paired. The outer flag has to agree with that pairing, and twins have to
 * survive writing, reading and copying. Malformed streams are made by patching a good one at
 * offsets counted from its end, where the twin list, the outer flag and the box dimension sit.
 */
#include "Components/ZQ/src/zq_o_shell.h"

#include "Components/ZQ/src/zq_box.h"
#include "zq_test_support.h"
#include "zq_topo_fixture.h"

#include <cstdint>

namespace {

using ZqShell = ZqTest;

// Two faces, eight trim edges, one twin pair: twin positions, outer, box.
constexpr int kTrimEdges = 8;

std::string o_shell_be32(int32_t v)
{
    // Shifting the unsigned value keeps negative input well defined: -1 becomes four 0xff bytes.
    uint32_t u = (uint32_t)v;
    return std::string{(char)(u >> 24), (char)(u >> 16), (char)(u >> 8), (char)u};
}

// Overwrites the 32-bit integer `from_end` bytes before the end.
std::string o_shell_patch(std::string bytes, size_t from_end, int32_t v)
{
    // The string must be at least from_end bytes long, otherwise the subtraction wraps and replace
    // throws.
    bytes.replace(bytes.size() - from_end, 4, o_shell_be32(v));
    return bytes;
}

// Offsets from the end of a written fixture shell without box: the box's
// dimension is the last int, outer before it, then the positions and N.
constexpr size_t kOuterAt = 8;
size_t position_at(int i)
{
    // Position 0 starts 8 + 4 * 8 = 40 bytes before the end and position 7 starts 12 before it,
    // right in front of outer.
    return kOuterAt + 4 * (kTrimEdges - i);
}
// The count precedes the eight positions: 8 + 32 + 4 = 44 bytes before the end.
constexpr size_t kCountAt = kOuterAt + 4 * kTrimEdges + 4;

TEST_F(ZqShell, FixtureShellChecksAndItsOuterFlagMustMatchItsUnpairedEdges)
{
    TopoShell s = topo_shell();
    zq_ob* sh = (zq_ob*)s.shell;
    EXPECT_EQ(zq_check(sh), 0);
    EXPECT_EQ(zq_count(sh), 2);
    EXPECT_EQ(zq_index(sh, 1), (zq_ob*)s.b.face);
    // Indices run round the ring of two faces from face a at 0, so 1 and -1 both reach b, and 2 is
    // a again.
    EXPECT_EQ(zq_index(sh, -1), (zq_ob*)s.b.face);
    EXPECT_EQ(zq_index(sh, 2), (zq_ob*)s.a.face);
    // Six of the eight trim edges have no twin, so the shell is open and 0 is the only flag that
    // fits. 1 and -1 claim a closed shell and get their own codes, and so do values beyond that
    // range.
    s.shell->outer = 1;
    EXPECT_EQ(zq_check(sh), 10);
    s.shell->outer = -1;
    EXPECT_EQ(zq_check(sh), 11);
    s.shell->outer = 2;
    EXPECT_EQ(zq_check(sh), 9);
    s.shell->outer = -2;
    EXPECT_EQ(zq_check(sh), 8);
    s.shell->outer = 0;
    // With the flag valid again, a face that does not name the shell as its owner is what remains
    // to be found.
    s.b.face->owner = NULL;
    EXPECT_EQ(zq_check(sh), 7);
    s.b.face->owner = sh;
    topo_free_shell(s.shell);
}

// A closed pillow: two copies of the unit square, the second with its
// normal flipped, every trim edge of it the twin of its copy's.
zq_shell* pillow()
{
    // Both squares are built at the same place, so their edges coincide one to one.
    TopoSquare a = topo_square(0), b = topo_square(0);
    for (int i = 0; i < 4; ++i) {
        // A twin pair shares a single edge: a's trim edge keeps its own, and b's is deleted, which
        // also clears b's pointer to it.
        zq_delete(&b.te[i]->edge);
        a.te[i]->twin = b.te[i];
        b.te[i]->twin = a.te[i];
    }
    // The faces coincide, so flipping one normal is what gives the closed shell two opposite
    // sides.
    b.face->flipnorm = 1;
    zq_shell* sh = (zq_shell*)zq_create(ZQ_SHELL_ID);
    // The shell is alone in its own ring, so it links to itself; the two faces below are each
    // other's next and prev.
    sh->next = sh->prev = sh;
    sh->outer = 1;
    sh->face = a.face;
    a.face->next = a.face->prev = b.face;
    b.face->next = b.face->prev = a.face;
    a.face->owner = b.face->owner = (zq_ob*)sh;
    return sh;
}

TEST_F(ZqShell, ClosedShellMustNotSayItIsOpen)
{
    zq_shell* sh = pillow();
    EXPECT_EQ(zq_check((zq_ob*)sh), 0);
    // Both 1 and -1 suit a shell without unpaired edges; only 0, which says open, is refused.
    sh->outer = -1;
    EXPECT_EQ(zq_check((zq_ob*)sh), 0);
    sh->outer = 0;
    EXPECT_EQ(zq_check((zq_ob*)sh), 12);
    sh->outer = 1;
    // Every pair survives a write and read.
    zq_ob* back = zq_test_read(zq_test_write((zq_ob*)sh));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(topo_twin_map(((zq_shell*)back)->face), topo_twin_map(sh->face));
    EXPECT_EQ(zq_check(back), 0);
    zq_delete(&back);
    topo_free_shell(sh);
}

TEST_F(ZqShell, TwinsRunningTheSameWayAreTracedToInconsistentNormals)
{
    TopoShell s = topo_shell();
    // Same flipnorm on both faces and now the same revedge.
    s.b.te[3]->revedge = s.a.te[1]->revedge;
    // Twins on faces with equal flipnorm have to run in opposite directions along their edge.
    EXPECT_EQ(zq_check((zq_ob*)s.shell), 14);
    ::testing::internal::CaptureStdout();
    // The plain check returns at its first finding, while the debug check prints more than one,
    // here both 14 and 16.
    EXPECT_EQ(zq_get_class_record(ZQ_SHELL_ID)->check_debug((zq_ob*)s.shell, 0), 100);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("14: "), std::string::npos);
    EXPECT_NE(out.find("16: "), std::string::npos);
    topo_free_shell(s.shell);
}

TEST_F(ZqShell, BoxIsTheUnionOfTheFacesAndFollowsScaleAndTranslate)
{
    TopoShell s = topo_shell();
    zq_ob* sh = (zq_ob*)s.shell;
    double lo[3], hi[3];
    // The two unit squares lie side by side along x, so their union is [0, 2] by [0, 1].
    ASSERT_EQ(zq_box_get(sh, lo, hi), 0);
    EXPECT_DOUBLE_EQ(lo[0], 0);
    EXPECT_DOUBLE_EQ(hi[0], 2);
    EXPECT_DOUBLE_EQ(lo[1], 0);
    EXPECT_DOUBLE_EQ(hi[1], 1);
    EXPECT_EQ(zq_check(sh), 0);
    double V[3] = {0, 0, 3};
    ASSERT_EQ(zq_translate(sh, V), 0);
    // Reads the stored box directly, so the translation itself has to move it. Doubling about the
    // origin then takes x from 2 to 4 and z from 3 to 6.
    EXPECT_DOUBLE_EQ(s.shell->box->min[2], 3);
    double C[3] = {0, 0, 0};
    ASSERT_EQ(zq_scale(sh, C, 2), 0);
    EXPECT_DOUBLE_EQ(s.shell->box->max[0], 4);
    EXPECT_DOUBLE_EQ(s.shell->box->max[2], 6);
    // The faces moved with it: a fresh box agrees.
    zq_boxdel(sh);
    ASSERT_EQ(zq_box_get(sh, lo, hi), 0);
    EXPECT_DOUBLE_EQ(hi[0], 4);
    EXPECT_DOUBLE_EQ(lo[2], 6);
    topo_free_shell(s.shell);
}

TEST_F(ZqShell, WrittenShellReadsBackWithEveryTwinPair)
{
    TopoShell s = topo_shell();
    // The map describes the pairing without addresses, so maps of different shells can be
    // compared.
    const std::string twins = topo_twin_map(s.shell->face);
    const std::string bytes = zq_test_write((zq_ob*)s.shell);
    ASSERT_FALSE(bytes.empty());
    // The write leaves the twins as they were.
    EXPECT_EQ(topo_twin_map(s.shell->face), twins);
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    // Rewritten before anything builds the faces' boxes.
    EXPECT_TRUE(zq_test_write(back) == bytes);
    zq_shell* r = (zq_shell*)back;
    EXPECT_EQ(zq_compare((zq_ob*)s.shell, back), 0);
    EXPECT_EQ(zq_check(back), 0);
    EXPECT_TRUE(topo_shell_rings_ok(r));
    EXPECT_EQ(topo_twin_map(r->face), twins);
    // zq_delete returns null once the object is gone.
    EXPECT_EQ(zq_delete(&back), nullptr);
    topo_free_shell(s.shell);
}

TEST_F(ZqShell, CopyMirrorsTheTwinPairingAndDeleteFreesEverything)
{
    TopoShell s = topo_shell();
    zq_ob* copy = zq_copy((zq_ob*)s.shell);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)s.shell, copy), 0);
    EXPECT_EQ(zq_check(copy), 0);
    EXPECT_TRUE(topo_shell_rings_ok((zq_shell*)copy));
    EXPECT_EQ(topo_twin_map(((zq_shell*)copy)->face), topo_twin_map(s.shell->face));
    zq_delete(&copy);
    EXPECT_EQ(copy, nullptr);
    // Deleted through zq_delete rather than the fixture's helper, so the library has to release
    // the faces and edges by itself.
    zq_ob* own = (zq_ob*)s.shell;
    zq_delete(&own);
}

TEST_F(ZqShell, BadStreamsFailTheRead)
{
    TopoShell s = topo_shell();
    const std::string good = zq_test_write((zq_ob*)s.shell);
    ASSERT_FALSE(good.empty());
    // The name and its zero take 9 bytes; the marker in front of the first face follows. It is 1
    // before a face and 0 after the last one.
    const size_t first_marker = std::string("ZQ_SHELL").size() + 1;
    const std::string face = zq_test_write((zq_ob*)s.a.face);
    // Twin positions count from 1, and 0 means no twin. In the good stream entry 1 holds 8 and
    // entry 7 holds 2. The own-twin case sets entry 1 to 2 and clears entry 7, so no other entry
    // contradicts it; the case not named back lets entry 0 name the third trim edge, which has no
    // twin.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"twin position past the end", o_shell_patch(good, position_at(1), kTrimEdges + 1)},
        {"negative twin position", o_shell_patch(good, position_at(1), -1)},
        {"trim edge its own twin", o_shell_patch(o_shell_patch(good, position_at(1), 2), position_at(7), 0)},
        {"twin not named back", o_shell_patch(good, position_at(0), 3)},
        {"trim-edge count too high", o_shell_patch(good, kCountAt, kTrimEdges + 1)},
        {"trim-edge count zero", o_shell_patch(good, kCountAt, 0)},
        {"outer out of range", o_shell_patch(good, kOuterAt, 2)},
        {"box of another dimension", o_shell_patch(good, 4, 2)},
        {"no face", std::string("ZQ_SHELL", 9) + o_shell_be32(0)},
        {"bad face marker", o_shell_patch(good.substr(0, first_marker + 4), 4, 2) + good.substr(first_marker + 4)},
        {"member of another class",
         std::string("ZQ_SHELL", 9) + o_shell_be32(1) + zq_test_write((zq_ob*)s.a.face->srf) + o_shell_be32(0)},
        {"truncated", good.substr(0, good.size() - 1)},
        // A face read alone in the shell's place reads but the list no longer fits.
        {"fewer trim edges than the list",
         std::string("ZQ_SHELL", 9) + o_shell_be32(1) + face + o_shell_be32(0) + good.substr(good.size() - kCountAt)},
    };
    for (const Case& c : cases) {
        zq_ob* back = zq_test_read(c.bytes);
        EXPECT_EQ(back, nullptr) << c.what;
        // Frees a shell that was read against expectation, so that a failing case does not leak as
        // well.
        zq_delete(&back);
    }
    // A consistent rewrite of the same list still reads.
    zq_ob* back = zq_test_read(good);
    EXPECT_NE(back, nullptr);
    zq_delete(&back);
    topo_free_shell(s.shell);
}

TEST_F(ZqShell, WriteRefusesAnOuterFlagOutOfRange)
{
    TopoShell s = topo_shell();
    s.shell->outer = 3;
    EXPECT_TRUE(zq_test_write((zq_ob*)s.shell).empty());
    // Back to the valid flag before the shell is freed.
    s.shell->outer = 0;
    topo_free_shell(s.shell);
}

TEST_F(ZqShell, PrintNamesTheFaceCount)
{
    TopoShell s = topo_shell();
    PrintCapture out;
    EXPECT_EQ(zq_print((zq_ob*)s.shell, 1), 0);
    EXPECT_NE(out.text().find("->outer 0\n"), std::string::npos);
    EXPECT_NE(out.text().find("Shell has 2 faces.\n"), std::string::npos);
    // At level 1 the faces are counted but not printed one by one.
    EXPECT_EQ(out.text().find("Shell Face"), std::string::npos);
    topo_free_shell(s.shell);
}

TEST_F(ZqShell, DISABLED_WriteTheFuzzSeeds)
{
    TopoShell s = topo_shell();
    zq_test_write_seed("seed-shell", (zq_ob*)s.shell);
    topo_free_shell(s.shell);
}

}  // namespace
