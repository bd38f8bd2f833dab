/*
 * Checks which thread a ThreadChecker takes for its owner, in builds with assertions and without.
 * Questions from another thread are put on a short-lived one that is joined before its answer is
 * read.
 */
#include "Components/Base/Thread/vxThreadChecker.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool ownedOnAnotherThread(const vxThread::ThreadChecker& checker)
{
    bool owned = true;
    std::thread([&] { owned = checker.isOwner(); }).join();
    return owned;
}

#ifndef NDEBUG
TEST(ThreadChecker, TheMakerOwnsItUntilItHandsItOverToTheNextThreadThatAsks)
{
    vxThread::ThreadChecker checker;
    EXPECT_TRUE(checker.isOwner());
    EXPECT_FALSE(ownedOnAnotherThread(checker));

    // After this the next thread to call isOwner() becomes the owner, so the main thread must not
    // ask before the new one has.
    checker.detach();
    bool takenOver = false;
    bool keptByTheTaker = false;
    std::thread([&] {
        takenOver = checker.isOwner();
        keptByTheTaker = checker.isOwner();
    }).join();
    EXPECT_TRUE(takenOver);
    EXPECT_TRUE(keptByTheTaker);
    EXPECT_FALSE(checker.isOwner());
}
#else
TEST(ThreadChecker, WithoutAssertionsEveryThreadOwnsIt)
{
    vxThread::ThreadChecker checker;
    EXPECT_TRUE(ownedOnAnotherThread(checker));
}
#endif

}  // namespace
