// akPF::PacketRegistry, a project file's table from persistent classes to the
// packet types they are written as and read from.
#pragma once

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxTypeInfo.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

#include <type_traits>
#include <typeinfo>

class ioSimplePacketRegistry;

namespace akPF {

/// One per file, made by the file interface's registration hook. Modules add
/// their classes with add<T>(name) while RegisterPacketsMsg is broadcast. A
/// class T offers a reading constructor T(ReadInterface&), readPF(ReadInterface&),
/// writePF(WriteInterface&) const and, when it needs a last step once the
/// whole file has been read, preparePF().
///
/// The registry never owns the objects it reads: each is announced on the
/// object-read signal and defined as the value of its packet's reference.
class PacketRegistry {
public:
    /// Sent once for every object built from the file, with its class and
    /// the object, after its packet has been read whole.
    using ObjectReadSignal = vxRTB::Signal2Args<vx::TypeInfo, void*>;

    /// A step run on one object after the whole file has been read.
    class InvokePrepare {
    public:
        virtual ~InvokePrepare() = default;
        virtual void prepare() = 0;
    };
    using PrepareList = vx::vector<InvokePrepare*>;

    template <class T, bool hasPrepare>
    class TypedInvokePrepare;

    /// Knows a class's packet type name and how to read and write one of its
    /// objects as one packet holding one sub-packet.
    class Wrapper {
    public:
        /// `name` is not copied: it must outlive the file.
        Wrapper(const char* name, ReadInterface* ri, ObjectReadSignal& objectRead, PrepareList& prepares);
        virtual ~Wrapper() = default;

        Wrapper(const Wrapper&) = delete;
        Wrapper& operator=(const Wrapper&) = delete;

        const char* name() const { return mName; }

        /// The read callback of the wrapper's packet type: builds the object
        /// of the current packet, then announces it.
        void readObject();
        /// Writes one object, which must be of the wrapper's class exactly.
        void writeObject(const void* object, WriteInterface& wi) { doWriteObject(object, wi); }

    protected:
        virtual void doReadObject(void*& object, vx::TypeInfo& type) = 0;
        virtual void doWriteObject(const void* object, WriteInterface& wi) = 0;

        ReadInterface* ri() const { return mRi; }
        PrepareList& prepares() const { return mPrepares; }

    private:
        const char* mName;
        ReadInterface* mRi;  // null when writing
        ObjectReadSignal& mObjectRead;
        PrepareList& mPrepares;
    };

    template <class T>
    class TypedWrapper;

    /// `ri` is the file's read interface, null when the file is written.
    PacketRegistry(ioSimplePacketRegistry& registry, ReadInterface* ri);
    ~PacketRegistry();

    PacketRegistry(const PacketRegistry&) = delete;
    PacketRegistry& operator=(const PacketRegistry&) = delete;

    ioSimplePacketRegistry& registry() const { return mRegistry; }
    ReadInterface* ri() const { return mRi; }
    ObjectReadSignal& objectReadSignal() { return mObjectRead; }

    /// Registers T under the packet type `name` (a static text). A name the
    /// packet-type registry refuses (invalid, or taken by another type) is
    /// reported and T stays unregistered.
    template <class T>
    void add(const char* name);

    /// The wrapper of exactly that class, or null.
    Wrapper* find(const vx::TypeInfo& type) const;

    /// Writes `object` through the wrapper of its dynamic class. An object of
    /// a class never added is reported and fails the file (the writing
    /// context's status becomes 1); nothing is written for it.
    template <class T>
    bool writeObject(const T& object, WriteInterface& wi);

    /// Runs the prepare steps, the last object read first.
    void prepare();

private:
    void enter(const vx::TypeInfo& type, Wrapper* wrapper);
    bool reportUnregistered(const vx::TypeInfo& type, WriteInterface& wi);

    ObjectReadSignal mObjectRead;
    vx::map<vx::TypeInfo, Wrapper*> mWrappers;  // owned
    PrepareList mPrepares;                      // owned
    ioSimplePacketRegistry& mRegistry;
    ReadInterface* mRi;
};

template <class T>
class PacketRegistry::TypedInvokePrepare<T, true> : public InvokePrepare {
public:
    explicit TypedInvokePrepare(T* object) : mObject(object) {}
    void prepare() override { mObject->preparePF(); }

private:
    T* mObject;  // not owned
};

template <class T>
class PacketRegistry::TypedWrapper : public Wrapper {
public:
    using Reader = void (T::*)(ReadInterface&);
    using Writer = void (T::*)(WriteInterface&) const;

    TypedWrapper(const char* name, ReadInterface* ri, ObjectReadSignal& objectRead, PrepareList& prepares,
                 Reader reader, Writer writer)
        : Wrapper(name, ri, objectRead, prepares), mReader(reader), mWriter(writer)
    {
    }

protected:
    static constexpr bool kHasPrepare = requires(T & t) { t.preparePF(); };

    void doReadObject(void*& object, vx::TypeInfo& type) override;
    void doWriteObject(const void* object, WriteInterface& wi) override;

private:
    Reader mReader;
    Writer mWriter;
};

template <class T>
void PacketRegistry::TypedWrapper<T>::doReadObject(void*& object, vx::TypeInfo& type)
{
    // The reading constructor ties the object to the interface's manager.
    T* read = new T(*ri());
    object = read;
    type = typeid(T);
    if constexpr (kHasPrepare)
        prepares().push_back(new TypedInvokePrepare<T, true>(read));
    ioReadContext& context = ri()->getContext();
    {
        ioSubPacketScope sub(context);
        (read->*mReader)(*ri());
    }
    context.definePacketReference(read);
}

template <class T>
void PacketRegistry::TypedWrapper<T>::doWriteObject(const void* object, WriteInterface& wi)
{
    const T* written = static_cast<const T*>(object);
    ioWriteContext& context = wi.getContext();
    context.startPacket(name(), written);
    {
        ioSubPacketScope sub(context);
        (written->*mWriter)(wi);
    }
    context.endPacket();
}

template <class T>
void PacketRegistry::add(const char* name)
{
    enter(typeid(T), new TypedWrapper<T>(name, mRi, mObjectRead, mPrepares, &T::readPF, &T::writePF));
}

template <class T>
bool PacketRegistry::writeObject(const T& object, WriteInterface& wi)
{
    const vx::TypeInfo type = typeid(object);
    Wrapper* wrapper = find(type);
    if (!wrapper)
        return reportUnregistered(type, wi);
    // The wrapper casts back to the dynamic class, so it must get the whole
    // object's address, not that of a base inside it.
    if constexpr (std::is_polymorphic_v<T>)
        wrapper->writeObject(dynamic_cast<const void*>(&object), wi);
    else
        wrapper->writeObject(&object, wi);
    return true;
}

}  // namespace akPF
