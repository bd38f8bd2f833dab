// The algorithm objects that a vxUtil::ThreadPool runs.
//
// initialize(n) runs once on the calling thread with the number of threads
// that will run, so per-thread partial results can be prepared; each thread t
// of n then runs threadFunc(t, n) (thread 0 on the calling thread); finalize()
// runs once on the calling thread after every thread has returned, and merges
// the partial results. Threads share the object: each keeps to its own slots.
#pragma once

#include <atomic>

namespace vxUtil {

class Progress;

/// The balanced share of `count` items for `thread` of `numThreads`: the
/// first count % numThreads threads take one item more.
struct ThreadRange {
    int begin;
    int end;
};
ThreadRange threadRange(int count, int thread, int numThreads);

/// Progress reporting and cancellation for the algorithm objects: only thread
/// 0 reports and polls the progress, which is not synchronised; the other
/// threads read the latched answer.
class ThreadedAlgBase {
public:
    virtual ~ThreadedAlgBase();

    /// Not owned; none by default.
    void setProgress(Progress* progress) { mProgress = progress; }

    /// Thread 0 asks the progress and latches a true answer; every thread
    /// then answers the latched flag.
    bool cancelled(int thread);
    /// Thread 0 sets the progress to `value`; other threads do nothing.
    void updateProgress(int thread, double value);

private:
    Progress* mProgress = nullptr;
    std::atomic<bool> mCancelled{false};
};

/// An algorithm that each thread runs once.
class ThreadedAlg : public ThreadedAlgBase {
public:
    virtual void initialize(int numThreads);
    virtual void threadFunc(int thread, int numThreads) = 0;
    virtual void finalize();
};

/// An algorithm cut into chunks: threads claim chunks one at a time, in
/// increasing order, whichever asks first.
class ThreadedChunkAlg : public ThreadedAlgBase {
public:
    explicit ThreadedChunkAlg(int numChunks = 0) : mNumChunks(numChunks) {}

    int getNumChunks() const { return mNumChunks; }
    void setNumChunks(int numChunks) { mNumChunks = numChunks; }

    virtual void initialize(int numThreads);
    virtual void threadFunc(int chunk, int thread, int numThreads) = 0;
    virtual void finalize();

private:
    int mNumChunks;
};

}  // namespace vxUtil
