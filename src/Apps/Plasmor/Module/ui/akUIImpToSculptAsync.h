// akUI::ImpToSculptAsync, the bake: the skeleton's body charted into a sculpt
// mesh in the background, then joined to the document on the main thread.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace akUI {

/// Makes the bake of the current document (not started) and files it in
/// the application's temporary keys; answers its name. Once started, the
/// bake switches the document's drawing off until it is finalized, which
/// switches it on again and answers [kept a sculpt mesh, minutes taken].
///
/// Threads: the bake's thread opens no context and never asks the call
/// information for anything. It reads the document only while it holds the
/// document's access mutex, which every engine entry of the main thread
/// takes: from the moment it finds the skeleton until it has built the body
/// mesh from it. It charts that mesh, the longer half, holding nothing.
/// Cancelling (through the progress) needs no lock, so the main thread may
/// cancel at any time; it joins the thread only then.
vxString::CString ImpToSculptAsync();

}  // namespace akUI
