#include "Framework/Support/akSupportCallInfo.h"

#include <utility>

namespace akSupport {

namespace {

// Function-local, so a provider installed during static initialisation of
// another file is not lost to initialisation order.
CallInfoFunc& provider()
{
    static CallInfoFunc func;
    return func;
}

}  // namespace

CallInfo::CallInfo()
{
    // An application and a document together add about forty services.
    mInterfaces.reserve(32);
}

void* CallInfo::find(const vx::TypeInfo& type) const
{
    for (const Interface& entry : mInterfaces)
        if (entry.type == type)
            return entry.pointer;
    return nullptr;
}

void CallInfo::erase(const vx::TypeInfo& type, const void* pointer)
{
    for (int i = mInterfaces.size() - 1; i >= 0; --i)
        if (mInterfaces[i].type == type && mInterfaces[i].pointer == pointer)
            mInterfaces.erase(mInterfaces.begin() + i);
}

CallInfo& ci()
{
    return provider()();
}

void setCallInfoFunc(CallInfoFunc func)
{
    // Swap first, so the old provider is destroyed after the new one is in place.
    CallInfoFunc old = std::exchange(provider(), std::move(func));
}

}  // namespace akSupport
