/*
 * Opens engine contexts for platform code, turning the screens' integer mode index into the
 * engine's own mode, and answers whether the current document can undo or redo. An akContext keeps
 * its engine context open from construction to destruction. The two undo questions share one
 * helper, which opens a Const context of its own and puts the question to the queue inside it.
 */
#include "Framework/Platform/Bridge/akContext.h"

#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIUndoManager.h"

akContext::akContext(int mode)
{
    akUI::Application& application = akRequirePlatformApplication("akContext");
    // Comes after the application check, so a throw for a missing application leaves the GL state
    // alone.
    akMakePlatformGLCurrent();
    mContext = std::make_unique<akSupport::Context>(&application, engineMode(mode));
}

akContext::~akContext() = default;

akSupport::Context::Mode akContext::engineMode(int mode)
{
    using Engine = akSupport::Context;
    switch (mode) {
    case InteractionStart:
        return Engine::InteractionStart;
    case InteractionPerform:
        return Engine::InteractionPerform;
    case InteractionEnd:
        return Engine::InteractionEnd;
    case Momentary:
        return Engine::Momentary;
    case ConstWithRedraw:
        return Engine::ConstWithRedraw;
    case AppOnly:
        return Engine::AppOnly;
    default:
        // Const (4) has no case of its own and lands here together with out-of-range values such
        // as -1 or 7.
        return Engine::Const;
    }
}

namespace {

// The current document's undo queue answers; no document answers false.
template <class Question>
bool akContextAskUndoQueue(Question question)
{
    akUI::Application* application = akPlatformApplication();
    if (!application || !application->getCurrentDocument())
        return false;
    akMakePlatformGLCurrent();
    // Stays open until the question is answered, since ci() is asked for the undo manager under
    // it.
    akSupport::Context call(application, akSupport::Context::Const);
    const akUI::UndoManager* undo = akSupport::ci().get<akUI::UndoManager>();
    return undo && question(undo->getQueue());
}

}  // namespace

bool akHaveUndoStates()
{
    return akContextAskUndoQueue([](const akUI::UndoQueue& queue) { return queue.canUndo(); });
}

bool akHaveRedoStates()
{
    return akContextAskUndoQueue([](const akUI::UndoQueue& queue) { return queue.canRedo(); });
}
