#include "Modules/Sculpt/dataModel/akDMDSculptInitialize.h"

#include "Framework/DataModel/defn/akDMDFirstTime.h"

namespace akDMD {

namespace {

bool s_classesFirstTime = true;
bool s_packetsFirstTime = true;

}  // namespace

void initializeSculpt()
{
    // The sculpt mesh's class comes with the sculpt mesh: nothing to subscribe yet.
    firstTimeBroadcaster(s_classesFirstTime);
}

void initializeSculptPacketFile()
{
    // Its packet types likewise.
    firstTimeBroadcaster(s_packetsFirstTime);
}

}  // namespace akDMD
