/*
 * Exercises how the client handles push notices and device registration: which addresses get
 * opened, after which button or return to the application, and what reaches the test server. The
 * tests feed notices built by pushNotice to the manager, answer the message box found by alert,
 * and then read opened.urls or the requests kept by print. The manager is a singleton that
 * outlives each test, so SetUp empties and resets it before anything is checked. It learns whether
 * the application is in front through a callback onto the fixture's state, which setActive
 * changes.
 */
#include "Zuvoroda/Client/ZuvorodaNotificationManager.h"

#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace {

using webtest::waitFor;

// Every line logged while it lives.
class LogCapture {
public:
    // Keeps the handler it replaces so that the destructor can put it back. There is one static
    // slot for it, so captures must not be nested.
    LogCapture() { sPrevious = qInstallMessageHandler(&LogCapture::record); }
    ~LogCapture() { qInstallMessageHandler(sPrevious); }
    // Static because a Qt message handler is a plain function with no object to write to. The
    // lines outlast the capture, so a test clears them before it starts.
    static inline QStringList lines;

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& line) { lines.append(line); }
    static inline QtMessageHandler sPrevious = nullptr;
};

// Builds {"aps": {"alert": message, "url": url}}. The default, invalid url leaves the key out
// altogether rather than adding an empty one.
QVariantMap pushNotice(const QString& message, const QVariant& url = {})
{
    QVariantMap aps{{QStringLiteral("alert"), message}};
    if (url.isValid())
        aps.insert(QStringLiteral("url"), url);
    return {{QStringLiteral("aps"), aps}};
}

}  // namespace


class ZuvorodaNotificationManagerTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Zuvoroda::singleton().setServer(QString::fromStdString(print.host()));
        // The callback holds this fixture's pointer, so TearDown has to replace it before the
        // fixture is destroyed.
        manager().setApplicationState([this] { return state; });
        setActive(false);
        // Opens and forgets whatever an earlier test left waiting.
        manager().applicationDidBecomeActive();
        // Must follow the call above, which may itself open a leftover address that would count
        // against this test.
        opened.urls.clear();
        manager().setNotif_token(std::nullopt);
        manager().setSandbox(false);
        // The name and version are asserted later, as the alert's title and as the "app" and
        // "version" fields of the registration.
        QCoreApplication::setApplicationName(QStringLiteral("Plasmor"));
        QCoreApplication::setApplicationVersion(QStringLiteral("7.1"));
    }
    void TearDown() override
    {
        manager().setApplicationState(&QGuiApplication::applicationState);
        ClientTest::TearDown();
    }

    static ZuvorodaNotificationManager& manager() { return ZuvorodaNotificationManager::singleton(); }

    /// The application in front, or behind; the alerts go over a window of its own.
    void setActive(bool active)
    {
        state = active ? Qt::ApplicationActive : Qt::ApplicationInactive;
        window.setVisible(active);
    }

    // Null when no message box is showing. The visibility test skips a box that has been closed
    // but not yet deleted. With two showing, either may be returned, so a test takes the first
    // before it causes the second.
    static QMessageBox* alert()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        return nullptr;
    }

    static QStringList buttons(QMessageBox& box)
    {
        QStringList texts;
        for (QAbstractButton* button : box.buttons())
            texts.append(button->text());
        // The order of a box's buttons depends on the platform; sorted, they can be compared with
        // a fixed list.
        texts.sort();
        return texts;
    }

    // A text that matches no button clicks nothing and reports nothing.
    static void press(QMessageBox& box, const QString& text)
    {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == text)
                button->click();
    }

    webtest::TestZuvorodaServer print;
    // Also lists schemes that the manager is expected to refuse, so that opening one would be
    // recorded and fail the test.
    zuvorodatest::OpenedUrls opened{{"https", "http", "file", "plasmor"}};
    QWidget window;
    Qt::ApplicationState state = Qt::ApplicationInactive;
};

TEST_F(ZuvorodaNotificationManagerTest, AForegroundNoticeOpensItsAddressOnlyThroughOK)
{
    setActive(true);
    // Cancel goes first, so the single address expected after the loop shows that only the OK pass
    // opened anything.
    for (const QString& button : {QStringLiteral("Cancel"), QStringLiteral("OK")}) {
        manager().didReceiveRemoteNotification(
            pushNotice(QStringLiteral("Your print shipped"), QStringLiteral("https://print.example/order/7")));
        QMessageBox* box = alert();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Plasmor"));
        EXPECT_EQ(box->text(), QStringLiteral("Your print shipped"));
        EXPECT_EQ(buttons(*box), (QStringList{QStringLiteral("Cancel"), QStringLiteral("OK")}));
        press(*box, button);
        // Either answer drops the pending address, Cancel as well as OK.
        EXPECT_FALSE(manager().notificationUrl());
    }
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://print.example/order/7"))});
    // Answered, the address no longer waits for the application's return.
    manager().applicationDidBecomeActive();
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST_F(ZuvorodaNotificationManagerTest, AForegroundNoticeWithoutAddressShowsOKAlone)
{
    setActive(true);
    manager().didReceiveRemoteNotification(pushNotice(QStringLiteral("Hello")));
    QMessageBox* box = alert();
    ASSERT_TRUE(box);
    EXPECT_EQ(buttons(*box), QStringList{QStringLiteral("OK")});
    press(*box, QStringLiteral("OK"));
    manager().applicationDidBecomeActive();
    EXPECT_TRUE(opened.urls.isEmpty());
}

// Only the newest alert's "OK" opens the address it shows.
TEST_F(ZuvorodaNotificationManagerTest, AnEarlierAlertOpensNothing)
{
    setActive(true);
    manager().didReceiveRemoteNotification(pushNotice(QStringLiteral("first"), QStringLiteral("https://a.example/")));
    // Fetched before the second notice arrives, while it is the only box alert can find.
    QMessageBox* first = alert();
    ASSERT_TRUE(first);
    manager().didReceiveRemoteNotification(pushNotice(QStringLiteral("second"), QStringLiteral("https://b.example/")));
    press(*first, QStringLiteral("OK"));
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(ZuvorodaNotificationManagerTest, ABackgroundNoticeOpensOnceWhenTheApplicationReturns)
{
    struct Case {
        const char* name;
        std::function<void(const QVariantMap&)> deliver;
    };
    // A notice can arrive while the application runs or be handed over at its launch; both must
    // wait in the same way.
    const Case cases[] = {
        {"received", [](const QVariantMap& n) { manager().didReceiveRemoteNotification(n); }},
        {"launched with", [](const QVariantMap& n) { manager().registerForRemoteNotifications(n); }},
    };
    for (const Case& c : cases) {
        opened.urls.clear();
        c.deliver(pushNotice(QStringLiteral("Sale"), QStringLiteral("https://print.example/sale")));
        EXPECT_FALSE(alert()) << c.name;
        EXPECT_TRUE(opened.urls.isEmpty()) << c.name;
        manager().applicationDidBecomeActive();
        // The second return shows that the address was forgotten once opened: the list still holds
        // it just once.
        manager().applicationDidBecomeActive();
        EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://print.example/sale"))}) << c.name;
    }
}

// A notice is outside input: it may not start what the desktop binds to
// files or to other programs' schemes.
TEST_F(ZuvorodaNotificationManagerTest, OnlyWebAddressesAreOpened)
{
    // The web address comes last, so its opening also shows that the refused ones before it left
    // nothing blocking the manager.
    for (const char* url : {"file:///home/someone/run.sh", "plasmor://do/something", "http://print.example/x"}) {
        manager().didReceiveRemoteNotification(pushNotice(QStringLiteral("x"), QLatin1String(url)));
        manager().applicationDidBecomeActive();
    }
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("http://print.example/x"))});
}

TEST_F(ZuvorodaNotificationManagerTest, RegistersTheTokenWithoutLoggingIt)
{
    QByteArray token;
    // The bytes run 0, 8, 16 up to 248. The low ones check that a leading zero is kept, 8 giving
    // "08", and those from 128 up check that a negative char still gives two digits.
    for (int i = 0; i < 32; ++i)
        token.append(char(i * 8));
    const QString hex = QStringLiteral("0008101820283038404850586068707880889098a0a8b0b8c0c8d0d8e0e8f0f8");
    for (const bool sandbox : {false, true}) {
        LogCapture log;
        LogCapture::lines.clear();
        // Both passes share one server, so the count of one request below holds only if the
        // earlier pass is cleared.
        print.web().clearRequests();
        manager().setSandbox(sandbox);
        manager().didRegisterForRemoteNotificationsWithDeviceToken(token);
        EXPECT_EQ(manager().notif_token(), hex);
        manager().registerNotifications(QStringLiteral("print"));
        ASSERT_TRUE(waitFor([] { return !manager().isRegistering(); }));

        const auto requests = print.web().requests();
        ASSERT_EQ(requests.size(), 1u);
        const webtest::Request& sent = requests.front();
        EXPECT_EQ(sent.path, "/ios-notifications/device/");
        std::map<std::string, std::string> fields{
            {"app", "Plasmor"}, {"version", "7.1"}, {"token", hex.toStdString()}, {"service", "print"}};
        // Only a test environment's token says so; there is no "0".
        if (sandbox)
            fields["sandbox"] = "1";
        // Compares the whole map, so an unexpected field fails too, such as "sandbox" in the first
        // pass.
        EXPECT_EQ(sent.params, fields);
        // Without any logged line the loop below would pass without having checked anything.
        EXPECT_FALSE(LogCapture::lines.isEmpty());
        for (const QString& line : LogCapture::lines)
            EXPECT_FALSE(line.contains(hex)) << line.toStdString();
    }
}

TEST_F(ZuvorodaNotificationManagerTest, NothingIsSentWithoutAToken)
{
    // An empty token counts as none, so the registration that follows ends at once and there is
    // nothing to wait for.
    manager().didRegisterForRemoteNotificationsWithDeviceToken({});
    manager().registerNotifications(QStringLiteral("print"));
    EXPECT_FALSE(manager().notif_token());
    EXPECT_FALSE(manager().isRegistering());
    EXPECT_TRUE(print.web().requests().empty());
}

// The answer is not examined, but a failing registration is not left running.
TEST_F(ZuvorodaNotificationManagerTest, AFailedRegistrationIsLetGo)
{
    webtest::Reply reset;
    reset.reset = true;
    for (const webtest::Reply& reply : {webtest::Reply{500, {}, "oops"}, reset}) {
        // The reply is set before registering so that it is in place when the request arrives.
        print.script("POST", "/ios-notifications/device/", reply);
        manager().setNotif_token(QStringLiteral("ab"));
        manager().registerNotifications(QStringLiteral("print"));
        // Checked first because the wait below would also succeed at once for a registration that
        // never began.
        EXPECT_TRUE(manager().isRegistering());
        EXPECT_TRUE(waitFor([] { return !manager().isRegistering(); }));
    }
}
