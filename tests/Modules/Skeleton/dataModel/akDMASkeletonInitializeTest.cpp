/*
 * Checks what the skeleton module adds to a packet file's header. After initializeSkeleton a
 * broadcast HeaderMetadataMsg comes back filled in: with the camera as JSON text, and with the
 * parent asset ID once the project has a skeleton. The values are read when the message is
 * broadcast, so edits made after the initialization show up.
 */
#include "Modules/Skeleton/dataModel/akDMASkeletonInitialize.h"

#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/alg/akDMACameraJSON.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTJSON.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonTestSupport.h"

#include <string>

namespace {

using namespace akDMDTest;

// The message goes out empty and the listeners fill its dictionary during the broadcast, so the
// entry can be read right afterwards. It needs initializeSkeleton to have run.
std::string cameraInfo(akSupport::Broadcaster& broadcaster)
{
    akPF::HeaderMetadataMsg metadata;
    broadcaster.broadcast(metadata);
    vxString::CString text;
    akPLST::convert(text, metadata.getMetadata()->find("cameraInfo"));
    return text.asChar();
}

TEST_F(DataModelTest, TheMetadataWriterStoresTheCurrentViewAsJSONText)
{
    akDMD::Document* document = newDocument();
    services.publish(document);
    akDMA::initializeSkeleton();
    EXPECT_EQ(cameraInfo(services.broadcaster), akPLST::asJSON(akDMA::getCameraAsJSON()).asChar());

    akDMD::Camera* camera = document->camera();
    {
        akDMD::TypedMod<akDMD::Camera> mod(camera);
        camera->setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(0, -10, 0), vxLinear::Normal(0, 0, 1));
        mod.send();
    }
    // Nothing is registered again after the camera moved, so a view remembered at initialization
    // would fail here.
    const std::string moved = cameraInfo(services.broadcaster);
    EXPECT_NE(moved.find("-10"), std::string::npos) << moved;
}

}  // namespace

namespace {

using namespace akDMDTest;

TEST_F(SkeletonTest, TheParentAssetIDIsInTheHeaderOnlyWithASkeleton)
{
    akDMA::initializeSkeleton();
    akPF::HeaderMetadataMsg without;
    services.broadcaster.broadcast(without);
    EXPECT_EQ(without.getMetadata()->find("parentAssetID").get(), nullptr);
    EXPECT_NE(without.getMetadata()->find("cameraInfo").get(), nullptr);

    akDMD::Skeleton* skeleton = newSkeleton();
    // A new message for each broadcast keeps entries of an earlier one from being mistaken for new
    // ones.
    akPF::HeaderMetadataMsg unset;
    services.broadcaster.broadcast(unset);
    // Starting from "-" tells an entry converted to empty text from a conversion that left the
    // variable alone.
    vxString::CString id("-");
    akPLST::convert(id, unset.getMetadata()->find("parentAssetID"));
    EXPECT_STREQ(id.asChar(), "");

    edit(skeleton, [&] { skeleton->setParentAssetID("figures/42"); });
    akPF::HeaderMetadataMsg set;
    services.broadcaster.broadcast(set);
    akPLST::convert(id, set.getMetadata()->find("parentAssetID"));
    EXPECT_STREQ(id.asChar(), "figures/42");
}

}  // namespace
