#include "Framework/Platform/Bridge/akAsyncLoader.h"

#include "Framework/Platform/Bridge/akImageKey.h"

#include <QCoreApplication>
#include <QImage>
#include <QThreadPool>

void akAsyncLoaderRequest::setCancelled()
{
    mCancelled = true;
    mImageKey.reset();
    mFinalizer = nullptr;
}

akAsyncLoader& akAsyncLoader::asyncLoader()
{
    static akAsyncLoader* loader = new akAsyncLoader;  // kept for the life of the process
    return *loader;
}

void akAsyncLoader::submitRequest(const std::shared_ptr<akAsyncLoaderRequest>& request)
{
    mRequests.insert(request);
    if (!mInFlight)
        dispatchOneRequest();
}

void akAsyncLoader::removeRequest(const std::shared_ptr<akAsyncLoaderRequest>& request)
{
    request->setCancelled();
}

void akAsyncLoader::dispatchOneRequest()
{
    while (!mRequests.empty()) {
        const std::shared_ptr<akAsyncLoaderRequest> request = *mRequests.begin();
        mRequests.erase(mRequests.begin());
        if (request->isCancelled())
            continue;
        const std::shared_ptr<akImageKey>& key = request->imageKey();
        if (key && key->resourceAllocated()) {
            finalizeRequest(request);
            continue;
        }
        mInFlight = request;
        // Only the path goes to the reader: the request's last reference,
        // and with it its key's place in the cache, which only this thread
        // may touch, must not drop there. A request without a key reads
        // nothing and is finalised in its turn, as one whose file is missing.
        QThreadPool::globalInstance()->start([this, path = key ? key->filename() : QString()] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this, picture = QImage(path)] { imageLoaded(picture); },
                Qt::QueuedConnection);
        });
        return;
    }
}

void akAsyncLoader::imageLoaded(const QImage& picture)
{
    const std::shared_ptr<akAsyncLoaderRequest> request = std::move(mInFlight);
    if (request->imageKey() && !request->imageKey()->resourceAllocated())
        request->imageKey()->setResource(picture);
    finalizeRequest(request);
    dispatchOneRequest();
}

void akAsyncLoader::finalizeRequest(const std::shared_ptr<akAsyncLoaderRequest>& request)
{
    if (!request->isCancelled() && request->finalizer())
        request->finalizer()(*request);
}
