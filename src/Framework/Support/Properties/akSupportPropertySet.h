// akSupport::PropertySet, properties by full name.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Support/Properties/akSupportProperty.h"

namespace akSupport {

/// The session's properties, read from the property file at start-up and
/// published in the service table. Names are looked up whole: the dots carry
/// no structure here.
class PropertySet : public vx::ReferenceCount {
public:
    using Map = vx::map<vxString::CString, vx::Reference<Property>>;

    PropertySet() = default;

    /// Stores the property under its name, releasing any property stored
    /// there before. An empty reference is ignored.
    void insert(vx::Reference<Property> property);
    /// Empty when no property has the name.
    vx::Reference<Property> find(const vxString::CString& name) const;
    /// In name order.
    const Map& getMap() const { return mMap; }

private:
    Map mMap;
};

}  // namespace akSupport
