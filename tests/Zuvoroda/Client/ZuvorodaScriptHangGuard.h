// Ends the test program when a test outlives a generous deadline: a script
// that the client fails to stop holds the test's thread for good, and the
// run then fails instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

/// Watches its own scope from a thread of its own.
class ZuvorodaScriptHangGuard {
public:
    explicit ZuvorodaScriptHangGuard(std::chrono::seconds deadline = std::chrono::seconds(90))
        : mWatch([this, deadline] {
              std::unique_lock lock(mMutex);
              if (!mEnded.wait_for(lock, deadline, [this] { return mDone; })) {
                  std::fputs("A script was not stopped: the test hangs\n", stderr);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }

    ~ZuvorodaScriptHangGuard()
    {
        {
            std::lock_guard lock(mMutex);
            mDone = true;
        }
        mEnded.notify_one();
        mWatch.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mEnded;
    bool mDone = false;
    std::thread mWatch;
};
