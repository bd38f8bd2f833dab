/*
 * Checks a linked list of data blocks looked up by an integer key, where the last argument of the
 * add call decides what happens if the key is already present.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_sub_str.h"

namespace {

using ZqSubStr = ZqTest;

// Allocated with zq_al_mem because the list takes over the blocks it accepts.
void* block(int value)
{
    int* p = (int*)zq_al_mem(sizeof(int));
    *p = value;
    return p;
}

TEST_F(ZqSubStr, AddModes)
{
    zq_sub_str* head = nullptr;
    EXPECT_EQ(zq_sub_str_get(&head, 40), nullptr);
    void* first = block(1);
    EXPECT_EQ(zq_sub_str_add(&head, first, 40, sizeof(int), 1), 1);
    void* keep = block(2);
    // Mode 1 refuses a key that is present and returns 0, so the block remains the caller's to
    // free.
    EXPECT_EQ(zq_sub_str_add(&head, keep, 40, sizeof(int), 1), 0);
    EXPECT_EQ(zq_sub_str_get(&head, 40), first);
    zq_dal_mem(&keep, sizeof(int));

    void* second = block(3);
    EXPECT_EQ(zq_sub_str_add(&head, second, 40, sizeof(int), 2), 1);
    EXPECT_EQ(zq_sub_str_get(&head, 40), second);
    EXPECT_EQ(head->next->data, nullptr);  // the old entry stays, emptied

    void* other = block(4);
    EXPECT_EQ(zq_sub_str_add(&head, other, 41, sizeof(int), 3), 1);
    EXPECT_EQ(zq_sub_str_get(&head, 41), other);
    zq_sub_str_clr(&head);
    EXPECT_EQ(head, nullptr);
    zq_sub_str_clr(&head);
    EXPECT_EQ(head, nullptr);
}

}  // namespace
