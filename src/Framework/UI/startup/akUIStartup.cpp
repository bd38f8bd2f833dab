/*
 * Forwards one start-up call to the initialize functions of the application and its modules, in a
 * fixed order that ends with the framework's own.
 */
#include "Framework/UI/startup/akUIStartup.h"

#include "Apps/Plasmor/Module/ui/akUIAppModule.h"
#include "Framework/UI/akUIInitialize.h"
#include "Modules/Implicit/ui/tools/akUIImplicitInitialize.h"
#include "Modules/Sculpt/ui/akUISculptInitialize.h"
#include "Modules/Skeleton/ui/akUISkeletonInitialize.h"

namespace akUI {

void initialize()
{
    initializeAppUI();
    initializeAppTools();
    initializeSkeleton();
    initializeImplicit();
    initializeSculpt();
    initializeFramework();
}

}  // namespace akUI
