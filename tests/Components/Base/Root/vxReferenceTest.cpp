/*
 * Checks an intrusive smart pointer whose count lives in the object it points to, using a class
 * that records its own destruction.
 */
#include "Components/Base/Root/vxReference.h"

#include <gtest/gtest.h>

namespace {

// The counter lies outside the object, so it can still be read after the object is gone.
struct Tracked : vx::ReferenceCount {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

TEST(Reference, CopiedObjectsStartUnreferencedAndAssignmentKeepsCounts)
{
    int deaths = 0;
    vx::Reference<Tracked> a = new Tracked(&deaths);
    vx::Reference<Tracked> a2 = a;
    vx::Reference<Tracked> b = new Tracked(&deaths);
    EXPECT_EQ(a->refCount(), 2);

    Tracked copy(*a);
    // The count describes the references to one object, so neither copying nor assigning the
    // object may carry it over: the copy has 0, and b's object keeps 1 although the source has 2.
    EXPECT_EQ(copy.refCount(), 0);
    *b = *a;
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(deaths, 0);
}

TEST(Reference, SelfAssignmentKeepsTheObjectAndTheLastReleaseDeletesIt)
{
    int deaths = 0;
    vx::Reference<Tracked> r = new Tracked(&deaths);
    vx::Reference<Tracked>& alias = r;
    r = alias;
    // The count is 1 here. Releasing the old pointer before taking the new one would drop it to 0
    // and delete the object being assigned.
    r = r.get();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->refCount(), 1);

    vx::Reference<vx::ReferenceCount> base = r;
    // The base-class reference still holds the object, so its count falls from 2 to 1 and nothing
    // is deleted yet.
    r.reset();
    EXPECT_EQ(deaths, 0);
    base = nullptr;
    EXPECT_EQ(deaths, 1);  // through the most derived destructor
    EXPECT_FALSE(base);
}

TEST(Reference, UnreferencedObjectIsLeftToItsCreator)
{
    int deaths = 0;
    auto* t = new Tracked(&deaths);
    vx::Reference<Tracked> none;
    none = nullptr;
    EXPECT_EQ(deaths, 0);
    delete t;
    EXPECT_EQ(deaths, 1);
}

}  // namespace
