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
        if (request->imageKey()->resourceAllocated()) {
            finalizeRequest(request);
            continue;
        }
        mInFlight = true;
        const QString path = request->imageKey()->filename();
        QThreadPool::globalInstance()->start([this, path, request] {
            const QImage picture(path);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this, picture, request] { imageLoaded(picture, request); },
                Qt::QueuedConnection);
        });
        return;
    }
}

void akAsyncLoader::imageLoaded(const QImage& picture, const std::shared_ptr<akAsyncLoaderRequest>& request)
{
    mInFlight = false;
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
