/*
 * Checks bounding boxes held as two arrays, min and max, whose length the box itself does not
 * store, so callers pass the dimension along. A new box has min 1 and max -1, which marks it as
 * empty until a join fills it. The stream form does record the dimension, and the readers use it
 * to refuse records that are cut short or do not fit. box_bytes and box_from carry a box to bytes
 * and back in memory.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"

namespace {

using ZqBox = ZqTest;

TEST_F(ZqBox, NewBoxIsEmpty)
{
    zq_mmbox* box = zq_bld_mmbox(2);
    PrintCapture capture;
    EXPECT_EQ(zq_box_print(box, 2), 0);
    EXPECT_EQ(PrintCapture::text(), "bounding box min          1          1\n"
                                    "             max         -1         -1\n");
    EXPECT_EQ(zq_q_box_valid(box), 0);
    // A box with min above max is reported as 6; a sound one gives 0.
    EXPECT_EQ(zq_box_check(box, 2), 6);
    EXPECT_EQ(zq_bld_mmbox(0), nullptr);
    zq_db_mmbox(&box, 2);
    EXPECT_EQ(box, nullptr);
}

TEST_F(ZqBox, PrintMissingParts)
{
    PrintCapture capture;
    zq_box_print(nullptr, 3);
    double min[1] = {0};
    zq_mmbox half = {min, nullptr};
    zq_box_print(&half, 1);
    EXPECT_EQ(PrintCapture::text(), "bounding box is NULL\nbounding box min          0\n"
                                    "             max is NULL\n");
    EXPECT_EQ(zq_box_check(&half, 1), 5);
    // The dimension is judged before the arrays: the half box gives 5 for its null max at
    // dimension 1, but 2 at dimension 0.
    EXPECT_EQ(zq_box_check(&half, 0), 2);
    EXPECT_EQ(zq_box_check(&half, -1), 1);
}

TEST_F(ZqBox, JoinsAndDistances)
{
    zq_mmbox *A = zq_bld_mmbox(3), *C = zq_bld_mmbox(3);
    double P[3] = {1, 2, 3}, Q[3] = {-1, 5, 0};
    // A null first box counts as empty, so the result is the point alone. Joining Q then gives min
    // (-1, 2, 0) and max (1, 5, 3).
    zq_box_V_join(nullptr, P, A, 3);
    zq_box_V_join(A, Q, A, 3);
    EXPECT_EQ(A->min[0], -1.0);
    EXPECT_EQ(A->max[1], 5.0);
    EXPECT_EQ(zq_box_check(A, 3), 0);
    zq_box_box_join(nullptr, A, C, 3);
    EXPECT_EQ(C->max[2], 3.0);
    double far[3] = {3, 2, 3};
    // Only x lies outside, by 3 - 1 = 2, so the squared distance is 4. The tolerance below is
    // squared too and includes its limit.
    EXPECT_EQ(zq_box_Vld2(A, far, 3), 4.0);
    EXPECT_EQ(zq_box_pt_eps2(A, far, 4.0, 3), 1);
    EXPECT_EQ(zq_box_pt_eps2(A, far, 3.9, 3), 0);
    double V[3] = {1, 1, 1}, O[3] = {0, 0, 0};
    EXPECT_EQ(zq_tr_box_trn(A, V, 3), 0);
    EXPECT_EQ(A->min[0], 0.0);
    // The move left the box at (0, 3, 1) to (2, 6, 4); doubling about the origin takes max y from
    // 6 to 12.
    EXPECT_EQ(zq_tr_box_scl(A, O, 2, 3), 0);
    EXPECT_EQ(A->max[1], 12.0);
    // A negative factor turns the box over; it stays a box, not an empty one.
    const double min0 = A->min[0], max0 = A->max[0];
    EXPECT_EQ(zq_tr_box_scl(A, O, -1, 3), 0);
    EXPECT_EQ(A->min[0], -max0);
    EXPECT_EQ(A->max[0], -min0);
    EXPECT_EQ(zq_box_check(A, 3), 0);
    EXPECT_EQ(zq_tr_box_scl(A, O, -1, 3), 0);
    EXPECT_EQ(zq_tr_box_trn(nullptr, V, 3), -1);
    EXPECT_EQ(zq_box_size(A, 3), (int)(sizeof(zq_mmbox) + 6 * sizeof(double)));
    zq_db_mmbox(&A, 3);
    zq_db_mmbox(&C, 3);
}

std::string box_bytes(zq_mmbox* box, int dim)
{
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    EXPECT_EQ(zq_box_write(box, dim, f), 0);
    // Closing the stream settles buf and len, so the copy has to come after it. The length is
    // needed because the bytes contain zeros.
    fclose(f);
    std::string s(buf, len);
    free(buf);
    return s;
}

zq_mmbox* box_from(std::string bytes)
{
    // bytes is taken by value because fmemopen wants a writable pointer. The caller owns the box
    // that comes back.
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    zq_mmbox* box = zq_box_read(f);
    fclose(f);
    return box;
}

TEST_F(ZqBox, BinaryForm)
{
    zq_mmbox* box = zq_bld_mmbox(2);
    box->min[0] = 0.5;
    std::string bytes = box_bytes(box, 2);
    // Big-endian: a 4-byte dimension, then the min values and the max values as doubles, 4 + 4 * 8
    // = 36 bytes.
    EXPECT_EQ(hex(bytes), "00000002"
                          "3FE0000000000000"
                          "3FF0000000000000"
                          "BFF0000000000000"
                          "BFF0000000000000");
    zq_mmbox* back = box_from(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->min[0], 0.5);
    EXPECT_EQ(back->max[1], -1.0);
    zq_db_mmbox(&back, 2);
    // Absent boxes and short streams read as NULL.
    EXPECT_EQ(hex(box_bytes(nullptr, 2)), "00000000");
    EXPECT_EQ(box_from(box_bytes(box, 0)), nullptr);
    // 20 bytes end right after the two min values. The case below claims 2147483647 dimensions
    // with no data behind them.
    EXPECT_EQ(box_from(bytes.substr(0, 20)), nullptr);
    EXPECT_EQ(box_from(std::string("\x7f\xff\xff\xff", 4)), nullptr);
    zq_db_mmbox(&box, 2);
}

TEST_F(ZqBox, ReadForARecordChecksTheDimension)
{
    zq_mmbox* box = zq_bld_mmbox(3);
    std::string bytes = box_bytes(box, 3);
    zq_db_mmbox(&box, 3);
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    EXPECT_EQ(zq_box_read_dim(f, 2, &box), -1);  // would not fit a 2-D record
    EXPECT_EQ(box, nullptr);
    fclose(f);
    f = fmemopen(bytes.data(), bytes.size(), "rb");
    EXPECT_EQ(zq_box_read_dim(f, 3, &box), 0);
    EXPECT_NE(box, nullptr);
    fclose(f);
    zq_db_mmbox(&box, 3);
}

}  // namespace
