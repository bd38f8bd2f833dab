// akDMG::SnapItemFactory, the maker of the snap items an object offers under
// a hit.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxSet.h"

namespace akDMG {

class SnapItem;

class SnapItemFactory : public vx::ReferenceCount {
public:
    /// Adds new items to `items`.
    virtual void getItems(vx::set<vx::Reference<SnapItem>>& items) = 0;
};

}  // namespace akDMG
