// The community service played on this machine over https, with Debian's
// cpp-httplib and the tests' certificates, for the benchmarks of what its
// answers cost: every request gets the body last served. Its threads stand
// for the outside, so their heap does not count (vxBenchHeap.h, which the
// program includes once, here).
#pragma once

#include "vxBenchHeap.h"

#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>

namespace vxBench {

/// A file of the tests' web server fixtures: "ca.pem", "server.pem", ...
inline std::string communityFixture(const char* name)
{
    return std::string(PLASMOR_TEST_DATA) + "/WebServer/" + name;
}

/// The program's settings, data and caches in `home`, a folder of its own;
/// before the application starts.
inline void keepHomeIn(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
}

class CommunityService {
public:
    CommunityService()
        : mServer(communityFixture("server.pem").c_str(), communityFixture("server.key").c_str())
    {
        const auto answer = [this](const httplib::Request&, httplib::Response& response) {
            Heap::ignoreThisThread();
            std::lock_guard<std::mutex> lock(mMutex);
            // Not a type the server compresses: the bytes go as they are.
            response.set_content(mBody, "application/octet-stream");
        };
        mServer.Get(".*", answer);
        mServer.Put(".*", answer);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // A stop before the loop runs would be lost.
        while (!mServer.is_running())
            std::this_thread::yield();
    }
    ~CommunityService()
    {
        mServer.stop();
        mThread.join();
    }
    void serve(const QByteArray& body)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mBody = body.toStdString();
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(mPort); }
    /// The client speaks to this service, trusting its certificate.
    void connectClient(vxMarketplace& client) const
    {
        client.setDomain(host());
        client.setPlasticDomain(host());
        client.setCABundle(QString::fromStdString(communityFixture("ca.pem")));
    }

private:
    httplib::SSLServer mServer;
    std::mutex mMutex;
    std::string mBody;
    int mPort = 0;
    std::thread mThread;
};

}  // namespace vxBench
