/*
 * Hands out the broadcaster and clears the flag together; when no broadcaster is found the flag
 * stays set, so a later call can still succeed.
 */
#include "Framework/DataModel/defn/akDMDFirstTime.h"

#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akDMD {

akSupport::Broadcaster* firstTimeBroadcaster(bool& firstTime)
{
    if (!firstTime)
        return nullptr;
    akSupport::Broadcaster* broadcaster = akSupport::ci().get<akSupport::Broadcaster>();
    if (!broadcaster)
        return nullptr;
    firstTime = false;
    broadcaster->addFirstTimeFlag(&firstTime);
    return broadcaster;
}

}  // namespace akDMD
