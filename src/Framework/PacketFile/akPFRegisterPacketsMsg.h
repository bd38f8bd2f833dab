// akPF::RegisterPacketsMsg, the broadcast in which every module registers its
// persistent classes for one project file.
#pragma once

#include "Framework/Support/akSupportBroadcaster.h"

namespace akPF {

class PacketRegistry;
class ReadInterface;
class WriteInterface;

/// Sent once per file, before its type table is written or read. A module's
/// handler adds its classes to registry(), registers any plain packet types
/// on registry().registry(), and appends its own module interface to ri()
/// or wi(), whichever is set.
class RegisterPacketsMsg : public akSupport::Broadcaster::Message {
public:
    RegisterPacketsMsg(ReadInterface& ri, PacketRegistry& registry) : mRi(&ri), mRegistry(&registry) {}
    RegisterPacketsMsg(WriteInterface& wi, PacketRegistry& registry) : mWi(&wi), mRegistry(&registry) {}

    bool isWriting() const { return mWi != nullptr; }
    /// Null when writing.
    ReadInterface* ri() const { return mRi; }
    /// Null when reading.
    WriteInterface* wi() const { return mWi; }
    PacketRegistry* registry() const { return mRegistry; }

private:
    ReadInterface* mRi = nullptr;
    WriteInterface* mWi = nullptr;
    PacketRegistry* mRegistry;
};

}  // namespace akPF
