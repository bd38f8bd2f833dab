// akAsyncLoader, which decodes the screens' image files off the main
// thread, one at a time.
#pragma once

#include <functional>
#include <memory>
#include <unordered_set>

class QImage;
class akImageKey;

/// One wanted image: the cache entry to fill and what to run on the main
/// thread once the entry has its picture. Main thread only.
class akAsyncLoaderRequest {
public:
    using Finalizer = std::function<void(akAsyncLoaderRequest&)>;

    static std::shared_ptr<akAsyncLoaderRequest> request() { return std::make_shared<akAsyncLoaderRequest>(); }

    const std::shared_ptr<akImageKey>& imageKey() const { return mImageKey; }
    void setImageKey(std::shared_ptr<akImageKey> key) { mImageKey = std::move(key); }
    const Finalizer& finalizer() const { return mFinalizer; }
    void setFinalizer(Finalizer finalizer) { mFinalizer = std::move(finalizer); }

    /// Drops the key and the finalizer: the request will never run.
    void setCancelled();
    bool isCancelled() const { return mCancelled; }

private:
    std::shared_ptr<akImageKey> mImageKey;
    Finalizer mFinalizer;
    bool mCancelled = false;
};

/// The process's one loader. Waiting requests form an unordered set; one
/// file at a time is decoded on the global thread pool and the result is
/// handed to the request's key on the main thread, after which the
/// request's finalizer runs there (also with a null picture when the file
/// could not be read, or the request has no key). A request whose key
/// already holds its picture is finalised without reading, at once when the
/// loader is idle. Needs the Qt application; main thread only.
class akAsyncLoader {
public:
    static akAsyncLoader& asyncLoader();

    /// Adds the request (once, however often it is submitted) and starts
    /// reading when idle.
    void submitRequest(const std::shared_ptr<akAsyncLoaderRequest>& request);
    /// Cancels the request; a picture read for it meanwhile is dropped.
    void removeRequest(const std::shared_ptr<akAsyncLoaderRequest>& request);

private:
    akAsyncLoader() = default;
    void dispatchOneRequest();
    void imageLoaded(const QImage& picture);
    static void finalizeRequest(const std::shared_ptr<akAsyncLoaderRequest>& request);

    std::unordered_set<std::shared_ptr<akAsyncLoaderRequest>> mRequests;
    /// The request being read.
    std::shared_ptr<akAsyncLoaderRequest> mInFlight;
};
