// ioSimplePacketRegistry, a registry whose clients add their types from a
// registration signal.

#pragma once

#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

class ioSimplePacketType;

/// Clients connect to the registration signal before the registry is handed
/// to a context; when the file starts, every connected callable is called
/// with the registry (the newest connection first) and adds its types.
class ioSimplePacketRegistry : public ioPacketRegistry {
public:
    using RegistrationSignal = vxRTB::SignalArg<ioSimplePacketRegistry&>;

    explicit ioSimplePacketRegistry(bool forReading);

    RegistrationSignal& registrationSignal() { return mRegistration; }

    /// Registers a type of that name without a read callback, for writers.
    /// Returns it, or null when the name is refused (see supportedType).
    ioSimplePacketType* add(const char* name);

    void registerAllTypes() override;

private:
    RegistrationSignal mRegistration;
};
