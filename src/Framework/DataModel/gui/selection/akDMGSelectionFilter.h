// akDMG::SelectionFilter, an edit applied to a selection set in place.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace akDMG {

class SelectionSet;

/// The candidate set applies its filters to each new set of candidates.
class SelectionFilter : public vx::ReferenceCount {
public:
    void operator()(SelectionSet& set) const { apply(set); }

protected:
    virtual void apply(SelectionSet& set) const = 0;
};

}  // namespace akDMG
