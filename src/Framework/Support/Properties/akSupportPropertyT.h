// akSupport::PropertyTBase and akSupport::PropertyT<T>, the typed handles
// that tools keep for their settings.
#pragma once

#include "Framework/Support/Properties/akSupportPropertyAccess.h"

#include <utility>

namespace akTXN {
struct Clear;
class Reader;
class Writer;
}  // namespace akTXN

namespace akSupport {

/// Holds one property, or none.
class PropertyTBase {
public:
    PropertyTBase() = default;
    PropertyTBase(vx::Reference<Property> property) : mProperty(std::move(property)) {}

    vx::Reference<Property> pty() const { return mProperty; }
    void reset(vx::Reference<Property> property = {}) { mProperty = std::move(property); }

private:
    vx::Reference<Property> mProperty;
};

/// For T = double, bool, vxString::CString, vxUtil::Color.
template <class T>
class PropertyT : public PropertyTBase {
public:
    using PropertyTBase::PropertyTBase;

    /// The value as a T (see akSupportPropertyAccess.h).
    T get() const { return akSupport::get<T>(pty()); }
};

/// A bounded number gives its value member.
template <>
double PropertyT<double>::get() const;

// A transacted object may keep a handle among its members: undo restores
// which property the handle holds, never the value, which is the
// property's own business. Clearing resets the handle to no property.
void write(akTXN::Writer& w, const PropertyTBase& handle);
void read(akTXN::Reader& r, PropertyTBase& handle);
void clear(akTXN::Clear& c, PropertyTBase& handle);

}  // namespace akSupport
