/*
 * Runs the start-up steps of the document model and its modules in a fixed order, the standard
 * classes first and, for the implicit and sculpt modules, classes before packet types.
 */
#include "Framework/DataModel/alg/startup/akDMDInitialize.h"

#include "Framework/DataModel/defn/Classes/akDMDStandardClasses.h"
#include "Framework/DataModel/defn/PacketFile/akDMDPacketFile.h"
#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"
#include "Modules/Sculpt/dataModel/akDMDSculptInitialize.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonInitialize.h"
#include "Modules/ZQ/dataModel/defn/akDMDZQInitialize.h"

namespace akDMD {

// Nothing here guards against a second call; the functions called have to handle repeats
// themselves.
void initialize()
{
    initializeClasses();
    initializePacketFile();
    initializeZQ();
    initializeSkelPacketFile();
    initializeImplicit();
    initializeImpPacketFile();
    initializeSculpt();
    initializeSculptPacketFile();
}

}  // namespace akDMD
