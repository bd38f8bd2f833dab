/*
 * Drives a texture picker from its loading row to its loaded or failed state, and checks its rows,
 * the requests it sends and the picks it reports. Most tests add textures to the service or script
 * its next reply, open a picker, wait for the load to end and then select rows. Each pick is
 * recorded by a delegate the fixture owns. A further fixture adds an application object, needed
 * for the remote pictures of the rows.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaTexturePickerViewController.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Framework/UI/akUIInitialize.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerCell.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerTestSupport.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pickerstest::rowTexts;

namespace {

const std::string textureListPath = ZuvorodaTexturePickerViewController::listPath;
// The rows are compared with this text word for word.
const QString failedText = QStringLiteral("The textures could not be loaded. Tap to retry.");

// Empty optionals tell a pick without a texture, or one without an address, from a pick with an
// empty string.
struct TexturePick {
    std::optional<QString> texture, url;
};

class TextureDelegate : public ZuvorodaTexturePickerViewControllerDelegate {
public:
    void zuvorodaTexturePickerViewControllerDidPickTexture(ZuvorodaTexturePickerViewController&,
                                                          const std::optional<QString>& texture,
                                                          const std::optional<QString>& url) override
    {
        picks.push_back({texture, url});
    }
    std::vector<TexturePick> picks;
};

class TexturePickerTest : public pickerstest::PickerTest {
protected:
    /// A picker of `list` on show, once its list has come or failed.
    ZuvorodaTexturePickerViewController* open(const QString& list, bool nullable = false)
    {
        auto* picker = ZuvorodaTexturePickerViewController::zuvorodaTexturePickerViewController();
        // The list, the None option and the delegate are set before the picker is shown, because
        // showing it starts the load.
        picker->textureList = list;
        picker->nullable = nullable;
        picker->delegate = &delegate;
        show(picker);
        // Read before any waiting, while the reply is still outstanding.
        EXPECT_EQ(rowTexts(*picker->tableView()), QStringList{"Loading..."});
        // Either outcome ends the wait, so an unexpected failure shows at once instead of after a
        // time-out. Callers check for themselves which one it was.
        EXPECT_TRUE(webtest::waitFor([picker] { return picker->isLoaded() || picker->loadFailed(); }));
        return picker;
    }
    void select(ZuvorodaTexturePickerViewController* picker, int row)
    {
        // Calls the picker directly, with no mouse involved, so a row's look cannot keep the
        // selection from arriving.
        picker->didSelectRowAtIndexPath(*picker->tableView(), {0, row});
    }
    QString origin() const { return QString::fromStdString(service.origin()); }

    // Pickers hold its address. The base tear-down destroys the window and its pickers before the
    // fixture's members go.
    TextureDelegate delegate;
};

TEST_F(TexturePickerTest, rowsShowTheListsTexturesAndPicksReportThemAndNone)
{
    const std::string oak = service.addTexture("wood", "Oak");
    const std::string pine = service.addTexture("wood", "Pine");
    service.addTexture("stone", "Slate");
    auto* picker = open(QStringLiteral("wood"), true);
    // Slate belongs to another list and must not appear. None comes after the textures, here as
    // row 2.
    EXPECT_EQ(rowTexts(*picker->tableView()), (QStringList{"Oak", "Pine", "None"}));
    const uiTableViewCell* row = picker->tableView()->cellForRowAtIndexPath({0, 1});
    EXPECT_EQ(row->reuseIdentifier(), QStringLiteral("TextureCell"));
    EXPECT_EQ(row->accessoryType(), uiTableViewCellAccessoryType::None);
    EXPECT_EQ(row->selectionStyle(), uiTableViewCellSelectionStyle::Blue);

    // One pick goes through a real click on Pine, the other through the direct call on None.
    QTest::mouseClick(picker->tableView()->cellForRowAtIndexPath({0, 1}), Qt::LeftButton);
    select(picker, 2);
    ASSERT_EQ(delegate.picks.size(), 2u);
    EXPECT_EQ(delegate.picks[0].texture, QString::fromStdString(pine));
    EXPECT_EQ(delegate.picks[0].url, origin() + QStringLiteral("/media/texture/%1.png").arg(QString::fromStdString(pine)));
    EXPECT_EQ(delegate.picks[1].texture, std::nullopt);
    EXPECT_EQ(delegate.picks[1].url, std::nullopt);
    EXPECT_TRUE(picker->isVisible()) << "the picker never closes itself";
    EXPECT_FALSE(oak.empty());
}

TEST_F(TexturePickerTest, theLoadingRowCannotBePicked)
{
    service.addTexture("wood", "Oak");
    // The delay keeps the loading row in place long enough to look at it and try to pick it.
    service.delayNext("GET", textureListPath, 300);
    auto* picker = ZuvorodaTexturePickerViewController::zuvorodaTexturePickerViewController();
    picker->textureList = QStringLiteral("wood");
    picker->delegate = &delegate;
    show(picker);
    EXPECT_EQ(picker->tableView()->cellForRowAtIndexPath({0, 0})->selectionStyle(),
              uiTableViewCellSelectionStyle::None);
    // The unselectable style would only stop a tap; this call shows that the picker itself refuses
    // the row as well.
    select(picker, 0);
    EXPECT_TRUE(delegate.picks.empty());
    ASSERT_TRUE(webtest::waitFor([picker] { return picker->isLoaded(); }));
    // Showing the picker again must use the list it has; a second load would raise the request
    // count to 2.
    picker->hide();
    picker->show();
    EXPECT_TRUE(picker->isLoaded());
    EXPECT_EQ(requestsOf(textureListPath).size(), 1u) << "asked once however often it is shown";
}

TEST_F(TexturePickerTest, anEmptyListShowsOnlyNoneWhenNullable)
{
    for (const bool nullable : {true, false}) {
        SCOPED_TRACE(nullable ? "nullable" : "not nullable");
        auto* picker = open(QStringLiteral("empty"), nullable);
        EXPECT_EQ(rowTexts(*picker->tableView()), nullable ? QStringList{"None"} : QStringList{});
        // Takes the picker out of the window, so that the next pass has it to itself.
        delete picker;
    }
}

TEST_F(TexturePickerTest, aTextureWithoutThumbnailShowsThePlaceholderAndIsReportedWithoutAddress)
{
    QPixmap placeholder(8, 8);
    placeholder.fill(Qt::magenta);
    // The placeholder lives in the singleton and would carry over into other tests, so the old one
    // is kept and put back at the end.
    const QPixmap before = Zuvoroda::singleton().placeholderImage();
    Zuvoroda::singleton().setPlaceholderImage(placeholder);
    // One record has no thumbnail entry and the other a null one. The second also lacks a name,
    // which gives a row with empty text.
    service.script("GET", textureListPath, {200, {}, R"({"body":[{"uuid":"T1","name":"Plain"},{"uuid":"T2","thumbnail":null}]})"});
    auto* picker = open(QStringLiteral("wood"));
    EXPECT_EQ(rowTexts(*picker->tableView()), (QStringList{"Plain", ""}));
    const QLabel* image = ZuvorodaPickerCell::image(*picker->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixmap().toImage().pixelColor(0, 0), QColor(Qt::magenta));
    select(picker, 0);
    ASSERT_EQ(delegate.picks.size(), 1u);
    EXPECT_EQ(delegate.picks[0].texture, QStringLiteral("T1"));
    EXPECT_EQ(delegate.picks[0].url, std::nullopt);
    Zuvoroda::singleton().setPlaceholderImage(before);
}

TEST_F(TexturePickerTest, theListNameIsPercentEncoded)
{
    const QString name = QStringLiteral("wood&grain=1 #2");
    service.addTexture(name.toStdString(), "Oak");
    auto* picker = open(name);
    EXPECT_EQ(rowTexts(*picker->tableView()), QStringList{"Oak"});
    const auto requests = requestsOf(textureListPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].params.at("texture_list"), name.toStdString());
    // A raw & in the name would have started a second parameter called grain.
    EXPECT_EQ(requests[0].params.count("grain"), 0u);
}

TEST_F(TexturePickerTest, aFailedLoadSaysSoAndATapRetries)
{
    service.addTexture("wood", "Oak");
    // More textures than any list of the service holds: a row each would
    // stall the screen.
    std::string overlong = "{\"body\":[";
    // The comma goes before every record but the first, which keeps the list valid JSON, so its
    // length alone is at fault.
    for (int n = 0; n < 2001; ++n)
        overlong += n ? ",{}" : "{}";
    overlong += "]}";
    // Each reply is wrong in its own way. The 500 carries a sound empty list, so its status alone
    // has to make the load fail.
    const struct Case {
        const char* name;
        webtest::Reply reply;
    } failures[] = {
        {"404", {404, {}, "{}"}},
        {"500", {500, {}, "{\"body\":[]}"}},
        {"not JSON", {200, {}, "<html>"}},
        {"not an object", {200, {}, "[{\"uuid\":\"T\"}]"}},
        {"body not a list", {200, {}, "{\"body\":{\"uuid\":\"T\"}}"}},
        {"no body", {200, {}, "{}"}},
        {"too many textures", {200, {}, overlong}},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        // Starts the count afresh for each pass: one failed request and one retry make the 2
        // expected below.
        service.web().clearRequests();
        // Served once only, so the retry reaches the real list with Oak in it.
        service.script("GET", textureListPath, c.reply, 1);
        auto* picker = open(QStringLiteral("wood"), true);
        EXPECT_TRUE(picker->loadFailed());
        EXPECT_EQ(rowTexts(*picker->tableView()), QStringList{failedText});
        // In the failed state a tap on row 0 loads again and must not reach the delegate as a
        // pick.
        select(picker, 0);
        EXPECT_TRUE(delegate.picks.empty());
        ASSERT_TRUE(webtest::waitFor([picker] { return picker->isLoaded(); }));
        EXPECT_EQ(rowTexts(*picker->tableView()), (QStringList{"Oak", "None"}));
        EXPECT_EQ(requestsOf(textureListPath).size(), 2u);
        delete picker;
    }
}

TEST_F(TexturePickerTest, hostileRecordsLeaveTheRowsUsable)
{
    // 250 records with the same contents: equal ids must not merge into one row.
    std::string huge = "{\"body\":[";
    for (int n = 0; n < 250; ++n)
        huge += (n ? "," : "") + std::string("{\"uuid\":\"T\",\"name\":\"n\",\"thumbnail\":\"/t.png\"}");
    huge += "]}";
    // A number, a null and an object whose fields all have the wrong type. Each still takes a row
    // with empty text, and picking it reports neither a texture nor an address.
    service.script("GET", textureListPath, {200, {}, R"({"body":[7,null,{"uuid":3,"name":["x"],"thumbnail":{}}]})"}, 1);
    auto* picker = open(QStringLiteral("wood"));
    EXPECT_EQ(rowTexts(*picker->tableView()), (QStringList{"", "", ""}));
    for (int row = 0; row < 3; ++row)
        select(picker, row);
    ASSERT_EQ(delegate.picks.size(), 3u);
    EXPECT_EQ(delegate.picks[2].texture, std::nullopt);
    EXPECT_EQ(delegate.picks[2].url, std::nullopt);
    delete picker;

    service.script("GET", textureListPath, {200, {}, huge}, 1);
    picker = open(QStringLiteral("wood"));
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 250) << "every texture has its row";
}

/// Remote pictures come through the application, here one never launched.
class TexturePicturesTest : public TexturePickerTest {
protected:
    // Made once before the first test of this fixture and dropped after the last, so its tests
    // share one application object.
    static void SetUpTestSuite() { appDelegate = std::make_unique<scpAppDelegate>(&akUI::initializeFramework, false); }
    static void TearDownTestSuite() { appDelegate.reset(); }

    static inline std::unique_ptr<scpAppDelegate> appDelegate;
};

// A long list asks only for the pictures of the rows on show, and for each
// further one as it is scrolled to.
TEST_F(TexturePicturesTest, aRowsPictureIsAskedForWhenTheRowIsFirstShown)
{
    std::vector<std::string> pictures;
    // The path at index n belongs to the texture of row n, which lets the checks below ask about a
    // picture by row.
    for (int n = 0; n < 300; ++n)
        pictures.push_back("/media/texture/" + service.addTexture("wood", "T" + std::to_string(n)) + ".png");
    auto* picker = open(QStringLiteral("wood"));
    uiTableView& table = *picker->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 300);
    const auto pictureAsked = [&](int row) {
        return !service.web().requestsUnder(pictures[row]).empty();
    };
    const auto rowShown = [&](int row) {
        const uiTableViewCell* cell = table.cellForRowAtIndexPath({0, row});
        // A cell may exist without being in sight, so part of it must really be visible.
        return cell && !cell->visibleRegion().isEmpty();
    };
    ASSERT_TRUE(rowShown(0));
    // The list has to be longer than the window; if the last row were already in view, the count
    // at the end would prove nothing.
    ASSERT_FALSE(rowShown(299));
    ASSERT_TRUE(webtest::waitFor([&] { return pictureAsked(0); }));
    const QLabel* first = ZuvorodaPickerCell::image(*table.cellForRowAtIndexPath({0, 0}));
    // The size tells the picture that was served from whatever the row showed before it came.
    EXPECT_TRUE(webtest::waitFor([&] { return first->pixmap().size() == QSize(4, 4); })) << "the served picture";

    // Jumps to the end without animation, so the rows in between never pass through the window.
    table.scrollToRowAtIndexPath({0, 299}, uiTableViewScrollPosition::Bottom, false);
    ASSERT_TRUE(webtest::waitFor([&] { return pictureAsked(299); }));
    int asked = 0;
    for (int row = 0; row < 300; ++row)
        asked += pictureAsked(row);
    // Half of the 300 rows is a generous bound: it leaves room for the rows around both ends,
    // whatever the window's height.
    EXPECT_LT(asked, 150) << "the rows between were never on show";
}

TEST_F(TexturePickerTest, aPictureOfThePicker)
{
    for (const char* name : {"Oak", "Pine", "Walnut"})
        service.addTexture("wood", name);
    auto* picker = ZuvorodaTexturePickerViewController::zuvorodaTexturePickerViewController();
    picker->textureList = QStringLiteral("wood");
    picker->nullable = true;
    picker->setWindowTitle(QStringLiteral("Texture"));
    picker->setCompletionButtonType(1);
    // The navigation controller supplies the bar in which the title and the completion button
    // appear.
    show(new uiNavigationController(picker));
    // Waits for the list, so that the picture shows the textures and not the loading row.
    ASSERT_TRUE(webtest::waitFor([picker] { return picker->isLoaded(); }));
    pickerstest::savePicture(*window, QStringLiteral("texturePicker"));
}

}  // namespace
