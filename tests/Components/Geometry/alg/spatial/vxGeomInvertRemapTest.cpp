/*
 * Checks the inversion of an old-to-new index map into one set of old indices per new index, for
 * normal, all-negative and empty maps.
 */
#include "Components/Geometry/alg/spatial/vxGeomInvertRemap.h"

#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeomTest::setOf;

// newCount is passed separately because a new index may have no entry pointing to it.
vxGeom::Remap remapOf(const std::vector<int>& entries, int newCount)
{
    vxGeom::Remap r;
    r.resize(static_cast<int>(entries.size()), newCount);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        r.set(i, entries[i]);
    return r;
}

TEST(vxGeomInvertRemap, GroupsOldIndicesByNewIndex)
{
    vxGeom::ArrayOfSets sets;
    // Old 0 and 2 go to new 0 and old 3 to new 2; the -1 drops old 1, and new 1 keeps an empty
    // set.
    ASSERT_TRUE(vxGeom::invertRemap(remapOf({0, -1, 0, 2}, 3), sets));
    ASSERT_EQ(sets.getNumSets(), 3);
    EXPECT_EQ(setOf(sets, 0), (std::vector<int>{0, 2}));
    EXPECT_TRUE(setOf(sets, 1).empty());
    EXPECT_EQ(setOf(sets, 2), (std::vector<int>{3}));
}

TEST(vxGeomInvertRemap, AllNegativeFailsAndEmptySucceeds)
{
    vxGeom::ArrayOfSets sets;
    // Fills sets first, so the failing call below can be seen to leave it alone.
    ASSERT_TRUE(vxGeom::invertRemap(remapOf({1, 0}, 2), sets));
    EXPECT_FALSE(vxGeom::invertRemap(remapOf({-1, -1}, 0), sets));
    EXPECT_EQ(sets.getNumSets(), 2);  // unchanged

    EXPECT_TRUE(vxGeom::invertRemap(vxGeom::Remap(), sets));
    EXPECT_EQ(sets.getNumSets(), 0);
}

}  // namespace
