#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomComposer.h"

#include <QPointer>
#include <QTimer>

#include <utility>

vornPhotoRoomComposer::vornPhotoRoomComposer()
{
    // One at a time: the requests share their input graphs.
    mWorker.setMaxThreadCount(1);
}

vornPhotoRoomComposer::~vornPhotoRoomComposer()
{
    cancel();
    mWorker.waitForDone();
}

void vornPhotoRoomComposer::compose(Job job, Landed landed)
{
    start(request(std::move(landed)), std::move(job));
}

void vornPhotoRoomComposer::composeAfterThisTurn(Prepare prepare, Landed landed)
{
    const int generation = request(std::move(landed));
    // The loop takes the window system's events after its posted calls and
    // timers: a timer started now would be due, at the next turn, before
    // the input that came meanwhile. Started from a posted call on that
    // turn, it is not yet due when the timers are taken, and waits for the
    // input.
    QMetaObject::invokeMethod(
        this,
        [this, generation, prepare = std::move(prepare)]() mutable {
            QTimer::singleShot(1, this, [this, generation, prepare = std::move(prepare)] {
                if (generation != mGeneration)
                    return;
                // The job may come after the composer has gone; start drops a
                // superseded one.
                prepare([composer = QPointer(this), generation](Job job) {
                    if (composer)
                        composer->start(generation, std::move(job));
                });
            });
        },
        Qt::QueuedConnection);
}

int vornPhotoRoomComposer::request(Landed landed)
{
    const int generation = ++mGeneration;
    mComposing = true;
    mLanded = std::move(landed);
    mWorker.clear();
    return generation;
}

void vornPhotoRoomComposer::start(int generation, Job job)
{
    mWorker.start([this, generation, job = std::move(job)] {
        if (generation != mGeneration)
            return;
        const QImage picture = job();
        QMetaObject::invokeMethod(
            this, [this, generation, picture] { land(generation, picture); }, Qt::QueuedConnection);
    });
}

void vornPhotoRoomComposer::whenComposed(std::function<void()> done)
{
    if (mComposing)
        mDone.push_back(std::move(done));
    else
        done();
}

void vornPhotoRoomComposer::cancel()
{
    ++mGeneration;
    mWorker.clear();
    mComposing = false;
    mLanded = {};
    mDone.clear();
}

void vornPhotoRoomComposer::land(int generation, const QImage& picture)
{
    if (generation != mGeneration)
        return;
    mComposing = false;
    // Moved out first: a callback may ask for the next picture.
    const Landed landed = std::exchange(mLanded, {});
    const std::vector<std::function<void()>> done = std::exchange(mDone, {});
    if (landed)
        landed(picture);
    for (const std::function<void()>& then : done)
        then();
}
