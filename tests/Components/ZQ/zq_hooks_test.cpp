/*
 * Exercises the replaceable hooks for allocation, errors and printing, and the chained scratch
 * memory. Hooks are global function pointers, so a test that swaps one has to restore it.
 */
#include "zq_test_support.h"

namespace {

using ZqHooks = ZqTest;

int calls;
void* counting_alloc(int size)
{
    ++calls;
    return zq_al_mem_default(size);
}

TEST_F(ZqHooks, DoubleArrays)
{
    auto saved = zq_al_mem;
    zq_al_mem = counting_alloc;
    calls = 0;
    // An empty array gives null without reaching the hook.
    EXPECT_EQ(zq_al_dbl(0), nullptr);
    EXPECT_EQ(calls, 0);
    double* a = zq_al_dbl(4);
    EXPECT_EQ(calls, 1);
    // Restored before the ASSERT, which could otherwise leave the test with the counting hook
    // still installed.
    zq_al_mem = saved;
    ASSERT_NE(a, nullptr);
    zq_dal_dbl(&a, 4);
    EXPECT_EQ(a, nullptr);
    zq_dal_dbl(&a, 4);  // a variable holding NULL
    EXPECT_EQ(a, nullptr);
    zq_dal_dbl(nullptr, 4);
    EXPECT_EQ(zq_al_dbl(1 << 29), nullptr);  // 8n does not fit the hook's size
}

TEST_F(ZqHooks, DefaultErrorStoresRoutineNumber)
{
    int err = 0;
    zq_error(6095, 1, 904, 2, &err);
    EXPECT_EQ(err, 6095);
    // Routine number 0 is stored as 1, so an error never looks like success.
    zq_error(0, 1, 904, 2, &err);
    EXPECT_EQ(err, 1);
}

TEST_F(ZqHooks, PrintSetterWithNullReadsHook)
{
    zq_prstr_fn current = zq_prstr;
    EXPECT_EQ(zq_init_prstr(nullptr), current);
    EXPECT_EQ(zq_prstr, current);
    EXPECT_EQ(zq_prstr, prstr);
}

TEST_F(ZqHooks, ScratchChain)
{
    zq_alloca_link* head = nullptr;
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(zq_alloca(&head, 100000), nullptr);
    int links = 0;
    for (zq_alloca_link* l = head; l; l = l->next)
        ++links;
    EXPECT_EQ(links, 3);
    zq_alloca_end(&head);
    EXPECT_EQ(head, nullptr);
    // Ending an already empty chain is allowed.
    zq_alloca_end(&head);
    EXPECT_EQ(head, nullptr);
}

}  // namespace
