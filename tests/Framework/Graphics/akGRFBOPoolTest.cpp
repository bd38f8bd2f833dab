#include "Framework/Graphics/akGRFBOPool.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;

vxRen::FBOInfo description(int side)
{
    vxRen::FBOInfo info;
    info.width = info.height = side;
    info.depth = true;
    return info;
}

/// The framebuffer behind a key.
vxRen::FBOTexture2D* framebuffer(const FBOKey& key)
{
    return key.access()->getFBO();
}

class FBOPoolTest : public grtest::GraphicsTest {
protected:
    FBOPool& pool() { return drawSystem->getFBOPool(); }
};

TEST_F(FBOPoolTest, HeldKeysHaveFramebuffersOfTheirOwn)
{
    FBOKey a = pool().getKey(description(8)), b = pool().getKey(description(8));
    EXPECT_NE(a.compare(b), 0);
    EXPECT_NE(framebuffer(a), framebuffer(b));
    EXPECT_EQ(pool().numInUse(), 2);
    EXPECT_EQ(a->info().width, 8);
}

TEST_F(FBOPoolTest, ADroppedKeysFramebufferGoesToTheNextEqualRequest)
{
    FBOKey a = pool().getKey(description(8));
    vxRen::FBOTexture2D* first = framebuffer(a);
    a = FBOKey();
    EXPECT_EQ(pool().numFree(), 1);
    // Another description never takes it.
    FBOKey other = pool().getKey(description(16));
    EXPECT_EQ(pool().numFree(), 1);
    FBOKey again = pool().getKey(description(8));
    EXPECT_EQ(framebuffer(again), first);
    EXPECT_EQ(pool().numFree(), 0);
    EXPECT_EQ(pool().numInUse(), 2);
    // It draws into that framebuffer.
    again->bind();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(vxTest::glPixel(2, 2), (std::vector<int>{0, 255, 0, 255}));
    again->unbind();
}

TEST_F(FBOPoolTest, TheLastReturnedIsTheFirstReused)
{
    FBOKey a = pool().getKey(description(8)), b = pool().getKey(description(8)), c = pool().getKey(description(8));
    vxRen::FBOTexture2D* fa = framebuffer(a);
    vxRen::FBOTexture2D* fb = framebuffer(b);
    vxRen::FBOTexture2D* fc = framebuffer(c);
    a = FBOKey();
    b = FBOKey();
    c = FBOKey();
    FBOKey first = pool().getKey(description(8)), second = pool().getKey(description(8)),
           third = pool().getKey(description(8));
    EXPECT_EQ(framebuffer(first), fc);
    EXPECT_EQ(framebuffer(second), fb);
    EXPECT_EQ(framebuffer(third), fa);
}

TEST_F(FBOPoolTest, AFramebufferTheCacheClearsLeavesThePool)
{
    FBOKey a = pool().getKey(description(8));
    framebuffer(a);
    vx::Reference<vxKRCache::Shim> privateShim(a.shim()->subKeys().front());
    a = FBOKey();
    ASSERT_EQ(pool().numFree(), 1);
    cache->cache.clearResource(privateShim);
    EXPECT_EQ(pool().numFree(), 0);
    privateShim = nullptr;
    FBOKey b = pool().getKey(description(8)), c = pool().getKey(description(8));
    EXPECT_NE(framebuffer(b), framebuffer(c));
}

// The pool holds the last reference to a free framebuffer's key: the cache
// clearing it under memory pressure must not see its entry go meanwhile.
TEST_F(FBOPoolTest, AFreeFramebufferCanBeDroppedUnderMemoryPressure)
{
    FBOKey a = pool().getKey(description(8));
    framebuffer(a);
    a = FBOKey();
    ASSERT_EQ(pool().numFree(), 1);
    cache->cache.setMemoryLimit(1);
    EXPECT_EQ(pool().numFree(), 0);
    cache->cache.setMemoryLimit(0);
    FBOKey b = pool().getKey(description(8));
    EXPECT_NE(framebuffer(b), nullptr);
}

// A cache that drops every framebuffer as soon as it is unlocked: a key
// given back is cleared while the pool takes it back, and its id must not be
// handed out while the pool still holds it.
TEST_F(FBOPoolTest, AFramebufferClearedAsItIsGivenBackIsNotSharedLater)
{
    cache->cache.setMemoryLimit(1);
    FBOKey a = pool().getKey(description(8));
    framebuffer(a);
    a = FBOKey();
    FBOKey b = pool().getKey(description(8)), c = pool().getKey(description(8));
    EXPECT_NE(b.compare(c), 0);
    EXPECT_NE(b.shim()->subKeys().front(), c.shim()->subKeys().front());
    EXPECT_NE(framebuffer(b), framebuffer(c));
    cache->cache.setMemoryLimit(0);
}

}  // namespace
