/*
 * Hands work to thread pools and brings completions back through the application object's event
 * loop.
 */
#include "Components/Qt/Utilities/uiBackgroundWork.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

void uiRunOffMainThread(std::function<void()> work, std::function<void()> done)
{
    uiRunOffMainThreadIn(*QThreadPool::globalInstance(), std::move(work), std::move(done));
}

void uiRunOffMainThreadIn(QThreadPool& pool, std::function<void()> work, std::function<void()> done)
{
    pool.start([work = std::move(work), done = std::move(done),
                application = QPointer<QCoreApplication>(QCoreApplication::instance())]() mutable {
        work();
        // Queued to the application object, so done runs in that object's thread; the weak pointer
        // turns null once the object is destroyed, and done is then dropped unrun.
        if (application)
            QMetaObject::invokeMethod(application, std::move(done), Qt::QueuedConnection);
    });
}

// A caller that keeps its own copy of the array still shares the block, which then outlives the
// pool's release.
void uiLetGoOffMainThread(QByteArray bytes)
{
    // Past the pool's end, at the program's, here.
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->start([bytes = std::move(bytes)]() mutable { bytes = QByteArray(); });
}

QByteArray uiJoined(const QByteArrayList& pieces)
{
    return pieces.size() == 1 ? pieces.first() : pieces.join();
}
