/*
 * Shows that an Invocation runs its function once, either through invoke() or, failing that, when
 * it is destroyed, and that errors raised during destruction do not escape.
 */
#include "Framework/DynamicDispatch/akDYDInvocation.h"

#include "Components/Base/Utility/vxUtilError.h"

#include <gtest/gtest.h>

namespace {

int gInvocationCalls = 0;
void countInvocation(int step)
{
    gInvocationCalls += step;
}
void failInvocation(int)
{
    throw vxUtil::Error(1, "refused");
}

akDYD::Args oneStep()
{
    akDYD::Args args;
    args.push_back(akDYD::ArgRef(new akDYD::Arg(1)));
    return args;
}

TEST(Invocation, CallsItsFunctionExactlyOnce)
{
    gInvocationCalls = 0;
    { akDYD::Invocation letGo(akDYD::makeFunction("count", &countInvocation), oneStep()); }
    EXPECT_EQ(gInvocationCalls, 1);
    {
        akDYD::Invocation invoked(akDYD::makeFunction("count", &countInvocation), oneStep());
        EXPECT_FALSE(invoked.invoked());
        invoked.invoke();
        EXPECT_TRUE(invoked.invoked());
    }
    // The count goes from 1 to 2, so destruction after invoke() added nothing.
    EXPECT_EQ(gInvocationCalls, 2);
}

TEST(Invocation, AnErrorOfTheCallMadeWhenItGoesIsNotThrown)
{
    // The inner braces end the object's life inside the macro, so its destructor runs under the
    // check.
    EXPECT_NO_THROW({ akDYD::Invocation letGo(akDYD::makeFunction("fail", &failInvocation), oneStep()); });
    EXPECT_NO_THROW({ akDYD::Invocation missing(akDYD::makeFunction("count", &countInvocation)); });
}

}  // namespace
