/*
 * Owns the classes added to it and finds them by name.
 */
#include "Framework/DataModel/defn/akDMDClassRegistry.h"

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

ClassRegistry::~ClassRegistry()
{
    for (Class* objectClass : mOwned)
        delete objectClass;
}

void ClassRegistry::add(Class* objectClass)
{
    // Ownership passes here, so a class must be heap-allocated and added once. A second class of
    // the same name replaces the first in lookups, but both are deleted.
    mOwned.push_back(objectClass);
    mByName[objectClass->name()] = objectClass;
}

Class* ClassRegistry::find(const vxString::CString& name) const
{
    auto found = mByName.find(name);
    return found == mByName.end() ? nullptr : found->second;
}

}  // namespace akDMD
