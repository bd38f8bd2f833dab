// akDMD::TypedMod<T>, the modification of an attribute of type T.
#pragma once

#include "Framework/DataModel/defn/akDMDModification.h"

namespace akDMD {

/// Listeners recognise a change of a type by the modification's type. A type
/// whose setters record change flags specialises the template with them.
template <class T>
class TypedMod : public Modification {
public:
    explicit TypedMod(T* attribute) : Modification(attribute) {}

    T* attribute() const { return static_cast<T*>(getAttribute()); }
};

}  // namespace akDMD
