// The skeleton room's actions "createSkeleton" and "clearSkeleton", which
// reset the figure.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace akUI {

// Both ignore the name they are invoked by and answer an empty name, so the
// tool that was current starts again on the new figure.

/// Fills the document's first skeleton, or a new skeleton object, with the
/// default figure of 22 joints (35 with their mirror twins); the object and
/// the skeleton's parent asset id stay.
vxString::CString createSkeletonAction(const vxString::CString& name);
/// Replaces the skeleton object by a new one holding the starting figure,
/// and points the document camera at it.
vxString::CString clearSkeletonAction(const vxString::CString& name);

}  // namespace akUI
