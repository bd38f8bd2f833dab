// akSupport::AttributeBase and akSupport::Attribute<T>, shared values that
// are evaluated when needed.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace akSupport {

/// Held through vx::Reference by draw items (transform, colour, winding) and
/// by the animation clock (its intervals).
class AttributeBase : public vx::ReferenceCount {
public:
    ~AttributeBase() override;

    /// True when the value may differ from one evaluation to the next: a
    /// holder then evaluates again whenever it needs the value instead of
    /// keeping an earlier result.
    virtual bool dynamic() const = 0;
};

template <class T>
class Attribute : public AttributeBase {
public:
    /// The current value.
    virtual T evaluate() const = 0;
};

}  // namespace akSupport
