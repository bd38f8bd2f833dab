/*
 * Reads numeric handles and carries a handle's property reference, not its value, through
 * transaction writing, reading and clearing.
 */
#include "Framework/Support/Properties/akSupportPropertyT.h"

#include "Framework/Transaction/IO/akTXNIO.h"

namespace akSupport {

template <>
double PropertyT<double>::get() const
{
    // Starts at 0 because the two-argument get leaves its target alone when there is no property
    // or no number to read.
    double value = 0;
    akSupport::get<double>(pty(), value);
    return value;
}

void write(akTXN::Writer& w, const PropertyTBase& handle)
{
    akTXN::write(w, handle.pty());
}

void read(akTXN::Reader& r, PropertyTBase& handle)
{
    vx::Reference<Property> property;
    akTXN::read(r, property);
    handle.reset(property);
}

void clear(akTXN::Clear&, PropertyTBase& handle)
{
    handle.reset();
}

}  // namespace akSupport
