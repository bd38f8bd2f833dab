// What one fuzz input's read of history packets needs: the input as a
// stream, the services a history manager finds in the call information, an
// open transaction, and the managers the read announced, which the session
// destroys as their owner would.
#pragma once

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/History/PacketFile/akHSTPacketFile.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/History/akHSTTxnManager.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"

#include <cstdint>
#include <vector>

namespace akHSTFuzz {

class Session {
public:
    Session(const std::uint8_t* data, size_t size) : mStream(4096, nullptr), mHandle(mTxn)
    {
        mStream.setBlocks(data, size);
        mStream.openForRead();
        mIn.openIOStream(&mStream);
        // An empty hook swallows the packet file messages until the destructor resets it.
        ioPacketFileSetMessageHook([](const char*) {});
        mServices.add(&mHandle);
        mServices.add(&mBroadcaster);
        // Captures `this`, so the destructor must reset the function before the session is gone.
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return mServices; });
        akHST::initializePacketFile();
        mBroadcaster.getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, Session>(this, &Session::onRegister), mClient);
        mTxn.startTransaction();
    }

    ~Session()
    {
        // The managers go while the transaction is still open and the services can still be found;
        // the commit and the reset follow.
        for (akHST::Manager* manager : mManagers)
            manager->txnDestroy();
        mTxn.commitTransaction();
        akSupport::setCallInfoFunc({});
        ioPacketFileSetMessageHook(nullptr);
        mIn.close();
    }

    // The callbacks and the call information function hold this session's address, which a copy
    // would not take over.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// The input's bytes.
    ioBufferedStreamInput& in() { return mIn; }
    akTXN::Manager& txn() { return mTxn; }

private:
    void onRegister(akPF::RegisterPacketsMsg& msg)
    {
        // Only a registry that reads announces objects, so writing connects nothing.
        if (!msg.isWriting())
            msg.registry()->objectReadSignal().addCallback(
                new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, Session>(this, &Session::onObject), mClient);
    }

    void onObject(vx::TypeInfo type, void* object)
    {
        // The object arrives untyped, so the cast is valid only after this type check; objects of
        // other types are passed over.
        if (type == vx::TypeInfo(typeid(akHST::Manager)))
            mManagers.push_back(static_cast<akHST::Manager*>(object));
    }

    // The order is a dependency: mHandle is built from mTxn, and mIn reads from mStream. Members
    // are destroyed in reverse, so each user goes before what it uses.
    vxOS::MemoryIOStream mStream;
    ioBufferedStreamInput mIn;
    akTXN::Manager mTxn;
    akHST::TxnManager mHandle;
    akSupport::Broadcaster mBroadcaster;
    akSupport::CallInfo mServices;
    vxRTB::SignalClient mClient;
    std::vector<akHST::Manager*> mManagers;
};

}  // namespace akHSTFuzz
