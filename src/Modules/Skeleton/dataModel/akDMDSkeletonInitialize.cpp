#include "Modules/Skeleton/dataModel/akDMDSkeletonInitialize.h"

#include "Framework/DataModel/defn/akDMDFirstTime.h"

namespace akDMD {

namespace {

bool s_firstTime = true;

}  // namespace

void initializeSkelPacketFile()
{
    // The skeleton's packet types come with the skeleton: nothing to subscribe yet.
    firstTimeBroadcaster(s_firstTime);
}

}  // namespace akDMD
