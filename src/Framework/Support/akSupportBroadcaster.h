// akSupport::Broadcaster, application-wide messages delivered by exact type
// in priority order.
#pragma once

#include <typeinfo>

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxTypeInfo.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akSupport {

/// Modules subscribe handlers to a message type at a priority number; a
/// sender broadcasts a message made on its stack and every handler of that
/// exact type gets it by reference, lower priority numbers first, and within
/// one priority the most recently connected first. Main thread only.
///
/// A module's initialise function subscribes once per broadcaster through a
/// static first-time flag, which it registers with addFirstTimeFlag: the
/// broadcaster's destruction sets the flag back to true, so the module
/// subscribes again to the next broadcaster.
class Broadcaster {
public:
    /// The base of every message type.
    class Message {
    public:
        virtual ~Message();
    };

    /// A priority's holder of one message type's signal.
    class SigBase {
    public:
        explicit SigBase(int priority) : mPriority(priority) {}
        virtual ~SigBase();
        int priority() const { return mPriority; }

    private:
        int mPriority;
    };

    template <class Msg>
    class Sig : public SigBase {
    public:
        using SigBase::SigBase;
        vxRTB::SignalArg<Msg&> signal;
    };

    Broadcaster() = default;
    /// Disconnects every handler, then sets every first-time flag to true.
    ~Broadcaster();
    Broadcaster(const Broadcaster&) = delete;
    Broadcaster& operator=(const Broadcaster&) = delete;

    /// The signal of Msg at `priority`, made on first request; connect
    /// handlers with its addCallback.
    template <class Msg>
    vxRTB::SignalArg<Msg&>& getSignal(int priority)
    {
        return static_cast<Sig<Msg>*>(holder(typeid(Msg), priority, &makeSig<Msg>))->signal;
    }

    /// Sends `message` to the handlers of exactly Msg. An exception from a
    /// handler ends the broadcast and propagates.
    template <class Msg>
    void broadcast(Msg& message)
    {
        for (SigBase* sig : holders(typeid(Msg)))
            static_cast<Sig<Msg>*>(sig)->signal.send(message);
    }

    void addFirstTimeFlag(bool* flag);

private:
    using SigList = vx::list<SigBase*>;  // ascending priority, one holder per priority

    template <class Msg>
    static SigBase* makeSig(int priority)
    {
        return new Sig<Msg>(priority);
    }

    SigList& holders(const vx::TypeInfo& type);
    SigBase* holder(const vx::TypeInfo& type, int priority, SigBase* (*make)(int));

    vx::map<vx::TypeInfo, SigList> mSignals;
    vx::set<bool*> mFirstTimeFlags;
};

}  // namespace akSupport
