// What the storefront's page tests share: the print test server behind the
// client, a tablet-sized window, and the alerts as the user handles them.
#pragma once

#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace storefronttest {

class StorefrontTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The requests of `method` to `path` so far.
    std::vector<webtest::Request> requestsOf(const std::string& method, const std::string& path);
    /// The visible alerts, plain or with fields, by title and message.
    static std::vector<zuvorodatest::Alert> shownAlerts();
    /// Types `texts` into the alert's fields, in order.
    static void fill(QWidget* alert, const QStringList& texts);
    /// The texts of the alert's fields.
    static QStringList fields(QWidget* alert);
    /// Presses the alert's button with that text; false without one.
    static bool press(QWidget* alert, const QString& button);
    /// Saves a picture of the widget's window in "pictures" beside the test
    /// program (or, where that cannot be written, in the temporary folder's
    /// "storefront-pictures"), for a person to look at.
    static void savePicture(QWidget* widget, const QString& name);

    webtest::TestZuvorodaServer service;
    std::unique_ptr<QWidget> window;
};

/// Counts the print client's "refreshDesignerList" notices while it lives.
/// A loaded public list asks for its designers next: a test waits for that
/// query to end, which the client would otherwise keep past the test.
class DesignerNotices {
public:
    DesignerNotices();
    ~DesignerNotices();
    /// Waits for the count to reach `count`.
    bool reach(int count) const;

    int count = 0;

private:
    int mToken = 0;
};

}  // namespace storefronttest
