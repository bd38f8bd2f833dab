/*
 * Forwards to the two manipulator families' own start-up functions and keeps no state itself.
 */
#include "Framework/Manipulators/akMNPInitialize.h"

#include "Framework/Manipulators/implicit/akMNPImplicitInitialize.h"
#include "Framework/Manipulators/skeleton/akMNPSkeletonInitialize.h"

namespace akMNP {

void initialize()
{
    initializeSkeleton();
    initializeImplicit();
}

}  // namespace akMNP
