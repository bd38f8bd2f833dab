/*
 * Opens and closes one entry into the engine on the calling thread's mode stack. The constructor
 * pushes the mode before it calls onBeginContext, and the destructor calls onEndContext before it
 * pops, so the controller finds the mode on the stack during both calls. A Bare context skips both
 * halves.
 */
#include "Framework/Support/akSupportContext.h"

#include <cassert>
#include <exception>

#include "Framework/Support/akSupportContextController.h"

namespace akSupport {

const char* const kTransactionTypeNames[5] = {
    "NormalTxnType", "TransientTxnType", "NoTxnType", "DefaultTxnType", "UndecidedTxnType",
};

const char* const Context::kModeNames[12] = {
    "InteractionStart",
    "InteractionPerform",
    "InteractionEnd",
    "InteractionScope",
    "Momentary",
    "Transient",
    "Const",
    "ConstWithRedraw",
    "NoTxn",
    "Undecided",
    "AppOnly",
    "Bare",
};

TransactionType Context::transactionTypeOf(Mode mode)
{
    switch (mode) {
    case InteractionScope:
    case Undecided:
        return UndecidedTxnType;
    case Momentary:
        return NormalTxnType;
    case Transient:
        return TransientTxnType;
    case NoTxn:
    case AppOnly:
    case Bare:
        return NoTxnType;
    case InteractionStart:
    case InteractionPerform:
    case InteractionEnd:
    case Const:
    case ConstWithRedraw:
        break;
    }
    // A value outside the enum also ends up here and gets DefaultTxnType.
    return DefaultTxnType;
}

Context::Context(ContextController* controller, Mode mode)
    : mMode(mode),
      mTransactionType(transactionTypeOf(mode)),
      mController(controller),
      mUncaughtAtStart(std::uncaught_exceptions())
{
    if (mode == Bare)
        return;
    assert(controller);
    vx::vector<Mode>& stack = controller->contextStackHack();
    stack.push_back(mode);
    try {
        controller->onBeginContext(*this);
    } catch (...) {
        // The destructor will not run: leave the stack as it was.
        stack.pop_back();
        throw;
    }
}

bool Context::unwinding() const
{
    // Compared with the count at construction, not with zero: a context opened by a destructor
    // during unwinding starts at 1 and reports true only when a second exception is in flight.
    return std::uncaught_exceptions() > mUncaughtAtStart;
}

Context::~Context()
{
    if (mMode == Bare)
        return;
    mController->onEndContext(*this);
    mController->contextStackHack().pop_back();
}

}  // namespace akSupport
