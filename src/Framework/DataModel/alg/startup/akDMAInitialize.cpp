/*
 * Starts the data model by calling its initialisers in turn: history first, then the document
 * model, then the skeleton and sculpt steps of this namespace.
 */
#include "Framework/DataModel/alg/startup/akDMAInitialize.h"

#include "Framework/DataModel/alg/startup/akDMDInitialize.h"
#include "Framework/History/PacketFile/akHSTPacketFile.h"
#include "Modules/Sculpt/dataModel/akDMASculptInitialize.h"
#include "Modules/Skeleton/dataModel/akDMASkeletonInitialize.h"

namespace akDMA {

void initialize()
{
    akHST::initialize();
    akDMD::initialize();
    initializeSkeleton();
    initializeSculpt();
}

}  // namespace akDMA
