// akUI::TemporaryKeys, engine objects held for the screens under text names.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/KRCache/vxKRCacheKey.h"

#include <memory>

namespace akUI {

class AsyncOperation;

/// The application's registry through which the screens hold engine objects
/// (images, asynchronous operations) between calls: a filed key keeps its
/// cache entry, and with it the object, alive. The application clears it
/// whenever it makes, opens or checks a document and when an outermost call
/// of the application alone ends, so a name is good until then or until it
/// is cleared. Names are the only thing that leaves the engine. Main thread
/// only.
class TemporaryKeys {
public:
    using AnyKey = vxKRCache::Key<vxKRCache::KeyData>;

    TemporaryKeys();
    ~TemporaryKeys();
    TemporaryKeys(const TemporaryKeys&) = delete;
    TemporaryKeys& operator=(const TemporaryKeys&) = delete;

    /// Files the key under a new name, the text of a fresh UUID, and
    /// answers the name.
    vxString::CString addKey(const AnyKey& key);
    /// Files the key under the name, releasing the key filed there before.
    void addKey(const vxString::CString& name, const AnyKey& key);
    /// An empty key for an unknown name.
    AnyKey findKey(const vxString::CString& name) const;
    /// Files the operation under a unique key with a new name, for the
    /// screens to start, follow and finalize, and answers the name.
    vxString::CString addOperation(const vx::Reference<AsyncOperation>& operation);
    /// The operation filed under the name, or null.
    vx::Reference<AsyncOperation> findOperation(const vxString::CString& name) const;
    /// Nothing for an unknown name.
    void clearKey(const vxString::CString& name);
    void clearAllKeys();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace akUI
