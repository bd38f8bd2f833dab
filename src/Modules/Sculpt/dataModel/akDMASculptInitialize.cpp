#include "Modules/Sculpt/dataModel/akDMASculptInitialize.h"

#include "Framework/DataModel/defn/akDMDFirstTime.h"

namespace akDMA {

namespace {

bool s_firstTime = true;

}  // namespace

void initializeSculpt()
{
    // The sculpt mesh has no metadata to write yet: nothing to subscribe.
    akDMD::firstTimeBroadcaster(s_firstTime);
}

}  // namespace akDMA
