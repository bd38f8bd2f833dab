// What the print client's tests share: a user of their own, a client
// pointed at a test server, and the alerts the client shows.
#pragma once

#include "WebServer/akTestWebServer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace zuvorodatest {

/// An alert as the user sees it.
struct Alert {
    QString title, message;
};

/// The server's address for `path`, over https unless told otherwise.
QString address(const webtest::TestWebServer& server, const char* path, bool tls = true);

/// Empty settings and keyring before each test, and the client on a test
/// server, trusting the fixture authority.
class ClientTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The alerts showing, then closed.
    static std::vector<Alert> takeAlerts();

    webtest::TestWebServer server;
};

/// While it lives, the script runner is away from beside the program, so
/// that no runner can start.
class ScriptRunnerAway {
public:
    ScriptRunnerAway();
    ~ScriptRunnerAway();
    ScriptRunnerAway(const ScriptRunnerAway&) = delete;
    ScriptRunnerAway& operator=(const ScriptRunnerAway&) = delete;
};

/// Stands in for the desktop while it lives: records the addresses of
/// these schemes that it is asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    explicit OpenedUrls(const QStringList& schemes = {QStringLiteral("https"), QStringLiteral("http")});
    ~OpenedUrls() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    QStringList mSchemes;
};

}  // namespace zuvorodatest
