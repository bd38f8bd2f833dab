/*
 * Decides from the effective user id and two environment variables; a disabling variable set but
 * empty counts as unset.
 */
#include "Components/Qt/Utilities/uiWebEngineSandbox.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>

bool uiWebEngineSandboxRuns()
{
    return geteuid() != 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") &&
           !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}
