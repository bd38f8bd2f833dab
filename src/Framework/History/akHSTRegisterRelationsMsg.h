// akHST::RegisterRelationsMsg, the invitation to register editor factories.
#pragma once

#include "Framework/Support/akSupportBroadcaster.h"

namespace akHST {

class Manager;

/// Broadcast when a manager is created and when one has been read from a
/// file; modules that supply editors register their factories in it.
class RegisterRelationsMsg : public akSupport::Broadcaster::Message {
public:
    explicit RegisterRelationsMsg(Manager& manager) : mManager(manager) {}
    Manager& manager() const { return mManager; }

private:
    Manager& mManager;
};

}  // namespace akHST
