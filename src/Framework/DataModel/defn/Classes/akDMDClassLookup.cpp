/*
 * Resolves a class name to its registered instance and turns a failed lookup into an exception, so
 * callers can use the result without a check.
 */
#include "Framework/DataModel/defn/Classes/akDMDClassLookup.h"

#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <stdexcept>
#include <string>

namespace akDMD {

const Class& registeredClass(const vxString::CString& name)
{
    ClassRegistry* registry = akSupport::ci().get<ClassRegistry>();
    // A missing registry and an unknown name both end as null here and give the same message.
    Class* found = registry ? registry->find(name) : nullptr;
    if (!found)
        throw std::runtime_error(std::string("document model: class ") + name.asChar() + " is not registered");
    return *found;
}

}  // namespace akDMD
