// What the print client's tests share: a user of their own, a client
// pointed at a test server, and the alerts the client shows.
#pragma once

#include "WebServer/akTestWebServer.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace zuvorodatest {

/// An alert as the user sees it.
struct Alert {
    QString title, message;
};

/// The server's address for `path`, over https when `tls`.
QString address(const webtest::TestWebServer& server, const char* path, bool tls = false);

/// Empty settings and keyring before each test, and the client on a plain
/// http test server and trusting the fixture authority for https ones.
class ClientTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The alerts showing, then closed.
    static std::vector<Alert> takeAlerts();

    webtest::TestWebServer server{false};
};

}  // namespace zuvorodatest
