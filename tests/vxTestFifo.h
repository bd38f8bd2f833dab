// vxTest::Fifo, a FIFO for tests of readers that must not wait on one.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxTest {

/// Makes a FIFO at the path for its lifetime. Should a reader still wait on
/// it after ten seconds, a writer comes and goes to let the reader go, and
/// released() turns true: the test fails instead of hanging.
class Fifo {
public:
    explicit Fifo(std::string path) : mPath(std::move(path)), mMade(::mkfifo(mPath.c_str(), 0600) == 0)
    {
        mGuard = std::thread([this] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!mDone && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!mDone) {
                const int writer = ::open(mPath.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    mReleased = true;
                    ::close(writer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Fifo()
    {
        mDone = true;
        mGuard.join();
        ::unlink(mPath.c_str());
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool made() const { return mMade; }
    /// Whether a reader had to be let go.
    bool released() const { return mReleased; }

private:
    std::string mPath;
    bool mMade;
    std::atomic<bool> mDone{false};
    std::atomic<bool> mReleased{false};
    std::thread mGuard;
};

}  // namespace vxTest
