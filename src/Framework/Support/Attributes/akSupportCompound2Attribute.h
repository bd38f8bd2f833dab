// akSupport::Compound2Attribute<T>, an attribute made of two others.
#pragma once

#include "Framework/Support/Attributes/akSupportAttribute.h"

#include <utility>

namespace akSupport {

/// Dynamic when either part is; a concrete class combines the two values in
/// its evaluate().
template <class T>
class Compound2Attribute : public Attribute<T> {
public:
    Compound2Attribute(vx::Reference<Attribute<T>> first, vx::Reference<Attribute<T>> second)
        : mFirst(std::move(first)), mSecond(std::move(second))
    {
    }

    bool dynamic() const override { return mFirst->dynamic() || mSecond->dynamic(); }

    const vx::Reference<Attribute<T>>& first() const { return mFirst; }
    const vx::Reference<Attribute<T>>& second() const { return mSecond; }

private:
    vx::Reference<Attribute<T>> mFirst;
    vx::Reference<Attribute<T>> mSecond;
};

}  // namespace akSupport
