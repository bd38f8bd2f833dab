/*
 * Chains the start-up of the two drawing modules, implicit body first, then sculpt mesh.
 */
#include "Framework/DataModel/gui/akDMGInitialize.h"

#include "Framework/DataModel/gui/Implicit/akDMGImplicitInitialize.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"

namespace akDMG {

void initialize()
{
    initializeImplicit();
    initializeSculptMesh();
}

}  // namespace akDMG
