// akUI::sculptExportObjAsync, the figure written in the background as a zip
// archive of an OBJ mesh with its material and texture.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"

namespace akUI {

/// Makes the export of the current document to the archive at `path` (not
/// started), files it in the application's temporary keys and answers its
/// name. It writes the sculpt mesh as "SculptShape" when the figure has
/// been baked, else the skeleton's body as "SkeletonShape"; with neither
/// (no sculpt mesh, a skeleton without vertices) it writes nothing.
///
/// Finalizing answers a Boolean: whether the archive was written. A
/// cancelled or failed export, or one with nothing to write, answers false
/// and leaves whatever `path` held; the progress tells a cancel apart, and
/// a failure's reason goes to the application's output.
///
/// The export's thread opens no context and takes no lock: it reads the
/// sculpt mesh or the skeleton's body it was made with, which the document
/// must keep unchanged until the export is finalized; drawing stays on.
vxString::CString sculptExportObjAsync(const vxString::IString& path);

}  // namespace akUI
