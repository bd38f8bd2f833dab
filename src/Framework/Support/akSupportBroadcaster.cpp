/*
 * Keeps one list of signal holders per message type, sorted as it grows, so that a broadcast only
 * has to walk it from the front.
 */
#include "Framework/Support/akSupportBroadcaster.h"

namespace akSupport {

Broadcaster::Message::~Message() = default;

Broadcaster::SigBase::~SigBase() = default;

Broadcaster::~Broadcaster()
{
    for (auto& entry : mSignals)
        for (SigBase* sig : entry.second)
            delete sig;
    for (bool* flag : mFirstTimeFlags)
        *flag = true;
}

void Broadcaster::addFirstTimeFlag(bool* flag)
{
    mFirstTimeFlags.insert(flag);
}

Broadcaster::SigList& Broadcaster::holders(const vx::TypeInfo& type)
{
    return mSignals[type];
}

Broadcaster::SigBase* Broadcaster::holder(const vx::TypeInfo& type, int priority, SigBase* (*make)(int))
{
    // Stops at the first larger priority and inserts before it: with 10 and 30 present, 20 lands
    // between them.
    SigList& list = holders(type);
    auto it = list.begin();
    for (; it != list.end() && (*it)->priority() <= priority; ++it)
        if ((*it)->priority() == priority)
            return *it;
    return *list.insert(it, make(priority));
}

}  // namespace akSupport
