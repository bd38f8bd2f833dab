// The segues from the rows whose value is set in an editor screen of its own
// to that editor, prepared as the design page prepares them.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/Design.h"

#include <QString>

class QObject;
class uiNavigationController;

/// Pushes the editor of the row `sender` asks for with `identifier` on
/// `stack`, handing it the design, the completion button type and the row as
/// its delegate; false when `identifier` names no such editor's segue.
bool performEditorSegue(const QString& identifier, QObject* sender, const vx::Reference<Design>& design, int completion,
                        uiNavigationController& stack, bool animated = true);
