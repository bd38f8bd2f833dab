// vxThread::Semaphore - a counting semaphore on an anonymous POSIX semaphore.
#pragma once

#include <memory>

namespace vxThread {

/// The semaphore is opened under a fresh, unguessable name that is unlinked
/// at once, so no other process can reach it and it goes with its handle.
class Semaphore {
public:
    /// Throws vxUtil::Error (code 1, the system's text) when it cannot be made.
    explicit Semaphore(unsigned int initial);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    /// Decrements, blocking while the count is 0.
    void wait();
    void post();

private:
    struct Record;
    std::unique_ptr<Record> mRecord;
};

}  // namespace vxThread
