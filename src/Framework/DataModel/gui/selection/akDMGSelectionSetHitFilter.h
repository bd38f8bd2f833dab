// akDMG::SelectionSetHitFilter, the hit filter that leaves the selected
// objects out of a pick.
#pragma once

#include "Framework/Graphics/HitFilter/akGRHitFilter.h"

namespace akDMG {

/// Leaves out every document item whose object is selected, as a whole or
/// through any part, in the selection set of the current call information;
/// so a dragged point does not snap onto the object it moves. Without a
/// selection set with a document draw it leaves nothing out and says so on
/// "Selection".
class SelectionSetHitFilter : public akGR::HitFilter {
public:
    bool filter(const akGR::DrawItem& item) const override;
};

}  // namespace akDMG
