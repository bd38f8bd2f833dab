#include "Framework/UI/akUIDocumentUndo.h"

#include "Framework/Support/akSupportEnv.h"
#include "Framework/UI/akUIUndoManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace akUI {

namespace {

// The variable read as atoi() reads it: its leading decimal digits (after
// blanks and a sign), 0 without them or when unset; a number beyond a
// long's range stops at its bound.
long leadingDecimal(const akSupport::EnvVarCode& code)
{
    const char* text = akSupport::env(code);
    return text ? std::strtol(text, nullptr, 10) : 0;
}

}  // namespace

DocumentUndo::DocumentUndo(UndoManager& undo) : mUndo(undo)
{
    mUndo.initialize(false, false);
    mUndo.setMemoryLimit(memoryLimitFromEnvironment());
    mUndo.setUndoLimit(undoLimitFromEnvironment());
    mSavedState = currentState();
    UndoQueue& queue = mUndo.getQueue();
    queue.sigStateDestroyed.addCallback(
        new vxRTB::FunctionArgMember<akTXN::State*, DocumentUndo>(this, &DocumentUndo::onUndoStateDestroyed),
        mSignalClient);
    queue.sigStateCurrent.addCallback(
        new vxRTB::FunctionArgMember<akTXN::State*, DocumentUndo>(this, &DocumentUndo::onUndoStateCurrent),
        mSignalClient);
    queue.sigStatus.addCallback(new vxRTB::FunctionVoidMember<DocumentUndo>(this, &DocumentUndo::onUndoStatusChanged),
                                mSignalClient);
}

int DocumentUndo::undoLimitFromEnvironment()
{
    const long limit = std::clamp<long>(leadingDecimal(akSupport::kEnvUndoLimit), INT_MIN, INT_MAX);
    return limit ? static_cast<int>(limit) : kDefaultUndoLimit;
}

unsigned long DocumentUndo::memoryLimitFromEnvironment()
{
    const long limit = leadingDecimal(akSupport::kEnvUndoMemoryLimit);
    return limit ? static_cast<unsigned long>(limit) : kDefaultMemoryLimit;
}

akTXN::State* DocumentUndo::currentState() const
{
    const UndoQueue& queue = mUndo.getQueue();
    return queue.empty() ? nullptr : queue.cur()->dm.get();
}

void DocumentUndo::setModifiedState(bool modified)
{
    updateModified(modified);
}

void DocumentUndo::onSaved(akTXN::State* state)
{
    const bool kept = mUndo.holds(state);
    mSavedState = kept ? state : nullptr;
    updateModified(state != currentState() || (state && !kept));
}

void DocumentUndo::forgetSavedState()
{
    mSavedState = nullptr;
    updateModified(true);
}

// The file matches no state left in the queue: whatever the flag said (a
// caller may have cleared it), the current state is not what was saved.
void DocumentUndo::onUndoStateDestroyed(akTXN::State* state)
{
    if (state != mSavedState)
        return;
    mSavedState = nullptr;
    updateModified(true);
}

void DocumentUndo::onUndoStateCurrent(akTXN::State* state)
{
    updateModified(state != mSavedState);
}

void DocumentUndo::updateModified(bool modified)
{
    if (modified == mModified)
        return;
    mModified = modified;
    sigModifiedState.send();
}

}  // namespace akUI
