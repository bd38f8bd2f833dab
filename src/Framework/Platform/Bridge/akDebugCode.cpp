/*
 * Lets the screens list, read and switch the engine's debug channels and run its debug actions by
 * number. The views hold an index alone; describing, switching or triggering opens a Const context
 * and goes to the engine's Debug class. A trigger sends the engine's signal, which comes back
 * through a callback to the shared registry and from there to the registered callables. The
 * registry connects in its constructor, so the first debugActions() call on akDebugActions has to
 * come before a trigger can reach it.
 */
#include "Framework/Platform/Bridge/akDebugCode.h"

#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Support/akSupportDebug.h"

using akSupport::Debug;

std::vector<akDebugCode> akDebugCode::debugCodes()
{
    std::vector<akDebugCode> codes;
    codes.reserve(akSupport::kNumDebugCodes);
    // Position and number agree: the element at 5 has index() 5.
    for (int index = 0; index < akSupport::kNumDebugCodes; ++index)
        codes.emplace_back(index);
    return codes;
}

QString akDebugCode::description() const
{
    akContext call(akContext::Const);
    return asQString(Debug::describe(static_cast<akSupport::DebugCode>(mIndex)));
}

bool akDebugCode::enabled() const
{
    akContext call(akContext::Const);
    return Debug::getInstance().isEnabled(static_cast<akSupport::DebugCode>(mIndex));
}

void akDebugCode::setEnabled(bool enabled)
{
    akContext call(akContext::Const);
    const auto code = static_cast<akSupport::DebugCode>(mIndex);
    enabled ? Debug::getInstance().enable(code) : Debug::getInstance().disable(code);
}

std::vector<akDebugAction> akDebugAction::debugActions()
{
    return {akDebugAction(akSupport::kDebugActionCopyTo), akDebugAction(akSupport::kDebugActionCopyFrom)};
}

QString akDebugAction::description() const
{
    akContext call(akContext::Const);
    return asQString(Debug::getActionDescription(static_cast<akSupport::DebugAction>(mIndex)));
}

void akDebugAction::trigger() const
{
    akContext call(akContext::Const);
    Debug::getInstance().sigAction.send(static_cast<akSupport::DebugAction>(mIndex));
}

akDebugActions& akDebugActions::debugActions()
{
    static akDebugActions* shared = new akDebugActions;  // lives as long as the process
    return *shared;
}

namespace {

void akDebugActionsDispatch(akSupport::DebugAction action)
{
    akDebugActions::debugActions().onAction(action);
}

}  // namespace

akDebugActions::akDebugActions()
{
    // The callback is a free function that carries no object, so it finds the registry again
    // through debugActions().
    Debug::getInstance().sigAction.addCallback(
        new vxRTB::FunctionArgGlobal<akSupport::DebugAction>(&akDebugActionsDispatch), mSigClient);
}

void akDebugActions::addTarget(Action action, int type)
{
    mConnections[type].push_back(std::move(action));
}

void akDebugActions::onAction(int type)
{
    // Looked up with find, as operator[] would leave an empty list behind for a type nobody
    // registered.
    const auto found = mConnections.find(type);
    if (found == mConnections.end())
        return;
    // A copy: an action may register further ones.
    const std::vector<Action> actions = found->second;
    // An action registered during this loop is not in the copy and first runs on the next call.
    for (const Action& action : actions)
        action(type);
}
