// akUI::ImpToSculptAsync, the bake: the skeleton's body charted into a sculpt
// mesh in the background, then joined to the document on the main thread.
#pragma once

#include "Components/Base/String/vxStringCString.h"

#include <functional>

namespace akUI {

/// Makes the bake of the current document (not started) and files it in
/// the application's temporary keys; answers its name. Once started, the
/// bake switches the document's drawing off until it is finalized, which
/// switches it on again and answers [kept a sculpt mesh, minutes taken].
///
/// Threads: the bake copies what it reads of the skeleton and its body as
/// it is made, inside the caller's call; its thread opens no context, asks
/// the call information for nothing and reads nothing of the document, so
/// that the main thread's calls never wait for it. Cancelling (through the
/// progress) needs no lock, so the main thread may cancel at any time; it
/// joins the thread only then.
vxString::CString ImpToSculptAsync();

/// Tests only: the bakes made from now on call `hook` on their thread as
/// they reach each stage, with the caption their progress takes ("Preheating
/// Oven", ...), then with "" once their work has ended, and wait for it to
/// return; an empty hook (the program's) calls nothing.
void setImpToSculptStageHook(std::function<void(const char* stage)> hook);

}  // namespace akUI
