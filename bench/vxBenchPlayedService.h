// A service played on this machine for the benchmarks of the clients'
// answers: Debian's cpp-httplib on a thread of its own, so that serving
// costs the main thread nothing, over https with the tests' certificate for
// 127.0.0.1 or over plain http. The program defines PLASMOR_TEST_DATA, the
// tests' data folder.
#pragma once

#include <QString>

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vxBench {

/// A file of the tests' web servers: "server.pem", "server.key", "ca.pem".
inline std::string webServerFixture(const char* name)
{
    return std::string(PLASMOR_TEST_DATA) + "/WebServer/" + name;
}

class PlayedService {
public:
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

    /// Every GET and PUT is answered by `answer`, on the server's threads.
    PlayedService(bool secure, const Answer& answer)
        : mServer(secure ? std::make_unique<httplib::SSLServer>(webServerFixture("server.pem").c_str(),
                                                                 webServerFixture("server.key").c_str())
                         : std::make_unique<httplib::Server>())
    {
        mServer->Get(".*", answer);
        mServer->Put(".*", answer);
        mPort = mServer->bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer->listen_after_bind(); });
        // A stop before the loop runs would be lost.
        while (!mServer->is_running())
            std::this_thread::yield();
    }
    ~PlayedService()
    {
        mServer->stop();
        mThread.join();
    }
    PlayedService(const PlayedService&) = delete;
    PlayedService& operator=(const PlayedService&) = delete;

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(mPort); }

private:
    std::unique_ptr<httplib::Server> mServer;
    int mPort = 0;
    std::thread mThread;
};

}  // namespace vxBench
