/*
 * Keeps one wrapper per persistent class and ties it to a packet type in the engine's registry. On
 * reading, the packet type's callback enters the wrapper, which builds the object and announces
 * it; on writing, the object's class finds the wrapper. Prepare steps queue up during reading
 * until the caller runs them.
 */
#include "Framework/PacketFile/akPFPacketRegistry.h"

#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioSimplePacketType.h"

#include <memory>

namespace akPF {

PacketRegistry::Wrapper::Wrapper(const char* name, ReadInterface* ri, ObjectReadSignal& objectRead,
                                 PrepareList& prepares)
    : mName(name), mRi(ri), mObjectRead(objectRead), mPrepares(prepares)
{
}

void PacketRegistry::Wrapper::readObject()
{
    void* object = nullptr;
    vx::TypeInfo type = typeid(void);
    doReadObject(object, type);
    // The object's packet reference is already defined here, but its prepare step, if it has one,
    // has yet to run.
    mObjectRead.send(type, object);
}

PacketRegistry::PacketRegistry(ioSimplePacketRegistry& registry, ReadInterface* ri) : mRegistry(registry), mRi(ri) {}

PacketRegistry::~PacketRegistry()
{
    for (auto& entry : mWrappers)
        delete entry.second;
    for (InvokePrepare* step : mPrepares)
        delete step;
}

void PacketRegistry::enter(const vx::TypeInfo& type, Wrapper* wrapper)
{
    std::unique_ptr<Wrapper> owned(wrapper);
    if (find(type)) {
        ioPacketFileError("akPF: class %s is registered twice; \"%s\" is ignored\n", type.name(), wrapper->name());
        return;
    }
    auto packetType = std::make_unique<ioSimplePacketType>(
        wrapper->name(), new ioMemberReadCallback<Wrapper>(wrapper, &Wrapper::readObject));
    if (!mRegistry.supportedType(packetType.get())) {
        ioPacketFileError("akPF: packet type \"%s\" refused; class %s is not registered\n", wrapper->name(),
                          type.name());
        return;
    }
    // Ownership is given up only once the type is accepted; a duplicate or refused class has its
    // wrapper deleted on return.
    packetType.release();
    mWrappers[type] = owned.release();
}

PacketRegistry::Wrapper* PacketRegistry::find(const vx::TypeInfo& type) const
{
    auto found = mWrappers.find(type);
    return found == mWrappers.end() ? nullptr : found->second;
}

bool PacketRegistry::reportUnregistered(const vx::TypeInfo& type, WriteInterface& wi)
{
    ioPacketFileError("akPF: an object of class %s was written, but the class is not registered\n", type.name());
    wi.getContext().setError(ioContextError);
    return false;
}

void PacketRegistry::prepare()
{
    // A step is queued before its object's readPF runs, so objects read inside that call are
    // prepared first: steps queued A, B, C run C, B, A.
    for (int i = mPrepares.size() - 1; i >= 0; --i)
        mPrepares[i]->prepare();
}

}  // namespace akPF
