#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"

#include "Framework/DataModel/defn/akDMDFirstTime.h"

namespace akDMD {

namespace {

bool s_classesFirstTime = true;
bool s_packetsFirstTime = true;

}  // namespace

void initializeImplicit()
{
    // The implicit body's classes come with the body: nothing to subscribe yet.
    firstTimeBroadcaster(s_classesFirstTime);
}

void initializeImpPacketFile()
{
    // Its packet types likewise.
    firstTimeBroadcaster(s_packetsFirstTime);
}

}  // namespace akDMD
