#include "Modules/Skeleton/dataModel/akDMASkeletonInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/alg/akDMACameraJSON.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTJSON.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"

namespace akDMA {

namespace {

bool s_firstTime = true;

void onHeaderMetadata(akPF::HeaderMetadataMsg& msg)
{
    akPLST::ItemRef text;
    akPLST::convert(text, akPLST::asJSON(getCameraAsJSON()));
    msg.getMetadata()->insert("cameraInfo", text);
}

}  // namespace

void initializeSkeleton()
{
    if (akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_firstTime))
        broadcaster->getSignal<akPF::HeaderMetadataMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<akPF::HeaderMetadataMsg&>(&onHeaderMetadata));
}

}  // namespace akDMA
