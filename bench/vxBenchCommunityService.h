// The services played on this machine for the benchmarks of what their
// answers cost: Debian's cpp-httplib on a thread of its own, so that serving
// costs the main thread nothing, over https with the tests' certificate for
// 127.0.0.1 or over plain http. The community service gets every request
// the body last served; its threads stand for the outside, so their heap
// does not count (vxBenchHeap.h, which the program includes once, here).
#pragma once

#include "vxBenchHeap.h"

#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vxBench {

/// A file of the tests' web servers: "ca.pem", "server.pem", "server.key".
inline std::string communityFixture(const char* name)
{
    return std::string(PLASMOR_TEST_DATA) + "/WebServer/" + name;
}

/// The program's settings, data and caches in `home`, a folder of its own,
/// and its screens drawn offscreen; before the application starts.
inline void keepHomeIn(const QTemporaryDir& home)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
}

/// A service answering every GET and PUT by `answer`, on the server's
/// threads.
class PlayedService {
public:
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

    PlayedService(bool secure, const Answer& answer)
        : mServer(secure ? std::make_unique<httplib::SSLServer>(communityFixture("server.pem").c_str(),
                                                                communityFixture("server.key").c_str())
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
    int port() const { return mPort; }

private:
    std::unique_ptr<httplib::Server> mServer;
    int mPort = 0;
    std::thread mThread;
};

class CommunityService {
public:
    CommunityService()
        : mServed(true, [this](const httplib::Request&, httplib::Response& response) {
              Heap::ignoreThisThread();
              std::lock_guard<std::mutex> lock(mMutex);
              // Not a type the server compresses: the bytes go as they are.
              response.set_content(mBody, "application/octet-stream");
          })
    {
    }
    void serve(const QByteArray& body)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mBody = body.toStdString();
    }
    QString host() const { return mServed.host(); }
    /// The client speaks to this service, trusting its certificate.
    void connectClient(vxMarketplace& client) const
    {
        client.setDomain(host());
        client.setPlasticDomain(host());
        client.setCABundle(QString::fromStdString(communityFixture("ca.pem")));
    }
    /// The client speaks to this service for a signed-in member, with
    /// answers up to `answerLimit`.
    void connectMember(vxMarketplace& client, qint64 answerLimit) const
    {
        connectClient(client);
        client.setSessionID(QStringLiteral("m-1"));
        client.setUserID(QStringLiteral("42"));
        client.setAnswerLimit(answerLimit);
    }

private:
    std::mutex mMutex;
    std::string mBody;
    PlayedService mServed;
};

}  // namespace vxBench
