#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

#include <gtest/gtest.h>

TEST(GeomDebugChannel, IsOneChannelMadeDisabled)
{
    vxOS::DebugChannel& channel = vxGeom::debugChannel();
    EXPECT_FALSE(channel.enabled());
    EXPECT_EQ(&channel, &vxGeom::debugChannel());
}
