/*
 * Hands a task to uiRunOffMainThread() and compares thread ids.
 */
#include "Components/Qt/Utilities/uiBackgroundWork.h"

#include "WebServer/akTestWaitFor.h"

#include <gtest/gtest.h>

#include <thread>

TEST(uiBackgroundWorkTest, TheWorkRunsOffTheMainThreadAndItsEndOnIt)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    // A default id matches no running thread, so it stands for "not run yet" in the wait below.
    std::thread::id workedOn, doneOn;
    uiRunOffMainThread([&] { workedOn = std::this_thread::get_id(); }, [&] { doneOn = std::this_thread::get_id(); });
    ASSERT_TRUE(webtest::waitFor([&] { return doneOn != std::thread::id(); }));
    EXPECT_NE(workedOn, mainThread);
    EXPECT_EQ(doneOn, mainThread);
}
