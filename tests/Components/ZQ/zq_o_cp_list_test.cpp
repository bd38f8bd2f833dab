/*
 * Tests chains of control points and lists of such chains, through their own build and free calls
 * and the generic calls for check, box, transform, copy, compare, print and stream. Apart from the
 * builder test, chains are filled with rising numbers, so expected coordinates can be worked out
 * by hand. A spoiled count or last pointer is put back before the next step, and lists appended to
 * a list of lists are not freed on their own.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_o_cp_list.h"

namespace {

using ZqCpList = ZqTest;

// Fills the points along the chain, overwriting the builder's 999: numbered(2, 3) gives (0,1,2)
// and (3,4,5). The caller owns the list.
zq_cp_list* numbered(int n, int dim)
{
    zq_cp_list* list = zq_bld_cpl(nullptr, nullptr, n, dim);
    int k = 0;
    for (zq_cpoint* cp = list->cp1; cp; cp = cp->next)
        for (int i = 0; i < dim; ++i)
            cp->coord[i] = k++;
    return list;
}

TEST_F(ZqCpList, Builders)
{
    zq_cp_list* list = zq_bld_cpl(nullptr, nullptr, 3, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->n, 3);
    int count = 0;
    for (zq_cpoint* cp = list->cp1; cp; cp = cp->next, ++count) {
        EXPECT_EQ(cp->coord[0], 999.0);
        EXPECT_EQ(cp->coord[1], 999.0);
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(zq_check((zq_ob*)list), 0);
    zq_db_cpl(&list);
    EXPECT_EQ(list, nullptr);
    // A list of no points passes the check, but there is nothing to enclose, so its box is null.
    zq_cp_list* empty = zq_bld_cpl(nullptr, nullptr, 0, 3);
    EXPECT_EQ(zq_check((zq_ob*)empty), 0);
    EXPECT_EQ(zq_box((zq_ob*)empty), nullptr);
    zq_db_cpl(&empty);
}

TEST_F(ZqCpList, ChecksFindBadChains)
{
    zq_cp_list* list = numbered(2, 3);
    list->n = 3;
    EXPECT_EQ(zq_check((zq_ob*)list), 4);
    list->n = 2;
    zq_cp_list* lists[2] = {list, zq_bld_cpl(nullptr, nullptr, 1, 3)};
    zq_cpl_list* grid = (zq_cpl_list*)zq_create(ZQ_CPL_LIST_ID);
    zq_cpll_app(grid, lists[0]);
    zq_cpll_app(grid, lists[1]);
    EXPECT_EQ(zq_check((zq_ob*)grid), 0);
    grid->n = 3;
    EXPECT_EQ(zq_check((zq_ob*)grid), 5);
    grid->n = 2;
    // The last pointer now names the first of two points. The fault sits in a member, yet the
    // grid's check reports it, as 6.
    list->cpn = list->cp1;
    EXPECT_EQ(zq_check((zq_ob*)grid), 6);
    list->cpn = list->cp1->next;
    zq_delete_var(&grid);
}

TEST_F(ZqCpList, BoxAndTransforms)
{
    zq_cp_list* list = numbered(3, 2);  // (0,1) (2,3) (4,5)
    zq_mmbox* box = zq_box((zq_ob*)list);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->min[0], 0.0);
    EXPECT_EQ(box->max[1], 5.0);
    double V[2] = {10, 0};
    EXPECT_EQ(zq_translate((zq_ob*)list, V), 0);
    EXPECT_EQ(list->cp1->coord[0], 10.0);
    EXPECT_EQ(list->box->min[0], 10.0);  // the cached box moved along
    double P[2] = {0, 0}, N[2] = {1, 0};
    // The mirror line runs through the origin with its normal along x, so x changes sign: the last
    // point's 4 became 14 by the shift and is now -14.
    EXPECT_EQ(zq_mirror((zq_ob*)list, P, N), 0);
    EXPECT_EQ(list->cpn->coord[0], -14.0);
    EXPECT_EQ(zq_q_box_valid(list->box), 0);  // discarded
    double min[2], max[2];
    // This call builds the box anew from the mirrored points, whose x values are -10, -12 and -14.
    EXPECT_EQ(zq_box_get((zq_ob*)list, min, max), 0);
    EXPECT_EQ(min[0], -14.0);
    zq_cp_list* copy = (zq_cp_list*)zq_copy((zq_ob*)list);
    EXPECT_EQ(zq_compare((zq_ob*)list, (zq_ob*)copy), 0);
    copy->cpn->coord[1] = 0;
    EXPECT_EQ(zq_compare((zq_ob*)list, (zq_ob*)copy), 503);
    zq_db_cpl(&copy);
    zq_db_cpl(&list);
}

TEST_F(ZqCpList, StreamRoundTrip)
{
    zq_cp_list* list = numbered(3, 2);
    // Built before writing so that the stream carries a box, which both the read-back and the
    // truncated case below depend on.
    zq_box((zq_ob*)list);
    std::string bytes = zq_test_write((zq_ob*)list);
    ASSERT_FALSE(bytes.empty());
    zq_cp_list* back = (zq_cp_list*)zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)list, (zq_ob*)back), 0);
    ASSERT_NE(back->box, nullptr);
    EXPECT_EQ(back->box->max[0], 4.0);
    EXPECT_EQ(zq_check((zq_ob*)back), 0);
    zq_db_cpl(&back);

    std::string name("ZQ_CP_LIST\0", 11);
    // After the name come the count and the dimension, four bytes each with the highest first. The
    // lengths are given explicitly because a plain literal would end at its first zero byte. In
    // the last row 48 bytes make two corners of three doubles.
    std::string hostile[] = {
        bytes.substr(0, bytes.size() - 3),                                         // truncated box
        name + std::string("\x7f\xff\xff\xff\0\0\0\1", 8) + std::string(16, 'x'),  // huge count
        name + std::string("\0\0\0\1\x7f\xff\xff\xff", 8),                         // huge dimension
        name + std::string("\0\0\0\1\0\0\0\0", 8),                                 // dimension 0
        // A box of another dimension than the list's.
        name + std::string("\0\0\0\0\0\0\0\2\0\0\0\3", 12) + std::string(48, '\0'),
    };
    for (auto& h : hostile)
        EXPECT_EQ(zq_test_read(h), nullptr) << hex(h);
    zq_db_cpl(&list);
}

TEST_F(ZqCpList, ListOfListsStream)
{
    zq_cpl_list* grid = (zq_cpl_list*)zq_create(ZQ_CPL_LIST_ID);
    zq_cpll_app(grid, numbered(2, 2));
    zq_cpll_app(grid, numbered(3, 2));
    zq_mmbox* box = zq_box((zq_ob*)grid);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->max[0], 4.0);  // built over the members' two coordinates
    EXPECT_EQ(zq_index((zq_ob*)grid, -1), (zq_ob*)grid->cpln);
    EXPECT_EQ(zq_dim((zq_ob*)grid), 2);
    std::string bytes = zq_test_write((zq_ob*)grid);
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)grid, back), 0);
    EXPECT_EQ(zq_check(back), 0);
    zq_delete(&back);

    // A member of another class cannot be chained into the list.
    std::string name("ZQ_CPL_LIST\0", 12);
    std::string wrong = name + std::string("\0\0\0\1", 4) + std::string("ZQ_LIST\0\0\0\0\0", 12) +
                        std::string(4, '\0') + std::string(4, '\0');
    EXPECT_EQ(zq_test_read(wrong), nullptr);
    EXPECT_EQ(zq_test_read(name + std::string("\0\0\0\2", 4)), nullptr);  // bad flag
    EXPECT_EQ(zq_test_read(name + std::string("\0\0\0\1", 4)), nullptr);  // truncated

    // V holds two values, as many as the members have coordinates, so a move that ran over the
    // box's three would read past its end.
    double V[2] = {1, 1};
    EXPECT_EQ(zq_translate((zq_ob*)grid, V), 0);  // moves the 3-D box over 2 coordinates
    EXPECT_EQ(grid->box->max[0], 5.0);
    zq_delete_var(&grid);
}

TEST_F(ZqCpList, PrintsPoints)
{
    zq_cp_list* list = numbered(2, 2);
    PrintCapture capture;
    zq_print((zq_ob*)list, 2);
    EXPECT_NE(PrintCapture::text().find("  1: ( 0 1 )\n  2: ( 2 3 )\n"), std::string::npos);
    zq_db_cpl(&list);
}

}  // namespace
