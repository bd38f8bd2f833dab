// A one-shot gate for tests: threads wait (bounded) until it is opened.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vxThreadTest {

class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }

    /// False when the gate stayed shut for the whole wait.
    [[nodiscard]] bool waitOpen(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit, [this] { return mOpen; });
    }

    bool isOpen()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mOpen;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = false;
};

}  // namespace vxThreadTest
