/*
 * Sends usage events over real local HTTP connections and checks what reaches the server or how
 * the reply ends. The fixture's server writes its endpoint and key into the delegate's user
 * defaults, and a test that sends then switches analytics on or off there and calls
 * AnalyticsEvent. Client and server both run on the test's thread, so nothing moves until a wait
 * spins the event loop. Two tests put another server in front, hold its request and write the
 * reply by hand, while AnalyticsAnswers records how the client's reply ended. The endpoint rule
 * itself is checked without any network.
 */
#include "Apps/Plasmor/Qt/analytics/AnalyticsEngine.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/analytics/AnalyticsTestServer.h"
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"
#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/startup/akUIStartup.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <thread>

namespace {

using analyticstest::AnalyticsTestServer;

// A delegate made, not launched: its user defaults are the analytics'.
class AnalyticsEngineTest : public testing::Test {
protected:
    void SetUp() override { server.configure(defaults()); }
    QSettings& defaults() { return delegate.userDefaults(); }
    void enable(bool on) { uiUserDefaultsAdditions::setAnalyticsEnabled(defaults(), on); }
    /// Waits until the server has `count` events, then a little longer for
    /// any that should not have come.
    bool receives(int count)
    {
        // The loop stops at count or more, so a surplus event is caught by the equality after the
        // extra 100 ms: with count 1, a second event in that time makes the result false.
        const bool arrived = QTest::qWaitFor([&] { return server.events().size() >= count; }, 60000);
        QTest::qWait(100);
        return arrived && server.events().size() == count;
    }

    // Members are built in this order and destroyed in reverse, so the folders exist for the
    // delegate's whole life.
    akTestUserFolders home;
    akAppDelegate delegate{&akUI::initialize, false};
    AnalyticsTestServer server;
};

TEST_F(AnalyticsEngineTest, AnEventGoesAsJSONWithTheKeyFromTheSettings)
{
    enable(true);
    AnalyticsEvent::sendEnteredRoom(QStringLiteral("sculpt"));
    AnalyticsEvent::sendConvertedSkeleton();
    AnalyticsEvent::sendDeviceInfo();
    ASSERT_TRUE(receives(3));
    EXPECT_EQ(server.names(), QStringList({"room", "converted", "device_info"}));

    const QJsonObject room = server.events()[0];
    EXPECT_EQ(room.value("key").toString(), QStringLiteral("TESTKEY0123456789ABC"));
    EXPECT_EQ(room.value("parameters").toObject(), QJsonObject({{"destination", "sculpt"}}));
    EXPECT_TRUE(server.events()[1].value("parameters").toObject().isEmpty());

    const QJsonObject device = server.events()[2].value("parameters").toObject();
    EXPECT_FALSE(device.value("model").toString().isEmpty());
    EXPECT_FALSE(device.value("iOS version").toString().isEmpty());
    EXPECT_EQ(device.value("Exact model").toString(), AnalyticsEvent::exactModel());
    // Needed beside the comparison above, which would also hold if both sides were empty.
    EXPECT_FALSE(AnalyticsEvent::exactModel().isEmpty()) << "Linux names its machine";
}

TEST_F(AnalyticsEngineTest, EventsWhileDisabledAreDroppedNotKept)
{
    enable(false);
    AnalyticsEvent::sendEventNamed(QStringLiteral("dropped"));
    enable(true);
    // The parameter has to stay a JSON boolean; the string "true" would not equal QJsonValue(true)
    // below.
    AnalyticsEvent::sendEventNamed(QStringLiteral("kept"), {{QStringLiteral("collectAnalytics"), true}});
    ASSERT_TRUE(receives(1));
    EXPECT_EQ(server.names(), QStringList({"kept"}));
    EXPECT_EQ(server.events()[0].value("parameters").toObject().value("collectAnalytics"), QJsonValue(true));
}

TEST_F(AnalyticsEngineTest, NothingIsSentWithoutAnEndpoint)
{
    enable(true);
    // Only the endpoint goes; analytics stays enabled. Had the first event been queued until
    // configure() restores the endpoint, two would arrive and receives(1) would fail.
    defaults().remove(QStringLiteral("analyticsEndpoint"));
    AnalyticsEvent::sendEventNamed(QStringLiteral("nowhere"));
    server.configure(defaults());
    AnalyticsEvent::sendEventNamed(QStringLiteral("somewhere"));
    ASSERT_TRUE(receives(1));
    EXPECT_EQ(server.names(), QStringList({"somewhere"}));
}

TEST_F(AnalyticsEngineTest, AnEventFromAnotherThreadIsPostedFromTheMainThread)
{
    enable(true);
    // The join ends the worker before receives() spins the main event loop, so delivery cannot
    // depend on the worker still running.
    std::thread([] { AnalyticsEvent::sendEventNamed(QStringLiteral("worker")); }).join();
    ASSERT_TRUE(receives(1));
    EXPECT_EQ(server.names(), QStringList({"worker"}));
}

// The answers of one endpoint's server, each once the client has ended it.
class AnalyticsAnswers : public QObject {
public:
    AnalyticsAnswers()
    {
        // Listens to the shared network manager, so it must exist before the event is sent.
        // Passing this as context drops the connection with the object, which gives each redirect
        // case a fresh list.
        connect(&uiNetworkAccess(), &QNetworkAccessManager::finished, this,
                [this](QNetworkReply* reply) { ended << reply->error(); });
    }
    QList<QNetworkReply::NetworkError> ended;
};

// Nothing of the answer is wanted: a server announcing gigabytes and
// sending on is cut off after a little, its bytes never kept.
TEST_F(AnalyticsEngineTest, AHugeAnswerIsDiscardedAndCutShort)
{
    enable(true);
    httptest::HttpTestServer huge;
    huge.setHolding(true);
    defaults().setValue(QStringLiteral("analyticsEndpoint"), huge.url(QStringLiteral("/events")).toString());
    AnalyticsAnswers answers;
    AnalyticsEvent::sendEventNamed(QStringLiteral("answered"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return huge.held() != nullptr; }, 60000));
    QPointer<QTcpSocket> socket = huge.held();
    // Announces 8 GiB; the cast comes first because 8 << 30 does not fit in an int.
    socket->write(httptest::HttpTestServer::head("200 OK", qint64(8) << 30));
    // Sent as fast as the client takes it, up to far more than the limit.
    qint64 sent = 0;
    const QByteArray block(64 * 1024, 'x');
    auto pump = [&] {
        // Tops up only while less than one 64 KiB block is pending, so the test's own buffer stays
        // below 128 KiB. The cap is 256 MiB, or 4096 blocks; a client that read on would still be
        // waiting for the rest of the 8 GiB when the wait below times out.
        while (socket && socket->bytesToWrite() < block.size() && sent < (qint64(256) << 20)) {
            socket->write(block);
            sent += block.size();
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.ended.isEmpty(); }, 30000)) << sent << " bytes sent";
    // This is the error Qt gives when the client aborts; a connection closed by the server reports
    // another.
    EXPECT_EQ(answers.ended.front(), QNetworkReply::OperationCanceledError);
}

// The key travels along a redirect only to where it could have been sent
// at first: here 0.0.0.0, this machine under a name the rule refuses.
TEST_F(AnalyticsEngineTest, ARedirectIsFollowedOnlyToAnAcceptedEndpoint)
{
    enable(true);
    httptest::HttpTestServer mover;
    defaults().setValue(QStringLiteral("analyticsEndpoint"), mover.url(QStringLiteral("/events")).toString());
    const struct {
        // Both targets lead to the same server and port, so a wrongly followed redirect would show
        // up as an extra event there.
        QString target;
        bool followed;
    } cases[] = {
        {QStringLiteral("http://0.0.0.0:%1/events").arg(server.serverPort()), false},
        {server.endpoint(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        mover.setHolding(true);
        AnalyticsAnswers answers;
        const qsizetype before = server.events().size();
        AnalyticsEvent::sendEventNamed(QStringLiteral("moved"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return mover.held() != nullptr; }, 60000));
        // A 307 keeps the method and body, so a followed redirect delivers the same JSON by POST.
        mover.held()->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + c.target.toUtf8() +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        mover.held()->disconnectFromHost();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.ended.isEmpty(); }, 60000));
        // No further wait is needed: the server stores the event before it writes its 200, so a
        // reply that ended well is already counted.
        EXPECT_EQ(server.events().size(), before + (c.followed ? 1 : 0));
        EXPECT_EQ(answers.ended.front() == QNetworkReply::NoError, c.followed);
    }
}

// The key must not travel in the clear.
TEST(AnalyticsEndpoint, HTTPSOrThisMachineOnly)
{
    // Plain http passes only for this machine, by name or by IPv4 or IPv6 loopback address. The
    // ftp case shows that a local host does not excuse another scheme, and the last one that https
    // still needs a host.
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://usage.example.org/events", true},
        {"http://127.0.0.1:8080/events", true},
        {"http://localhost/events", true},
        {"http://[::1]:99/events", true},
        {"http://usage.example.org/events", false},
        {"ftp://127.0.0.1/events", false},
        {"", false},
        {"https:///events", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnalyticsEngine::acceptsEndpoint(QUrl(QString::fromLatin1(c.url))), c.accepted) << c.url;
}

}  // namespace
