/*
 * Answers each HeaderMetadataMsg by searching the current document for a sculpt mesh and recording
 * the result in the message's metadata.
 */
#include "Modules/Sculpt/dataModel/akDMASculptInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"

namespace akDMA {

namespace {

bool s_firstTime = true;

void onHeaderMetadata(akPF::HeaderMetadataMsg& msg)
{
    // The entry is inserted with either value, so a project without a sculpt mesh says false
    // instead of lacking the key.
    akPLST::ItemRef hasSculptMesh;
    akPLST::convert(hasSculptMesh, findSculptMesh() != nullptr);
    msg.getMetadata()->insert("hasSculptMesh", hasSculptMesh);
}

}  // namespace

void initializeSculpt()
{
    // Null on a repeated call, which keeps the callback from being connected twice.
    if (akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_firstTime))
        broadcaster->getSignal<akPF::HeaderMetadataMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<akPF::HeaderMetadataMsg&>(&onHeaderMetadata));
}

}  // namespace akDMA
