/*
 * Checks the ZQ point array, a grid of nodes linked left, right, down and up between a first node,
 * sp1, and a last one, spn. Tests fill a small grid whose coordinates encode each node's place,
 * then write, copy, compare, move or damage it. The cached box takes part throughout: it is
 * written and moved with the points, emptied by a mirror, and ignored by copy and compare. The
 * stream tests cut input short, and the last checks limit output through a replaced write
 * function.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_o_sp_ary.h"

#include <functional>
#include <vector>

namespace {

using ZqSpArray = ZqTest;

// Row j, column i.
zq_spt* node_at(zq_sp_ary* ary, int i, int j)
{
    // Climbs the first column to row j, then walks right to column i. The links are followed
    // unchecked, so i and j must lie inside the grid.
    zq_spt* n = ary->sp1;
    for (int k = 0; k < j; ++k)
        n = n->vnext;
    for (int k = 0; k < i; ++k)
        n = n->unext;
    return n;
}

// Point (i, j) holds (i, j, 10 i + j).
zq_sp_ary* o_sp_ary_numbered(int nu, int nv)
{
    // The z value tells nodes apart in results: node (2, 3) holds 23.
    zq_sp_ary* ary = zq_bld_sp_ary(nu, nv, 3);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            double* P = node_at(ary, i, j)->P;
            P[0] = i;
            P[1] = j;
            P[2] = 10 * i + j;
        }
    return ary;
}

// Frees the array on any way out of a test, including the early return of a failed ASSERT. It
// keeps its own copy of the pointer, so a test that uses it must not delete the array as well.
struct Deleter {
    zq_sp_ary* ary;
    ~Deleter() { zq_delete_var(&ary); }
};

TEST_F(ZqSpArray, TheBuilderMakesAZeroGridWithItsLastNodeTopRight)
{
    zq_sp_ary* ary = zq_bld_sp_ary(3, 2, 3);
    Deleter d{ary};
    ASSERT_NE(ary, nullptr);
    EXPECT_EQ(ary->id, ZQ_SP_ARRAY_ID);
    EXPECT_EQ(zq_check((zq_ob*)ary), 0);
    EXPECT_EQ(ary->spn, node_at(ary, 2, 1));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(node_at(ary, i, j)->P[k], 0.0);
    EXPECT_EQ(zq_bld_spt_n(0, 2, 3), nullptr);
    // The nodes do not count as child objects: the array reports none and has no next object.
    EXPECT_EQ(zq_count((zq_ob*)ary), 0);
    EXPECT_EQ(zq_next((zq_ob*)ary), nullptr);
    EXPECT_EQ(zq_dim((zq_ob*)ary), 3);
    // Each of the six nodes adds its own struct and three doubles to the array's struct.
    EXPECT_EQ(zq_size((zq_ob*)ary), (int)(sizeof(zq_sp_ary) + 6 * (sizeof(zq_spt) + 3 * sizeof(double))));
}

TEST_F(ZqSpArray, AnEmptyArrayChecksPrintsItsHeaderAndIsNotWritten)
{
    zq_sp_ary* ary = zq_bld_sp_ary(0, 0, 3);
    Deleter d{ary};
    EXPECT_EQ(zq_check((zq_ob*)ary), 0);
    PrintCapture cap;
    EXPECT_EQ(zq_print((zq_ob*)ary, 1), 0);
    EXPECT_NE(cap.text().find("->nv           0\n"), std::string::npos);
    EXPECT_EQ(zq_print((zq_ob*)ary, 2), -1);  // no rows to print
    // An empty grid is valid in memory but has no form in the stream, and the reader likewise
    // refuses sizes below 1.
    EXPECT_EQ(zq_test_write((zq_ob*)ary), "");
    EXPECT_EQ(zq_box((zq_ob*)ary), nullptr);
}

TEST_F(ZqSpArray, PrintShowsRowsFromTheTopDown)
{
    // In z, row 0 holds 0 and 10, and row 1 holds 1 and 11. The row farther up the grid has to
    // come first in the text.
    zq_sp_ary* ary = o_sp_ary_numbered(2, 2);
    Deleter d{ary};
    PrintCapture cap;
    EXPECT_EQ(zq_print((zq_ob*)ary, 2), 0);
    const std::string& text = cap.text();
    size_t top = text.find("         1         11 \n");     // z of row 1
    size_t bottom = text.find("         0         10 \n");  // z of row 0
    ASSERT_NE(top, std::string::npos) << text;
    ASSERT_NE(bottom, std::string::npos) << text;
    EXPECT_LT(top, bottom);
    EXPECT_NE(text.find("     (->sp1)\n"), std::string::npos);
}

TEST_F(ZqSpArray, AWrittenArrayReadsBackEqual)
{
    zq_sp_ary* ary = o_sp_ary_numbered(3, 4);
    Deleter d{ary};
    ASSERT_NE(zq_box((zq_ob*)ary), nullptr);
    std::string bytes = zq_test_write((zq_ob*)ary);
    ASSERT_FALSE(bytes.empty());
    // dim, nu, nv after the class name.
    EXPECT_EQ(hex(bytes.substr(12, 12)), "000000030000000300000004");
    zq_sp_ary* back = (zq_sp_ary*)zq_test_read(bytes);
    Deleter b{back};
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)ary, (zq_ob*)back), 0);
    EXPECT_EQ(zq_check((zq_ob*)back), 0);
    // The reader has to set spn itself, to the top right node (2, 3).
    EXPECT_EQ(back->spn, node_at(back, 2, 3));
    EXPECT_EQ(back->spn->P[2], 23.0);
    ASSERT_NE(back->box, nullptr);
    EXPECT_EQ(back->box->max[2], 23.0);

    zq_sp_ary* copy = (zq_sp_ary*)zq_copy((zq_ob*)ary);
    Deleter c{copy};
    EXPECT_EQ(zq_compare((zq_ob*)ary, (zq_ob*)copy), 0);
    // The original has a box, but the copy starts without one.
    EXPECT_EQ(copy->box, nullptr);
    EXPECT_EQ(zq_check((zq_ob*)copy), 0);
}

TEST_F(ZqSpArray, CompareLooksAtSizesAndPointsButNotBoxes)
{
    zq_sp_ary* a = o_sp_ary_numbered(3, 2);
    zq_sp_ary* b = o_sp_ary_numbered(3, 2);
    zq_sp_ary* wide = o_sp_ary_numbered(4, 2);
    zq_sp_ary* tall = o_sp_ary_numbered(3, 3);
    zq_sp_ary* flat = zq_bld_sp_ary(3, 2, 2);
    Deleter da{a}, db{b}, dw{wide}, dt{tall}, df{flat};
    // A box that does not match the points at all, to show that the comparison never looks at it.
    double lo[3] = {-5, -5, -5}, hi[3] = {5, 5, 5};
    zq_box_set((zq_ob*)b, lo, hi);
    EXPECT_EQ(zq_compare((zq_ob*)a, (zq_ob*)b), 0);
    // Dimension, nu, nv and points are told apart by their codes, 501 to 504.
    EXPECT_EQ(zq_compare((zq_ob*)a, (zq_ob*)flat), 501);
    EXPECT_EQ(zq_compare((zq_ob*)a, (zq_ob*)wide), 502);
    EXPECT_EQ(zq_compare((zq_ob*)a, (zq_ob*)tall), 503);
    node_at(b, 1, 1)->P[0] += 1e-3;
    EXPECT_EQ(zq_compare((zq_ob*)a, (zq_ob*)b), 504);
}

TEST_F(ZqSpArray, CheckFindsBrokenGrids)
{
    struct Case {
        const char* name;
        // Damages one thing in an intact 3 by 2 grid; message is the code zq_check must then give.
        std::function<void(zq_sp_ary*)> spoil;
        int message;
    } cases[] = {
        {"negative dim", [](zq_sp_ary* a) { a->dim = -1; }, 2},
        {"nu without nv", [](zq_sp_ary* a) { a->nv = 0; }, 5},
        {"nv without nu", [](zq_sp_ary* a) { a->nu = 0; }, 6},
        {"more columns than nodes", [](zq_sp_ary* a) { a->nu = 4; }, 19},
        {"more rows than nodes", [](zq_sp_ary* a) { a->nv = 3; }, 13},
        {"fewer columns than nodes", [](zq_sp_ary* a) { a->nu = 2; }, 18},
        {"row start linked left", [](zq_sp_ary* a) { node_at(a, 0, 1)->uprev = node_at(a, 1, 0); }, 8},
        {"bottom linked down", [](zq_sp_ary* a) { node_at(a, 1, 0)->vprev = node_at(a, 0, 0); }, 9},
        {"up link not returned", [](zq_sp_ary* a) { node_at(a, 1, 0)->vnext = node_at(a, 2, 1); }, 14},
        {"missing right link", [](zq_sp_ary* a) { node_at(a, 1, 0)->unext = NULL; }, 19},
        {"empty box",
         [](zq_sp_ary* a) {
             // Deleting the box empties it but leaves the object attached, and such a box fails
             // with 23, while an array without a box passes.
             zq_box((zq_ob*)a);
             zq_boxdel((zq_ob*)a);
         },
         23},
    };
    for (const Case& c : cases) {
        zq_sp_ary* ary = o_sp_ary_numbered(3, 2);
        // Collected row by row before the damage, so that node (i, j) stays reachable at j * 3 + i
        // even when the links are broken.
        std::vector<zq_spt*> nodes;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
                nodes.push_back(node_at(ary, i, j));
        int nu = ary->nu, nv = ary->nv, dim = ary->dim;
        c.spoil(ary);
        EXPECT_EQ(zq_check((zq_ob*)ary), c.message) << c.name;
        testing::internal::CaptureStdout();
        // The debug check returns 100 whatever it found, and its output is captured only to keep
        // it out of the test log.
        EXPECT_EQ(zq_get_class_record(ZQ_SP_ARRAY_ID)->check_debug((zq_ob*)ary, 0), 100) << c.name;
        testing::internal::GetCapturedStdout();
        // Mend by hand before deleting.
        ary->nu = nu, ary->nv = nv, ary->dim = dim;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                zq_spt* n = nodes[j * 3 + i];
                // Restores the four links of each node. With two rows, the node below is in the
                // first three entries and the node above in the last three.
                n->uprev = i > 0 ? nodes[j * 3 + i - 1] : NULL;
                n->unext = i < 2 ? nodes[j * 3 + i + 1] : NULL;
                n->vprev = j > 0 ? nodes[i] : NULL;
                n->vnext = j < 1 ? nodes[3 + i] : NULL;
            }
        zq_delete_var(&ary);
    }
}

TEST_F(ZqSpArray, MirrorEmptiesTheBoxUntilItIsRebuilt)
{
    zq_sp_ary* ary = o_sp_ary_numbered(2, 2);
    Deleter d{ary};
    ASSERT_NE(zq_box((zq_ob*)ary), nullptr);
    double O[3] = {0, 0, 0}, N[3] = {1, 0, 0};
    EXPECT_EQ(zq_mirror((zq_ob*)ary, O, N), 0);
    EXPECT_EQ(node_at(ary, 1, 1)->P[0], -1.0);
    // The mirror leaves an emptied box behind, so the check fails until zq_box fills it from the
    // mirrored points.
    EXPECT_EQ(zq_check((zq_ob*)ary), 23);
    ASSERT_NE(zq_box((zq_ob*)ary), nullptr);
    EXPECT_EQ(zq_check((zq_ob*)ary), 0);
    EXPECT_EQ(ary->box->min[0], -1.0);
    EXPECT_EQ(ary->box->max[0], 0.0);
}

TEST_F(ZqSpArray, ScaleAndTranslateMoveThePointsAndTheBox)
{
    zq_sp_ary* ary = o_sp_ary_numbered(2, 2);
    Deleter d{ary};
    zq_box((zq_ob*)ary);
    double V[3] = {1, 2, 3};
    EXPECT_EQ(zq_translate((zq_ob*)ary, V), 0);
    // Node (1, 1) starts with z = 11, so adding 3 gives 14 and doubling gives 28. The smallest x
    // goes from 0 to 1 and then to 2, and the box must follow without a rebuild.
    EXPECT_EQ(node_at(ary, 1, 1)->P[2], 14.0);
    EXPECT_EQ(ary->box->max[2], 14.0);
    double C[3] = {0, 0, 0};
    EXPECT_EQ(zq_scale((zq_ob*)ary, C, 2.0), 0);
    EXPECT_EQ(node_at(ary, 1, 1)->P[2], 28.0);
    EXPECT_EQ(ary->box->max[2], 28.0);
    EXPECT_EQ(ary->box->min[0], 2.0);
    EXPECT_EQ(zq_check((zq_ob*)ary), 0);
}

TEST_F(ZqSpArray, BadStreamsFailTheRead)
{
    zq_sp_ary* ary = o_sp_ary_numbered(2, 3);
    Deleter d{ary};
    zq_box((zq_ob*)ary);
    const std::string bytes = zq_test_write((zq_ob*)ary);
    ASSERT_FALSE(bytes.empty());
    // Every truncation fails and frees the partial grid (the sanitizer
    // watches for leaks).
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(zq_test_read(bytes.substr(0, n)), nullptr) << n;

    const std::string name("ZQ_SP_ARRAY\0", 12);
    // Writes the header integers the way the stream holds them, most significant byte first.
    auto ints = [](std::vector<unsigned> v) {
        std::string s;
        for (unsigned x : v)
            for (int k = 3; k >= 0; --k)
                s += (char)((x >> (8 * k)) & 0xff);
        return s;
    };
    // A size the stream does not hold: fails at the stream's end.
    EXPECT_EQ(zq_test_read(name + ints({3, 1000, 1000}) + std::string(48, '\0')), nullptr);
    // A size whose memory would not be countable.
    EXPECT_EQ(zq_test_read(name + ints({0x10000000, 0x7fffffff, 0x7fffffff})), nullptr);
    // Sizes below 1.
    EXPECT_EQ(zq_test_read(name + ints({0, 1, 1, 0})), nullptr);
    EXPECT_EQ(zq_test_read(name + ints({1, 1, 0, 0})), nullptr);
    // A box of another dimension.
    zq_ob* wrong = zq_test_read(name + ints({1, 1, 1}) + std::string(8, '\0') + ints({2}) + std::string(32, '\0'));
    // The 32 zero bytes are two complete corners of a 2D box, so the stream is long enough; the
    // box is refused for not having the array's dimension 1.
    EXPECT_EQ(wrong, nullptr);
    // The same array with 0 in place of the box dimension has no box and must read.
    zq_ob* good = zq_test_read(name + ints({1, 1, 1}) + std::string(8, '\0') + ints({0}));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(zq_check(good), 0);
    zq_delete(&good);
}

// Accepts a fixed number of bytes, then nothing.
int budget = 0;
int limited_write(const void* buf, int size, int count, FILE* f)
{
    // Only whole elements are accepted, and a size of 0 must not reach the division. The return
    // value is the number of elements written, as with fwrite, so a short count tells the caller
    // about the failure.
    int fit = size > 0 ? budget / size : 0;
    int n = count < fit ? count : fit;
    budget -= n * size;
    return (int)fwrite(buf, size, n, f);
}

TEST_F(ZqSpArray, AFailedBoxWriteFailsTheWrite)
{
    zq_sp_ary* ary = o_sp_ary_numbered(1, 1);
    Deleter d{ary};
    zq_box((zq_ob*)ary);
    // Three integers and the three coordinates of the single point make 36 bytes after the 12 of
    // the name.
    const int name = 12, body = 3 * 4 + 3 * 8;
    zq_fwrite_fn old = zq_init_fwrite(limited_write);
    budget = name + body + 4;  // the box's dimension but not its corners
    EXPECT_EQ(zq_test_write((zq_ob*)ary), "");
    // Two corners of three doubles are 48 bytes, so 100 bytes are just enough for the whole array.
    budget = name + body + 4 + 48;
    EXPECT_NE(zq_test_write((zq_ob*)ary), "");
    // One byte short of the point's last coordinate, so the failure comes before the box is
    // reached.
    budget = name + body - 1;
    EXPECT_EQ(zq_test_write((zq_ob*)ary), "");
    // The write function is shared by the whole library, so the previous one has to be put back
    // for later tests.
    zq_init_fwrite(old);
}

// Skipped in ordinary runs; the box is built first so that the seed contains one.
TEST_F(ZqSpArray, DISABLED_WriteTheFuzzSeed)
{
    zq_sp_ary* ary = o_sp_ary_numbered(3, 2);
    Deleter d{ary};
    zq_box((zq_ob*)ary);
    zq_test_write_seed("seed-point-array", (zq_ob*)ary);
}

}  // namespace
