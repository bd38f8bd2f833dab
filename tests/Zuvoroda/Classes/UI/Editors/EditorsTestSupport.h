// What the editors' tests share: the print test server behind the client, a
// tablet-sized window with a navigation stack, empty clip folders, alerts.
#pragma once

#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class uiNavigationController;

namespace editorstest {

class EditorsTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Shows the screen as the root of a navigation stack over the window;
    /// the stack owns it.
    void showOnStack(QWidget* screen);
    std::vector<webtest::Request> requestsOf(const std::string& method, const std::string& path);
    /// An alert with that title is showing, once one is, within seconds.
    static bool waitForAlert(const QString& title, const QString& message = {});
    /// Saves a picture of the window when PLASMOR_PICTURES names a folder.
    void savePicture(const QString& name) const;

    webtest::TestZuvorodaServer service;
    std::unique_ptr<QWidget> window;
    uiNavigationController* stack = nullptr;
};

}  // namespace editorstest
