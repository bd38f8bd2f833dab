// What the print screens' tests share: the print test server behind the
// client, a tablet-sized window, and ways to wait on web pages and alerts.
#pragma once

#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QWebEngineView;

namespace screenstest {

class ScreensTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The service's address of `path`.
    QString address(const std::string& path) const;
    /// The requests of `method` to `path` so far.
    std::vector<webtest::Request> requestsOf(const std::string& method, const std::string& path);
    /// True once the service has had `n` requests since they were cleared,
    /// the event loop running meanwhile.
    bool requestsArrived(size_t n);
    /// True once the page of the view has finished loading a document whose
    /// text holds `text`.
    static bool waitForText(QWebEngineView* view, const QString& text);
    /// The result of the script in the view's page, once it came.
    static QString evaluate(QWebEngineView* view, const QString& script);
    /// An alert with that title (and message, when given) is showing.
    static bool alertShowing(const QString& title, const QString& message = {});
    /// Presses the button of the alert with that title; false without one.
    static bool pressAlertButton(const QString& title, const QString& button);
    /// Whether the web engine shows pages in this process.
    static bool webPagesShown();

    webtest::TestZuvorodaServer service;
    std::unique_ptr<QWidget> window;
};

}  // namespace screenstest
