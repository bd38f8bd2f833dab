// akDMG::CandidateSet, the objects under the pointer: the pick candidates.
#pragma once

#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"

namespace akDMG {

/// Registered in the document's call information under its own type.
class CandidateSet : public SelectionSet {
public:
    CandidateSet() = default;
};

}  // namespace akDMG
