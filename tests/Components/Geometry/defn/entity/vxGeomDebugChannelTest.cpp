/*
 * Checks that repeated calls hand back the same debug channel, and puts its enabled state back
 * afterwards.
 */
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

#include <gtest/gtest.h>

TEST(GeomDebugChannel, IsOneSharedChannel)
{
    vxOS::DebugChannel& channel = vxGeom::debugChannel();
    EXPECT_EQ(&channel, &vxGeom::debugChannel());
    const bool was = channel.enabled();
    channel.enable(true);
    EXPECT_TRUE(vxGeom::debugChannel().enabled());
    channel.enable(was);
}
