/*
 * Keeps the table of idle functions, calls them on each idle pass and leaves the real timers to
 * the platform's hooks. The table holds only addresses, since the caller owns each function;
 * sigDestroy, sent by the destructor, is what takes an entry out. While a pass runs, the entry
 * flags put off the changes that would disturb it.
 */
#include "Framework/Events/akEVTimers.h"

#include <stdexcept>
#include <string>

#include "Framework/Support/akSupportCallInfo.h"

namespace akEV {

IdleFunction::~IdleFunction()
{
    sigDestroy.send(this);
}

Timers::Timers(const vxOS::Clock& clock) : mClock(&clock) {}

Timers::~Timers() = default;

Timers& Timers::current(const char* user)
{
    Timers* timers = akSupport::ci().get<Timers>();
    if (!timers)
        throw std::logic_error(std::string(user) + ": no timer service in the call information");
    return *timers;
}

std::unique_ptr<Timer> Timers::create(double interval)
{
    return onCreateTimer(interval);
}

std::unique_ptr<IdleFunction> Timers::createIdleFunction()
{
    auto function = std::make_unique<IdleFunction>();
    function->sigDestroy.addCallback(
        new vxRTB::FunctionArgMember<IdleFunction*, Timers>(this, &Timers::onIdleFuncDestroying), mSignalClient);
    // A function made by a handler may sort after the current address, and the running pass would
    // reach it at once if it were active.
    mIdleTable[function.get()] = IdleFuncInfo{!mExecuting, false, false};
    onCreateIdleFunction();
    return function;
}

void Timers::onIdleFuncDestroying(IdleFunction* function)
{
    const auto entry = mIdleTable.find(function);
    if (entry == mIdleTable.end())
        return;
    // The pass looks this entry up again after the send, so erasing it now would leave that lookup
    // without a result.
    if (entry->second.inCall) {
        entry->second.removePending = true;
        return;
    }
    mIdleTable.erase(entry);
    if (mIdleTable.empty())
        onEraseIdleFunction();
}

void Timers::onIdleTimeoutExecute()
{
    mExecuting = true;
    // Handlers may erase other entries (or, destroying themselves, mark their
    // own): the walk goes on from the key after the one just called.
    for (auto entry = mIdleTable.begin(); entry != mIdleTable.end();) {
        IdleFunction* function = entry->first;
        if (!entry->second.active) {
            ++entry;
            continue;
        }
        entry->second.inCall = true;
        function->sigIdle.send(function);
        // Still there: an entry in call is never erased during the call.
        mIdleTable.find(function)->second.inCall = false;
        // Searching by key needs no saved iterator: with keys 10, 20 and 30, if the handler of 10
        // erases 20, the walk goes on at 30.
        entry = mIdleTable.upper_bound(function);
    }
    bool erased = false;
    for (auto entry = mIdleTable.begin(); entry != mIdleTable.end();) {
        if (entry->second.removePending) {
            entry = mIdleTable.erase(entry);
            erased = true;
            continue;
        }
        entry->second.active = true;
        ++entry;
    }
    // A pass over a table that was empty from the start must not report a last removal again.
    if (erased && mIdleTable.empty())
        onEraseIdleFunction();
    mExecuting = false;
}

}  // namespace akEV
