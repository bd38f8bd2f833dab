/*
 * Files cache keys in a map from text names and looks them up again. Operations go through the
 * same map: addOperation wraps one in a unique key and findOperation unwraps it, so clearKey and
 * clearAllKeys release operations as well as other keys.
 */
#include "Framework/UI/akUITemporaryKeys.h"

#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Resources/akRESUniqueKeyData.h"
#include "Framework/UI/akUIAsyncOperation.h"

namespace akUI {

struct TemporaryKeys::Impl {
    vx::map<vxString::CString, AnyKey> keys;
};

TemporaryKeys::TemporaryKeys() : mImpl(new Impl) {}

TemporaryKeys::~TemporaryKeys() = default;

vxString::CString TemporaryKeys::addKey(const AnyKey& key)
{
    vxOS::Uuid uuid;
    uuid.generate();
    vxString::CString name = uuid.asString();
    addKey(name, key);
    return name;
}

void TemporaryKeys::addKey(const vxString::CString& name, const AnyKey& key)
{
    mImpl->keys[name] = key;
}

TemporaryKeys::AnyKey TemporaryKeys::findKey(const vxString::CString& name) const
{
    auto found = mImpl->keys.find(name);
    return found == mImpl->keys.end() ? AnyKey() : found->second;
}

namespace {

using OperationKey = vxKRCache::Key<akRES::UniqueKeyData<AsyncOperation>>;

}  // namespace

vxString::CString TemporaryKeys::addOperation(const vx::Reference<AsyncOperation>& operation)
{
    return addKey(OperationKey::create(operation, sizeof(AsyncOperation)));
}

vx::Reference<AsyncOperation> TemporaryKeys::findOperation(const vxString::CString& name) const
{
    // Names of all kinds share one map, so the cast decides: a key of another kind gives an empty
    // OperationKey, and so null, as an unknown name does.
    const OperationKey key = findKey(name).dynamicCast<OperationKey>();
    return key ? key.access()->object() : nullptr;
}

void TemporaryKeys::clearKey(const vxString::CString& name)
{
    mImpl->keys.erase(name);
}

void TemporaryKeys::clearAllKeys()
{
    mImpl->keys.clear();
}

}  // namespace akUI
