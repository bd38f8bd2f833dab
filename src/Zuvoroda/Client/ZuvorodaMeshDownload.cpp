#include "Zuvoroda/Client/ZuvorodaMeshDownload.h"

#include "Zuvoroda/Client/ZuvorodaStreamDownload.h"

#include <QCoreApplication>
#include <QThreadPool>

void ZuvorodaDecodeOffMainThread(std::function<void()> decode, std::function<void()> done)
{
    QThreadPool::globalInstance()->start(
        [decode = std::move(decode), done = std::move(done), mainThread = QCoreApplication::instance()]() mutable {
            decode();
            QMetaObject::invokeMethod(mainThread, std::move(done), Qt::QueuedConnection);
        });
}

vx::Reference<ZuvorodaMesh> ZuvorodaMeshFromURL(const QString& address, ZuvorodaMeshDelegate* delegate)
{
    // The stream reports nothing before the event loop runs again, so the
    // mesh takes over as its delegate in time.
    return new ZuvorodaMesh(ZuvorodaBinaryInputStreamFromURL(address, nullptr), delegate, ZuvorodaDecodeOffMainThread);
}
