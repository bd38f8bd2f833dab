#include "Framework/Platform/Bridge/akLogging.h"

#include "Framework/Support/akSupportDebug.h"

Q_LOGGING_CATEGORY(akLogApp, "plasmor.app", QtInfoMsg)
Q_LOGGING_CATEGORY(akLogGL, "plasmor.gl", QtInfoMsg)
Q_LOGGING_CATEGORY(akLogEngine, "plasmor.engine", QtInfoMsg)

void akFollowEngineLogging()
{
    if (akLogEngine().isDebugEnabled())
        akSupport::Debug::getInstance().setTracing(true);
}
