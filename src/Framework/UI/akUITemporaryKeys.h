// akUI::TemporaryKeys, cache keys the host holds by name between calls.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/KRCache/vxKRCacheKey.h"

namespace akUI {

/// The application's registry of named cache keys; an entry keeps its
/// resource alive in the resource cache. Cleared whenever a call
/// information ends. Main thread only.
class TemporaryKeys {
public:
    using Key = vxKRCache::Key<vxKRCache::KeyData>;

    /// Files the key under a fresh UUID's text and returns that name.
    vxString::CString addKey(const Key& key);
    /// Releases a key filed under the name before.
    void addKey(const vxString::CString& name, const Key& key);
    /// An empty key for an unknown name.
    Key findKey(const vxString::CString& name) const;
    void clearKey(const vxString::CString& name);
    void clearAllKeys();

private:
    vx::map<vxString::CString, Key> mKeys;
};

}  // namespace akUI
