#include "Components/KRCache/vxKRCacheDebug.h"

#include "Framework/Support/akSupportDebug.h"

namespace vxKRCache {

vxOS::DebugChannel& debugChannel()
{
    // Never destroyed: the debug table keeps a pointer to it until exit.
    static vxOS::DebugChannel* channel = [] {
        auto* made = new vxOS::DebugChannel;
        akSupport::Debug& debug = akSupport::Debug::getInstance();
        made->enable(debug.isEnabled(akSupport::kDebugResources));
        debug.linkChannel(akSupport::kDebugResources, *made);
        return made;
    }();
    return *channel;
}

}  // namespace vxKRCache
