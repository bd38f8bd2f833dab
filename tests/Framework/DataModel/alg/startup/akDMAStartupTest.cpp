#include "Framework/DataModel/alg/startup/akDMAInitialize.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/ZQ/src/zq_init.h"
#include "Framework/DataModel/akDMDTestSession.h"
#include "Framework/DataModel/alg/startup/akDMDInitialize.h"
#include "Framework/DataModel/defn/Classes/akDMDCameraClass.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"

#include <gtest/gtest.h>

namespace {

/// Notes whether a message reached it with what the handlers subscribed
/// before it had put in: handlers of one priority run newest first, so a
/// handler subscribed again after it would have run before it.
class Witness {
public:
    explicit Witness(akSupport::Broadcaster& broadcaster)
    {
        broadcaster.getSignal<akDMD::RegisterClassesMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akDMD::RegisterClassesMsg&, Witness>(this, &Witness::onClasses), mClient);
        broadcaster.getSignal<akPF::HeaderMetadataMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akPF::HeaderMetadataMsg&, Witness>(this, &Witness::onMetadata), mClient);
    }

    bool sawClasses = false;
    bool sawMetadata = false;

private:
    void onClasses(akDMD::RegisterClassesMsg& msg) { sawClasses = msg.registry().find("qolm.ak.dmd.meshClass"); }
    void onMetadata(akPF::HeaderMetadataMsg& msg)
    {
        sawMetadata = msg.getMetadata()->find("cameraInfo").get() != nullptr;
    }

    vxRTB::SignalClient mClient;
};

TEST(DataModelStartup, EachBroadcasterGetsEveryHandlerOnceAndTheKernelStarts)
{
    // A camera for the metadata writer, made outside any application.
    akTXN::Manager txn;
    txn.startTransaction();
    akDMD::TxnManager txnHandle(txn);
    akDMD::ClassRegistry classes;
    classes.add(new akDMD::CameraClass);
    akSupport::CallInfo services;
    services.add(&txnHandle);
    services.add(&classes);
    akSupport::setCallInfoFunc([&services]() -> akSupport::CallInfo& { return services; });
    akDMD::Camera* camera = akDMD::createCamera();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A new application: its own broadcaster in its service table.
        akSupport::Broadcaster broadcaster;
        akSupport::CallInfo table;
        table.add(&broadcaster);
        table.add(camera);
        akSupport::setCallInfoFunc([&table]() -> akSupport::CallInfo& { return table; });

        akDMA::initialize();
        Witness witness(broadcaster);
        akDMD::initialize();
        akDMA::initialize();
        akDMD::ClassRegistry registry;
        akDMD::RegisterClassesMsg classMsg(registry);
        broadcaster.broadcast(classMsg);
        akPF::HeaderMetadataMsg metadata;
        broadcaster.broadcast(metadata);

        EXPECT_FALSE(witness.sawClasses);
        EXPECT_FALSE(witness.sawMetadata);
        EXPECT_NE(registry.find("qolm.ak.dmd.meshClass"), nullptr);
        EXPECT_EQ(ZQ_tol_mach, 0x1p-52);
    }
    akSupport::setCallInfoFunc([&services]() -> akSupport::CallInfo& { return services; });
    camera->owner()->destroy();
    txn.commitTransaction();
    akSupport::setCallInfoFunc({});
}

}  // namespace
