/*
 * Adds the skeleton's parent asset id and the camera to a project's header metadata.
 * initializeSkeleton only subscribes onHeaderMetadata; the values are gathered when the message is
 * sent, so they describe the skeleton and camera of that moment.
 */
#include "Modules/Skeleton/dataModel/akDMASkeletonInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/alg/akDMACameraJSON.h"
#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTJSON.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akDMA {

namespace {

bool s_firstTime = true;

void onHeaderMetadata(akPF::HeaderMetadataMsg& msg)
{
    if (const akDMD::Skeleton* skeleton = akDMD::findSkeleton()) {
        akPLST::ItemRef id;
        akPLST::convert(id, skeleton->parentAssetID());
        msg.getMetadata()->insert("parentAssetID", id);
    }
    akPLST::ItemRef text;
    akPLST::convert(text, akPLST::asJSON(getCameraAsJSON()));
    msg.getMetadata()->insert("cameraInfo", text);
}

}  // namespace

void initializeSkeleton()
{
    // A null broadcaster means that there is nothing to subscribe to this time, which makes
    // repeated calls harmless: the callback is not added twice to one broadcaster.
    if (akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_firstTime))
        broadcaster->getSignal<akPF::HeaderMetadataMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<akPF::HeaderMetadataMsg&>(&onHeaderMetadata));
}

}  // namespace akDMA
