/*
 * Prepares a client that talks to the local test service and a window for pickers, and reads back
 * what a picker shows. Set-up and tear-down mirror each other around those of the base fixture.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerTestSupport.h"

#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Editors/EditorsTestSupport.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerCell.h"
#include "Zuvoroda/Classes/UI/StorefrontTestWindow.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QLabel>
#include <QTest>

namespace pickerstest {

void PickerTest::SetUp()
{
    ClientTest::SetUp();
    Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
    window = storefronttest::showTabletWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void PickerTest::TearDown()
{
    // The window goes first, taking the pickers in it along while the client is still set up.
    window.reset();
    Zuvoroda::singleton().setUser_id(0);
    ClientTest::TearDown();
}

std::vector<webtest::Request> PickerTest::requestsOf(const std::string& path)
{
    std::vector<webtest::Request> found;
    for (const webtest::Request& request : service.web().requests())
        if (request.method == "GET" && request.path == path)
            found.push_back(request);
    return found;
}

void PickerTest::show(QWidget* screen)
{
    // Adding the screen to the layout makes it the window's child, so the window deletes it unless
    // a test does so earlier.
    window->layout()->addWidget(screen);
    screen->show();
}

QString rowText(const uiTableViewCell& cell)
{
    const QLabel* text = ZuvorodaPickerCell::text(cell);
    return text ? text->text() : QString();
}

QStringList rowTexts(uiTableView& table)
{
    QStringList texts;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        // Scrolling brings the row into view before its cell is fetched; a row that still has no
        // cell adds no text.
        table.scrollToRowAtIndexPath({0, row}, uiTableViewScrollPosition::None, false);
        if (const uiTableViewCell* cell = table.cellForRowAtIndexPath({0, row}))
            texts << rowText(*cell);
    }
    return texts;
}

void savePicture(QWidget& widget, const QString& name)
{
    // Layouts settle in posted events.
    QCoreApplication::processEvents();
    editorstest::savePicture(widget, name);
}

}  // namespace pickerstest
