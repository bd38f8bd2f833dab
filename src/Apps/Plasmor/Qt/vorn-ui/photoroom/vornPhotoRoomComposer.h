// vornPhotoRoomComposer, the render room's compositions off the main thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <vector>

/// Runs composition jobs one after another on a worker thread of its own,
/// so that the thread that asks keeps its event loop turning, and hands each
/// picture back on that thread. A job builds its graphs from what it
/// captured; jobs never overlap, so two never use the same input graph at
/// once. The newest request wins: an older job not yet started is skipped,
/// and an older picture that lands is dropped.
class vornPhotoRoomComposer : public QObject {
public:
    using Job = std::function<QImage()>;
    using Landed = std::function<void(const QImage&)>;
    /// Hands the job to compose, on the asking thread.
    using Ready = std::function<void(Job)>;
    /// Makes a job on the asking thread and hands it to `ready`, then or on
    /// a later turn (once what the job needs has come).
    using Prepare = std::function<void(Ready ready)>;

    vornPhotoRoomComposer();
    /// Waits for the running job; nothing lands afterwards.
    ~vornPhotoRoomComposer() override;

    /// Supersedes every earlier request: `landed` gets the picture of `job`.
    void compose(Job job, Landed landed);
    /// As compose, with the job made by `prepare` on this thread once its
    /// event loop has turned: what the asker's turn queued (the picture of
    /// its progress) and the input that came during it go first, so that
    /// the asker's work and the preparation are two holds, not one. A newer
    /// request or a cancel drops a `prepare` that has not run, and a job it
    /// has not yet handed over.
    void composeAfterThisTurn(Prepare prepare, Landed landed);
    /// Runs `done` after the newest picture has landed, at once when none is
    /// being composed. Every request's `done` waits for the newest picture,
    /// since that is the one the stage shows.
    void whenComposed(std::function<void()> done);
    /// Drops the request being composed and whatever waits for it.
    void cancel();
    bool isComposing() const { return mComposing; }

private:
    /// Supersedes the earlier requests; answers the new one's number.
    int request(Landed landed);
    void start(int generation, Job job);
    void land(int generation, const QImage& picture);

    QThreadPool mWorker;
    // Read by the worker, to skip jobs already superseded.
    std::atomic<int> mGeneration = 0;
    bool mComposing = false;
    Landed mLanded;
    std::vector<std::function<void()>> mDone;
};
