#include "Modules/ZQ/dataModel/defn/akDMDZQInitialize.h"

#include "Components/ZQ/src/zq_init.h"

namespace akDMD {

void initializeZQ()
{
    // Once per process, unlike the modules' subscriptions: the flag is not
    // given to the broadcaster.
    static bool s_started = false;
    if (s_started)
        return;
    s_started = true;
    zq_init();
}

}  // namespace akDMD
