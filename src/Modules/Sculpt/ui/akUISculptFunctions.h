// The sculpt module's named functions, as plain engine functions (the module
// files them under the same names).
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/PList/akPLSTItem.h"

namespace akUI {

/// [true, colour] with the texel colour (each channel 0 to 1) of the sculpt
/// mesh's vertex under the view point, or [false] on a miss or without a
/// sculpt mesh.
akPLST::ConstItemRef getSculptColorAtPoint(const vxLinear::Point2& point);
/// Whether the current document has unsaved changes.
bool isDocumentModified();
/// Renders the named brush image times the colour as a width × height
/// preview (akDMG::paintBrushPreview), keeps it in the application's
/// temporary keys and answers its name there. Needs a GL context.
vxString::CString sculptPaintBrushPreviewID(const vxString::CString& name, const vxUtil::Color& color, int width,
                                            int height);
/// Whether the document holds a sculpt mesh.
bool sculptCheckIfBaked();
/// Removes the sculpt object, shows the skeleton's body again and erases
/// the undo history, so the revert cannot be undone. Without a sculpt mesh
/// or a skeleton's body it does what it can of that and no more.
void sculptRevertToSkeleton();

}  // namespace akUI
