// What the pickers' tests share: the print test server behind the client, a
// tablet-sized window to show a picker in, and reading a picker's rows.
#pragma once

#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class uiTableView;
class uiTableViewCell;

namespace pickerstest {

class PickerTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The requests of GET `path` so far.
    std::vector<webtest::Request> requestsOf(const std::string& path);
    /// Shows the screen filling the window.
    void show(QWidget* screen);

    webtest::TestZuvorodaServer service;
    std::unique_ptr<QWidget> window;
};

/// The texts of the table's rows in section 0, as the user reads them:
/// scrolled to each row in turn, the last left in view.
QStringList rowTexts(uiTableView& table);
QString rowText(const uiTableViewCell& cell);
/// Saves what the widget shows once its layouts have settled.
void savePicture(QWidget& widget, const QString& name);

}  // namespace pickerstest
