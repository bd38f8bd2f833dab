/*
 * Pins down how the service table finds a pointer by type, and how ci() reaches the table of the
 * installed provider. The key is the static type used in add(), not the object's dynamic type, and
 * the first entry for a type wins.
 */
#include "Framework/Support/akSupportCallInfo.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

struct Service {
    virtual ~Service() = default;
};
struct DerivedService : Service {};

TEST(CallInfo, FindsServicesByExactTypeOnly)
{
    akSupport::CallInfo table;
    Service base;
    DerivedService derived;
    EXPECT_EQ(table.get<Service>(), nullptr);

    table.add(&derived);
    EXPECT_EQ(table.get<Service>(), nullptr);  // not under a base type
    EXPECT_EQ(table.get<DerivedService>(), &derived);

    table.add(&base);
    EXPECT_EQ(table.get<Service>(), &base);
    EXPECT_EQ(table.get<int>(), nullptr);
}

TEST(CallInfo, TypeAddedTwiceIsFoundAtItsFirstEntry)
{
    akSupport::CallInfo table;
    Service first, second;
    table.add(&first);
    table.add(&second);
    EXPECT_EQ(table.get<Service>(), &first);
}

TEST(CallInfo, ServiceAddedUnderBaseIsNotFoundUnderDerived)
{
    akSupport::CallInfo table;
    DerivedService derived;
    // The explicit template argument files the derived object under Service alone.
    table.add<Service>(&derived);
    EXPECT_EQ(table.get<Service>(), &derived);
    EXPECT_EQ(table.get<DerivedService>(), nullptr);
}

TEST(CallInfo, CiAnswersTheInstalledProvidersTable)
{
    akSupport::setCallInfoFunc(nullptr);
    EXPECT_THROW(akSupport::ci(), std::bad_function_call);

    akSupport::CallInfo a, b;
    akSupport::setCallInfoFunc([&a]() -> akSupport::CallInfo& { return a; });
    EXPECT_EQ(&akSupport::ci(), &a);
    akSupport::setCallInfoFunc([&b]() -> akSupport::CallInfo& { return b; });
    EXPECT_EQ(&akSupport::ci(), &b);
    // The provider is global and its lambda refers to the local b, so it is removed before b goes
    // out of scope.
    akSupport::setCallInfoFunc(nullptr);
}

}  // namespace
