// akSupport::StaticAttribute<T>, an attribute that never changes.
#pragma once

#include "Framework/Support/Attributes/akSupportAttribute.h"

#include <utility>

namespace akSupport {

template <class T>
class StaticAttribute : public Attribute<T> {
public:
    explicit StaticAttribute(T value) : mValue(std::move(value)) {}

    // Lets a holder evaluate once and keep the result.
    bool dynamic() const override { return false; }
    T evaluate() const override { return mValue; }

private:
    // No method changes it after construction, which is what makes the false from dynamic() true.
    T mValue;
};

}  // namespace akSupport
