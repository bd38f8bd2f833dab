#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_o_list.h"
#include "Components/ZQ/src/zq_o_point.h"

namespace {

using ZqList = ZqTest;

zq_list* new_list()
{
    return (zq_list*)zq_create(ZQ_LIST_ID);
}

int list_check_debug(zq_ob* obj)
{
    return zq_get_class_record(ZQ_LIST_ID)->check_debug(obj, 0);
}

zq_point* point(double x, double y)
{
    zq_point* p = zq_bld_pt(2, nullptr);
    p->array[0] = x;
    p->array[1] = y;
    return p;
}

TEST_F(ZqList, NewListIsEmpty)
{
    zq_list* list = new_list();
    EXPECT_EQ(zq_check((zq_ob*)list), 0);
    EXPECT_EQ(zq_count((zq_ob*)list), 0);
    EXPECT_EQ(zq_dim((zq_ob*)list), -1);
    EXPECT_EQ(zq_box((zq_ob*)list), nullptr);
    double corner[2] = {0, 0};
    EXPECT_EQ(zq_box_set((zq_ob*)list, corner, corner), -1);  // no dimension to build with
    EXPECT_EQ(zq_box_get((zq_ob*)list, corner, corner), -1);
    EXPECT_EQ(zq_index((zq_ob*)list, 0), nullptr);
    zq_delete_var(&list);
}

TEST_F(ZqList, IndexWrapsBothWays)
{
    zq_list* list = new_list();
    zq_point* p[3] = {point(0, 0), point(1, 0), point(2, 0)};
    for (auto* q : p)
        zq_list_app(list, (zq_ob*)q, 1);
    struct {
        int i, member;
    } cases[] = {{0, 0}, {1, 1}, {-1, 2}, {3, 0}, {4, 1}, {-4, 2}, {-2, 1}};
    for (auto& c : cases)
        EXPECT_EQ(zq_index((zq_ob*)list, c.i), (zq_ob*)p[c.member]) << c.i;
    EXPECT_EQ(zq_check((zq_ob*)list), 0);
    zq_delete_var(&list);
}

TEST_F(ZqList, CheckFindsBrokenRings)
{
    zq_list* list = new_list();
    for (int i = 0; i < 3; ++i)
        zq_list_app(list, (zq_ob*)point(i, 0), 1);
    list->length = 4;
    EXPECT_EQ(zq_check((zq_ob*)list), 11);
    list->length = 3;
    zq_link* second = list->link0->next;
    zq_link* third = second->next;
    third->prev = list->link0;  // second is skipped going back
    EXPECT_EQ(zq_check((zq_ob*)list), 9);
    third->prev = second;
    zq_link stray = {nullptr, nullptr, nullptr, 0};
    list->link = &stray;
    EXPECT_EQ(zq_check((zq_ob*)list), 12);
    list->link = nullptr;
    ((zq_point*)second->object)->dim = -1;
    EXPECT_EQ(zq_check((zq_ob*)list), 6);
    ((zq_point*)second->object)->dim = 2;
    EXPECT_EQ(zq_check((zq_ob*)list), 0);
    zq_delete_var(&list);

    zq_list empty{ZQ_LIST_ID, 0, nullptr, nullptr, nullptr, 2};
    EXPECT_EQ(zq_check((zq_ob*)&empty), 5);
    // A missing link0 ends the debug tests too: the stray link is not
    // reported as one of an empty list.
    zq_link stray_link = {nullptr, nullptr, nullptr, 0};
    empty.link = &stray_link;
    testing::internal::CaptureStdout();
    EXPECT_EQ(list_check_debug((zq_ob*)&empty), 100);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t5: List has length > 0 and ->link0 is NULL\n");
    empty.link = nullptr;
    empty.length = -1;
    EXPECT_EQ(zq_check((zq_ob*)&empty), 2);
}

TEST_F(ZqList, BoxCopyCompare)
{
    zq_list* list = new_list();
    zq_list_app(list, (zq_ob*)point(1, 5), 1);
    zq_list_app(list, (zq_ob*)point(-2, 3), 1);
    zq_mmbox* box = zq_box((zq_ob*)list);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->min[0], -2.0);
    EXPECT_EQ(box->max[1], 5.0);
    zq_ob* copy = zq_copy((zq_ob*)list);
    EXPECT_EQ(zq_compare((zq_ob*)list, copy), 0);
    EXPECT_EQ(((zq_list*)copy)->dim, 2);
    ((zq_point*)zq_index(copy, 1))->array[0] = 7;
    EXPECT_EQ(zq_compare((zq_ob*)list, copy), 502);
    EXPECT_GT(zq_size(copy), (int)(sizeof(zq_list) + 2 * sizeof(zq_link)));
    zq_delete(&copy);
    zq_delete_var(&list);
}

TEST_F(ZqList, TransformsCopyBorrowedMembers)
{
    zq_point* mine = point(1, 1);
    zq_list* list = new_list();
    zq_list_app(list, (zq_ob*)mine, 0);
    double V[2] = {1, 2};
    EXPECT_EQ(zq_translate((zq_ob*)list, V), 0);
    EXPECT_EQ(mine->array[1], 1.0);  // the caller's point is untouched
    zq_point* owned = (zq_point*)zq_index((zq_ob*)list, 0);
    EXPECT_NE(owned, mine);
    EXPECT_EQ(owned->array[1], 3.0);
    EXPECT_EQ(list->link0->owned, 1);
    zq_delete_var(&list);
    zq_delete_var(&mine);
}

TEST_F(ZqList, StreamRoundTrip)
{
    zq_list* list = new_list();
    zq_list_app(list, (zq_ob*)point(1, 2), 1);
    zq_list_app(list, zq_create(ZQ_OB_ID), 1);
    std::string bytes = zq_test_write((zq_ob*)list);
    ASSERT_FALSE(bytes.empty());
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)list, back), 0);
    EXPECT_EQ(zq_check(back), 0);
    EXPECT_EQ(((zq_list*)back)->dim, 2);
    zq_delete(&back);
    zq_delete_var(&list);

    std::string header("ZQ_LIST\0", 8);
    zq_ob* empty = zq_test_read(header + std::string("\0\0\0\0", 4));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(zq_count(empty), 0);
    zq_delete(&empty);
    EXPECT_EQ(zq_test_read(header + std::string("\xff\xff\xff\xff", 4)), nullptr);
    // A huge count ends at the end of the stream.
    EXPECT_EQ(zq_test_read(header + std::string("\x7f\xff\xff\xff", 4) + "ZQ_OB" + std::string(1, '\0')), nullptr);
    // The write of a list with a NULL member fails.
    zq_list* holey = new_list();
    zq_list_app(holey, nullptr, 0);
    EXPECT_EQ(zq_test_write((zq_ob*)holey), "");
    zq_delete_var(&holey);
}

// Lists nested depth levels deep in a stream, the outermost at level 1 and
// a 2-D point at the deepest level.
std::string nested_lists(int depth)
{
    zq_point* p = point(1, 2);
    std::string bytes;
    for (int i = 1; i < depth; ++i)
        bytes += std::string("ZQ_LIST\0\0\0\0\1", 12);
    bytes += zq_test_write((zq_ob*)p);
    zq_delete_var(&p);
    return bytes;
}

int list_dim_calls;
int (*list_dim)(zq_ob*);

int counted_list_dim(zq_ob* obj)
{
    ++list_dim_calls;
    return list_dim(obj);
}

TEST_F(ZqList, NestingIsBoundedAndReadInLinearTime)
{
    // One level too deep fails before its first byte; the reads under way
    // unwind and free what they made, and the next read starts afresh.
    EXPECT_EQ(zq_test_read(nested_lists(ZQ_STREAM_DEPTH_MAX + 1)), nullptr);
    EXPECT_EQ(zq_test_read(nested_lists(20000)), nullptr);

    // A list's dimension is its first member's, down the whole nesting:
    // reading may not ask each level for it.
    zq_class_record* rec = zq_get_class_record(ZQ_LIST_ID);
    list_dim = rec->dim;
    rec->dim = counted_list_dim;
    list_dim_calls = 0;
    zq_ob* deepest = zq_test_read(nested_lists(ZQ_STREAM_DEPTH_MAX));
    int calls = list_dim_calls;
    rec->dim = list_dim;
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(zq_dim(deepest), 2);
    EXPECT_EQ(((zq_list*)deepest)->dim, 2);
    zq_delete(&deepest);

    // What could not be read back is not written.
    zq_ob* nest = zq_create(ZQ_OB_ID);
    for (int level = 1; level < ZQ_STREAM_DEPTH_MAX; ++level) {
        zq_list* outer = new_list();
        zq_list_app(outer, nest, 1);
        nest = (zq_ob*)outer;
    }
    zq_ob* back = zq_test_read(zq_test_write(nest));
    EXPECT_NE(back, nullptr);
    zq_delete(&back);
    zq_list* outer = new_list();
    zq_list_app(outer, nest, 1);
    EXPECT_TRUE(zq_test_write((zq_ob*)outer).empty());
    zq_delete_var(&outer);

    // Nested empty lists have no dimension; their record keeps 0.
    std::string empties;
    for (int i = 0; i < 3; ++i)
        empties += std::string("ZQ_LIST\0\0\0\0", 11) + (i < 2 ? '\1' : '\0');
    zq_ob* empty = zq_test_read(empties);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(zq_dim(empty), -1);
    EXPECT_EQ(((zq_list*)empty)->dim, 0);
    zq_delete(&empty);
}

TEST_F(ZqList, PrintLevels)
{
    zq_list* list = new_list();
    zq_list_app(list, zq_create(ZQ_OB_ID), 1);
    PrintCapture capture;
    zq_print((zq_ob*)list, 2);
    EXPECT_EQ(PrintCapture::text(), "CLASS: ZQ_LIST\nThe list has 1 links and dimension 0.\n"
                                    "List 0 CLASS: ZQ_OB\n");
    zq_delete_var(&list);
}

}  // namespace
