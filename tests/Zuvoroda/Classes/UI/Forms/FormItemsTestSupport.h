// What the picture, design, printing and location rows' tests share: the
// print test server behind the client, a tablet window, and a page that
// shows rows and records what they ask of it.
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/Design.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace formitemstest {

/// One table of rows, in one section. Edits are recorded and, when a
/// design is set, applied to it as the design page does; segues are
/// recorded only.
class RowsPage : public uiTableViewController, public SectionItemDelegate {
public:
    struct Edit {
        std::int32_t opIndex;
        QJsonObject dict;
        SectionItem* sender;
    };
    struct Segue {
        QString identifier;
        QObject* sender;
    };

    RowsPage();

    /// Owned from now on; the table is reloaded.
    template <class Item>
    Item* add(Item* item)
    {
        items.emplace_back(item);
        tableView()->reloadData();
        return item;
    }
    uiTableViewCell* cell(int row) const { return tableView()->cellForRowAtIndexPath({0, row}); }
    /// Selects the row as a tap does.
    void tap(int row);

    std::vector<std::unique_ptr<SectionItem>> items;
    std::vector<Edit> edits;
    std::vector<Segue> segues;
    vx::Reference<Design> design;

    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    void didModifyOperation(std::int32_t opIndex, const QJsonObject& dict, SectionItem& sender) override;
    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;
};

class FormItemsTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A page filling the window.
    RowsPage& showPage();
    /// Saves the window's picture under the test program's folder, for a
    /// person to look at; answers its path.
    QString savePicture(const QString& name) const;
    /// The requests of `method` to `path` so far.
    std::vector<webtest::Request> requestsOf(const std::string& method, const std::string& path);
    /// True once an alert with that title shows; it is closed.
    static bool alertShown(const QString& title);

    webtest::TestZuvorodaServer service;
    std::unique_ptr<QWidget> window;
    RowsPage* page = nullptr;
};

/// Parses JSON text written in the tests.
QJsonObject jsonObject(const char* text);

}  // namespace formitemstest
