/*
 * Lets form rows run in a plain table without the real design page. The page asks each item for
 * its cell and height, hands taps to it, and as its delegate receives the edits and segues, which
 * it keeps in lists for the tests to read. The fixture points the client at the test server before
 * it shows the window, and removes the window before the client is torn down.
 */
#include "Zuvoroda/Classes/UI/Forms/FormItemsTestSupport.h"

#include "Zuvoroda/Classes/UI/StorefrontTestWindow.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QMessageBox>
#include <QTest>

namespace formitemstest {

RowsPage::RowsPage() : uiTableViewController(uiTableViewStyle::Grouped) {}

void RowsPage::tap(int row)
{
    // The row is selected first, so the item's didSelect() runs on a selected row, as it would
    // after a tap.
    tableView()->selectRowAtIndexPath(uiIndexPath{0, row}, false);
    didSelectRowAtIndexPath(*tableView(), {0, row});
}

int RowsPage::numberOfRowsInSection(uiTableView& /*table*/, int /*section*/)
{
    return int(items.size());
}

uiTableViewCell* RowsPage::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    // at() throws on a row outside the list instead of reading past its end.
    SectionItem& item = *items.at(size_t(path.row));
    uiTableViewCell* cell = item.fillCell(table);
    item.configureCell(*cell);
    return cell;
}

std::optional<qreal> RowsPage::heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    const qreal height = items.at(size_t(path.row))->rowHeight(table);
    // A height of zero or less means the item has no wish of its own, and the choice is left to
    // the table.
    return height > 0 ? std::optional<qreal>(height) : std::nullopt;
}

bool RowsPage::didSelectRowAtIndexPath(uiTableView& /*table*/, const uiIndexPath& path)
{
    items.at(size_t(path.row))->didSelect(path, *this);
    return true;
}

void RowsPage::didModifyOperation(std::int32_t opIndex, const QJsonObject& dict, SectionItem& sender)
{
    // Recorded even without a design, so rows can be tested alone.
    edits.push_back({opIndex, dict, &sender});
    if (design)
        design->updateOperation(opIndex, dict);
}

void RowsPage::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    segues.push_back({identifier, sender});
}

void FormItemsTest::SetUp()
{
    ClientTest::SetUp();
    Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
    window = storefronttest::showTabletWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void FormItemsTest::TearDown()
{
    // Deleting the window deletes the page inside it, along with the items the page owns.
    window.reset();
    takeAlerts();
    ClientTest::TearDown();
}

RowsPage& FormItemsTest::showPage()
{
    page = new RowsPage;
    window->layout()->addWidget(page);
    page->show();
    return *page;
}

QString FormItemsTest::savePicture(const QString& name) const
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // Pending layout and paint events are handled first, so the picture shows the latest state.
    QApplication::processEvents();
    window->grab().save(path);
    return path;
}

std::vector<webtest::Request> FormItemsTest::requestsOf(const std::string& method, const std::string& path)
{
    std::vector<webtest::Request> found;
    for (const webtest::Request& request : service.web().requests())
        if (request.method == method && request.path == path)
            found.push_back(request);
    return found;
}

bool FormItemsTest::alertShown(const QString& title)
{
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget);
                    box && box->isVisible() && box->windowTitle() == title)
                    return true;
            return false;
        },
        60000);
    // Runs after a timeout too, so a box with another title does not stay open for the next test.
    takeAlerts();
    return shown;
}

QJsonObject jsonObject(const char* text)
{
    // Text that fails to parse, or that holds an array, gives an empty object and no error.
    return QJsonDocument::fromJson(text).object();
}

}  // namespace formitemstest
