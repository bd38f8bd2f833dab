/*
 * Orders materials for batching, by class first and then by doCompare, and signals a rename and
 * the destruction.
 */
#include "Framework/Materials/akMATMaterial.h"

#include <functional>
#include <typeinfo>

namespace akMAT {

Material::~Material()
{
    mDestroyed.send(this);
}

void Material::setName(const vxString::IString& name)
{
    mName = name;
    sendModified();
}

bool Material::operator<(const Material& other) const
{
    const std::type_info& mine = typeid(*this);
    const std::type_info& theirs = typeid(other);
    if (mine != theirs)
        return mine.before(theirs);
    // Both objects have the same dynamic type here, which the casts in doCompare overrides rely
    // on.
    return doCompare(other) < 0;
}

int Material::doCompare(const Material& other) const
{
    const std::less<const Material*> less;
    return less(this, &other) ? -1 : less(&other, this);
}

}  // namespace akMAT
