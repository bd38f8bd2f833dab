#include "Framework/UI/akUIDocumentUndo.h"

#include "Framework/Support/akSupportEnv.h"
#include "Framework/UI/akUIUndoManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace akUI {

namespace {

// The variable's value when it is wholly a positive decimal number no
// larger than `largest`; else 0.
unsigned long positiveDecimal(const akSupport::EnvVarCode& code, unsigned long largest)
{
    const char* text = akSupport::env(code);
    if (!text || *text < '0' || *text > '9')
        return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > largest)
        return 0;
    return value;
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
    const unsigned long limit = positiveDecimal(akSupport::kEnvUndoLimit, INT_MAX);
    return limit ? static_cast<int>(limit) : kDefaultUndoLimit;
}

unsigned long DocumentUndo::memoryLimitFromEnvironment()
{
    const unsigned long limit = positiveDecimal(akSupport::kEnvUndoMemoryLimit, ULONG_MAX);
    return limit ? limit : kDefaultMemoryLimit;
}

akTXN::State* DocumentUndo::currentState() const
{
    const UndoQueue& queue = mUndo.getQueue();
    return queue.empty() ? nullptr : queue.cur()->dm.get();
}

void DocumentUndo::setModifiedState(bool modified)
{
    mSavedState = modified ? nullptr : currentState();
    updateModified(modified);
}

void DocumentUndo::onUndoStateDestroyed(akTXN::State* state)
{
    if (state == mSavedState)
        mSavedState = nullptr;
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
