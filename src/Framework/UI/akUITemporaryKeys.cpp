#include "Framework/UI/akUITemporaryKeys.h"

#include "Components/Base/OS/vxOSUuid.h"

namespace akUI {

vxString::CString TemporaryKeys::addKey(const Key& key)
{
    vxOS::Uuid uuid;
    uuid.generate();
    const vxString::CString name = uuid.asString();
    addKey(name, key);
    return name;
}

void TemporaryKeys::addKey(const vxString::CString& name, const Key& key)
{
    mKeys[name] = key;
}

TemporaryKeys::Key TemporaryKeys::findKey(const vxString::CString& name) const
{
    auto found = mKeys.find(name);
    return found == mKeys.end() ? Key() : found->second;
}

void TemporaryKeys::clearKey(const vxString::CString& name)
{
    mKeys.erase(name);
}

void TemporaryKeys::clearAllKeys()
{
    mKeys.clear();
}

}  // namespace akUI
