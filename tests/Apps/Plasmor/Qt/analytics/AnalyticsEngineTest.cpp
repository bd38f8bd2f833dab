#include "Apps/Plasmor/Qt/analytics/AnalyticsEngine.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/analytics/AnalyticsTestServer.h"
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/startup/akUIStartup.h"

#include <QJsonArray>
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
        const bool arrived = QTest::qWaitFor([&] { return server.events().size() >= count; }, 10000);
        QTest::qWait(100);
        return arrived && server.events().size() == count;
    }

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
    EXPECT_FALSE(AnalyticsEvent::exactModel().isEmpty()) << "Linux names its machine";
}

TEST_F(AnalyticsEngineTest, EventsWhileDisabledAreDroppedNotKept)
{
    enable(false);
    AnalyticsEvent::sendEventNamed(QStringLiteral("dropped"));
    enable(true);
    AnalyticsEvent::sendEventNamed(QStringLiteral("kept"), {{QStringLiteral("collectAnalytics"), true}});
    ASSERT_TRUE(receives(1));
    EXPECT_EQ(server.names(), QStringList({"kept"}));
    EXPECT_EQ(server.events()[0].value("parameters").toObject().value("collectAnalytics"), QJsonValue(true));
}

TEST_F(AnalyticsEngineTest, NothingIsSentWithoutAnEndpoint)
{
    enable(true);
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
    std::thread([] { AnalyticsEvent::sendEventNamed(QStringLiteral("worker")); }).join();
    ASSERT_TRUE(receives(1));
    EXPECT_EQ(server.names(), QStringList({"worker"}));
}

// The key must not travel in the clear.
TEST(AnalyticsEndpoint, HTTPSOrThisMachineOnly)
{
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
