/*
 * Drives a design picker against a test web server and checks the queries it sends, the rows it
 * shows and what picking, deleting and searching do. The fixture installs a segue that notes each
 * design the picker opens in `opened`, and load() sets the lists, shows the picker and waits for
 * the first answer. Tests then act on rows and compare rowTexts() with the list and requestsOf()
 * with the traffic. Replies come from designs added to the service, or from a scripted reply for a
 * path, which has to be in place before the action that sends the request.
 */
#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerCell.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerTestSupport.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

using pickerstest::rowTexts;

namespace {

const std::string designListPath = "/en/gallery/x_design_list/";

// Gives the same answer for every design and keeps the names it was asked about, in order. It is
// owned by the test, which keeps it alive for as long as the picker can still ask it.
class DesignDelegate : public ZuvorodaDesignPickerViewControllerDelegate {
public:
    explicit DesignDelegate(bool answer) : answer(answer) {}
    std::optional<bool> shouldPushDesignDetailsViewController(Design* design) override
    {
        // A null design is the None row and is noted as "(none)", while a design without a name is
        // noted as an empty string, so the two stay distinguishable.
        asked.push_back(design ? design->name.value_or(QString()) : QStringLiteral("(none)"));
        return answer;
    }
    bool answer;
    QStringList asked;
};

/// A list reply of designs with these names, uuids "u0", "u1", ...
std::string listReply(const std::vector<std::string>& names)
{
    // Names go in unescaped, so they must hold no quotes or backslashes. {"Cup", "Vase"} becomes
    // {"body":[{"uuid":"u0","name":"Cup"},{"uuid":"u1","name":"Vase"}]}, the comma being put
    // before every entry but the first.
    std::string body = "{\"body\":[";
    for (size_t at = 0; at < names.size(); ++at)
        body += (at ? "," : "") + std::string("{\"uuid\":\"u") + std::to_string(at) + "\",\"name\":\"" + names[at] +
                "\"}";
    return body + "]}";
}

class DesignPickerTest : public pickerstest::PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // The segue is set on the class, not on one picker, so it serves every picker a test
        // makes. It captures this fixture, which is why TearDown has to take it away again.
        DesignPickerViewController::setConfigurableSegue(
            [this](DesignPickerViewController&, const vx::Reference<Design>& design) {
                opened.push_back(design ? design->name.value_or(QString()) : QStringLiteral("(none)"));
            });
    }
    void TearDown() override
    {
        // Clearing the segue first keeps the class from holding a callback into a fixture that is
        // about to be destroyed.
        DesignPickerViewController::setConfigurableSegue({});
        PickerTest::TearDown();
    }

    void addDesigns(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            webtest::TestZuvorodaServer::Design design;
            design.name = name;
            service.addDesign(design);
        }
    }
    /// A picker on show loading `lists`, once its first answer is in.
    DesignPickerViewController* load(const QStringList& lists, bool nullable = false,
                                     ZuvorodaDesignPickerViewControllerDelegate* delegate = nullptr)
    {
        auto* picker = DesignPickerViewController::designPickerViewController();
        // The options are set before the lists and before showing, so that the very first rows
        // already take them into account.
        picker->nullable = nullable;
        picker->delegate = delegate;
        picker->setDesignLists(lists);
        show(picker);
        // A fatal assertion cannot be used in a function that returns a value, so a timeout is
        // recorded as a failure and the picker is returned all the same.
        EXPECT_TRUE(webtest::waitFor([picker] { return !picker->searching(); }));
        return picker;
    }
    void select(DesignPickerViewController* picker, int row)
    {
        // Calls the table's selection handler directly, without a mouse event. Rows count from 0
        // in the only section used, and with `nullable` set row 0 is None, so the designs start at
        // row 1.
        picker->didSelectRowAtIndexPath(*picker->tableView(), {0, row});
    }

    QStringList opened;
};

TEST_F(DesignPickerTest, listNamesShapeTheQuery)
{
    // The id that "<favorites>" and "<private>" are expected to send as `user`.
    Zuvoroda::singleton().setUser_id(7);
    using Params = std::map<std::string, std::string>;
    // The later of two user lists wins: private then public 12 asks for user 12, the other order
    // for user 7. Plain names are joined with commas and the gallery marker adds nothing, so
    // "featured", "<gallery>", "new arrivals" gives "featured,new arrivals". A public marker whose
    // id is not a number is passed on as an ordinary list name.
    const struct Case {
        QStringList lists;
        Params expected;  // "" for a parameter that must be absent
    } cases[] = {
        {{"<gallery>"}, {{"user", ""}, {"favorite", ""}, {"design_list", ""}}},
        {{"<favorites>"}, {{"user", "7"}, {"favorite", "1"}, {"public", ""}}},
        {{"<private>"}, {{"user", "7"}, {"favorite", ""}, {"public", ""}}},
        {{"<public:12>"}, {{"user", "12"}, {"public", "1"}}},
        {{"<private>", "<public:12>"}, {{"user", "12"}}},
        {{"<public:12>", "<private>"}, {{"user", "7"}}},
        {{"featured", "<gallery>", "new arrivals"}, {{"design_list", "featured,new arrivals"}, {"user", ""}}},
        {{"<public:x>"}, {{"design_list", "<public:x>"}, {"user", ""}}},
        {{}, {{"design_list", ""}, {"user", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lists.join(QLatin1Char(' ')).toStdString());
        // The service outlives the loop's pickers, so its log is emptied for the count of one
        // request to hold in each case.
        service.web().clearRequests();
        auto* picker = load(c.lists);
        const auto requests = requestsOf(designListPath);
        ASSERT_EQ(requests.size(), 1u);
        // Adds to each case what every first query carries: page 1, 25 designs to a page and no
        // search text.
        Params params = c.expected;
        params["paginate_by"] = "25";
        params["page"] = "1";
        params["search"] = "";
        for (const auto& [key, value] : params) {
            // A parameter that was not sent reads as "", which is how the table writes absence.
            const auto found = requests[0].params.find(key);
            EXPECT_EQ(found == requests[0].params.end() ? "" : found->second, value) << key;
        }
        delete picker;
    }
}

TEST_F(DesignPickerTest, shownWithoutListsItLoadsTheGalleryOnce)
{
    addDesigns({"Cup", "Vase"});
    auto* picker = DesignPickerViewController::designPickerViewController();
    picker->nullable = true;
    show(picker);
    // Waiting for the request first keeps the next wait from being satisfied by a load that has
    // not begun yet.
    ASSERT_TRUE(webtest::waitFor([this] { return !requestsOf(designListPath).empty(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(webtest::waitFor([picker] { return !picker->searching(); }));
    EXPECT_EQ(rowTexts(*picker->tableView()), (QStringList{"None", "Cup", "Vase"}));
    const auto requests = requestsOf(designListPath);
    ASSERT_EQ(requests.size(), 1u);
    // Looks for the key itself, so these parameters have to be missing and not merely empty.
    EXPECT_EQ(requests[0].params.count("user"), 0u);
    EXPECT_EQ(requests[0].params.count("design_list"), 0u);

    // A later showing asks nothing more.
    picker->hide();
    picker->show();
    // Lets work queued by the second showing run before the requests are counted; otherwise a
    // query posted to the event loop would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsOf(designListPath).size(), 1u);
    delete picker;
}

TEST_F(DesignPickerTest, aFullPageEndsInAPagingRowThatAppendsTheNextPage)
{
    // Thirty designs against a page size of 25 make one full page and a short one of five.
    std::vector<std::string> names;
    for (int n = 0; n < 30; ++n)
        names.push_back("Design " + std::to_string(100 + n));
    addDesigns(names);
    auto* picker = load({"<gallery>"});
    QStringList texts = rowTexts(*picker->tableView());
    // Rows 0 to 24 hold the designs 100 to 124 and row 25 is the paging row.
    ASSERT_EQ(texts.size(), 26);
    EXPECT_EQ(texts.first(), QStringLiteral("Design 100"));
    EXPECT_EQ(texts.last(), QStringLiteral("View more results..."));
    EXPECT_EQ(picker->tableView()->cellForRowAtIndexPath({0, 25})->accessoryType(), uiTableViewCellAccessoryType::None);

    // A real click on the cell, unlike select(), also covers the way from the mouse to the
    // selection handler.
    QTest::mouseClick(picker->tableView()->cellForRowAtIndexPath({0, 25}), Qt::LeftButton);
    EXPECT_TRUE(picker->isInProgress());
    // The second page is added to the first, 25 + 5, and does not replace it.
    ASSERT_TRUE(webtest::waitFor([picker] { return picker->entries().size() == 30; }));
    texts = rowTexts(*picker->tableView());
    EXPECT_EQ(texts.size(), 30) << "a short page ends the paging";
    EXPECT_EQ(texts.last(), QStringLiteral("Design 129"));
    EXPECT_EQ(requestsOf(designListPath).back().params.at("page"), "2");
    // The paging row goes through the same selection as the designs but must not open one.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DesignPickerTest, aFailedFurtherPageKeepsTheListAndIsAskedForAgain)
{
    std::vector<std::string> names;
    for (int n = 0; n < 30; ++n)
        names.push_back("Design " + std::to_string(100 + n));
    addDesigns(names);
    auto* picker = load({"<gallery>"});
    // Scripted only after page 1 has arrived, and for a single request, so the failure meets page
    // 2 and the next attempt gets the service's own answer.
    service.script("GET", designListPath, {502, {}, ""}, 1);
    select(picker, 25);
    ASSERT_TRUE(webtest::waitFor([picker] { return !picker->isInProgress(); }));
    QStringList texts = rowTexts(*picker->tableView());
    ASSERT_EQ(texts.size(), 26);
    // Row 24 is the last design of page 1; only the row after it has changed, from the paging text
    // to the retry text.
    EXPECT_EQ(texts[24], QStringLiteral("Design 124"));
    EXPECT_EQ(texts.last(), QStringLiteral("The designs could not be loaded. Tap to try again."));

    select(picker, 25);
    ASSERT_TRUE(webtest::waitFor([picker] { return picker->entries().size() == 30; }));
    const auto requests = requestsOf(designListPath);
    // Page 1, the failed page 2, and page 2 again: a failure must not move the page counter on, or
    // designs 125 to 129 would be skipped.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].params.at("page"), "2");
    EXPECT_EQ(requests[2].params.at("page"), "2");
}

TEST_F(DesignPickerTest, selectingAnEntryAsksTheDelegateBeforeOpeningTheDesignPage)
{
    addDesigns({"Cup", "Vase"});
    // With None in row 0, row 1 is Cup and row 2 is Vase. Without a delegate the pick opens at
    // once and nothing is asked; with one, `asked` holds the pick whatever the answer, and
    // `opened` only after a yes. None goes the same way as a null design.
    const struct Case {
        const char* name;
        std::optional<bool> answer;  // none: no delegate
        int row;
        QStringList asked, opened;
    } cases[] = {
        {"no delegate, None", std::nullopt, 0, {}, {"(none)"}},
        {"no delegate, a design", std::nullopt, 2, {}, {"Vase"}},
        {"yes", true, 1, {"Cup"}, {"Cup"}},
        {"no keeps the pick", false, 1, {"Cup"}, {}},
        {"no for None", false, 0, {"(none)"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // The fallback answer is never given, since a case without an answer passes no delegate to
        // the picker.
        DesignDelegate delegate(c.answer.value_or(false));
        auto* picker = load({"<gallery>"}, true, c.answer ? &delegate : nullptr);
        EXPECT_EQ(rowTexts(*picker->tableView()), (QStringList{"None", "Cup", "Vase"}));
        select(picker, c.row);
        EXPECT_EQ(delegate.asked, c.asked);
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(picker->isVisible());
        // The picker goes before the delegate it points to leaves scope at the end of this pass.
        delete picker;
    }
}

TEST_F(DesignPickerTest, onlyTheFavouritesAndTheUsersOwnDesignsCanBeDeletedAndNeverNone)
{
    // No count is given, so this reply serves every load in the loop whichever lists are asked
    // for.
    service.script("GET", designListPath, {200, {}, listReply({"Cup", "Vase"})});
    // The first list decides: "<private>" followed by "featured" can be deleted from, the same two
    // in the other order cannot. No lists at all behave like the gallery.
    const struct Case {
        QStringList lists;
        bool deletable;
    } cases[] = {
        {{"<favorites>"}, true}, {{"<private>"}, true},     {{"<private>", "featured"}, true},
        {{"<gallery>"}, false},  {{"<public:12>"}, false},  {{"featured", "<private>"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lists.join(QLatin1Char(' ')).toStdString());
        // Shown with None, so that row 0 can be checked to refuse deletion even where rows 1 and 2
        // allow it.
        auto* picker = load(c.lists, true);
        uiTableView& table = *picker->tableView();
        const auto expected = c.deletable ? uiTableViewCellEditingStyle::Delete : uiTableViewCellEditingStyle::None;
        EXPECT_EQ(picker->editingStyleForRowAtIndexPath(table, {0, 0}), uiTableViewCellEditingStyle::None) << "None";
        EXPECT_EQ(picker->editingStyleForRowAtIndexPath(table, {0, 1}), expected);
        EXPECT_EQ(picker->editingStyleForRowAtIndexPath(table, {0, 2}), expected);
        delete picker;
    }
}

TEST_F(DesignPickerTest, deletingAFavouriteTogglesItAndDeletingOwnDesignsNeedsTheServicesYes)
{
    // Both pickers get the same two designs, with uuids u0 and u1. Taking away a favourite posts
    // to the favourite address, deleting an own design to the delete address, where u0 is refused
    // with 403 and u1 accepted.
    service.script("GET", designListPath, {200, {}, listReply({"Cup", "Vase"})});
    service.script("POST", "/en/api/design/favorite/u0", {200, {}, "{\"favorite\":false}"});
    service.script("POST", "/en/gallery/delete_uuid/u0", {403, {}, "{}"});
    service.script("POST", "/en/gallery/delete_uuid/u1", {200, {}, "{}"});

    auto* favourites = load({"<favorites>"});
    // The rows are read straight after the call, without a wait, so the test relies on
    // commitEditingStyle having dealt with the reply before it returns.
    favourites->commitEditingStyle(*favourites->tableView(), uiTableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_EQ(rowTexts(*favourites->tableView()), QStringList{"Vase"});
    EXPECT_EQ(service.web().requests().back().path, "/en/api/design/favorite/u0");
    delete favourites;

    auto* own = load({"<private>"});
    own->commitEditingStyle(*own->tableView(), uiTableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_EQ(rowTexts(*own->tableView()), (QStringList{"Cup", "Vase"})) << "refused: the design stays";
    // The refusal left Cup in row 0, so Vase is still row 1 and its u1 is the uuid sent.
    own->commitEditingStyle(*own->tableView(), uiTableViewCellEditingStyle::Delete, {0, 1});
    EXPECT_EQ(rowTexts(*own->tableView()), QStringList{"Cup"});
}

TEST_F(DesignPickerTest, aSearchWaitsForAPauseInTypingAndItsResultsCanBecomeTheList)
{
    addDesigns({"Abacus", "Cabin", "Dog"});
    auto* picker = load({"<gallery>"});
    // Forgets the gallery load, so that only the search's own queries are counted below.
    service.web().clearRequests();

    QTest::keyClicks(picker->searchBar(), QStringLiteral("ab"));
    // The picker counts as searching from the first keystrokes, before any request has gone out.
    EXPECT_TRUE(picker->searching());
    EXPECT_TRUE(requestsOf(designListPath).empty()) << "nothing before the pause";
    // The waiting row: a small grey spinner from the middle, a quarter down.
    uiTableView& table = *picker->tableView();
    const uiActivityIndicator* spinner = nullptr;
    // Goes through all widgets inside the cell and keeps the first that is a spinner.
    for (const QWidget* child : table.cellForRowAtIndexPath({0, 0})->findChildren<QWidget*>())
        spinner = spinner ? spinner : dynamic_cast<const uiActivityIndicator*>(child);
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    // The point is the spinner's top left corner, not its centre: a table 400 wide and 800 high
    // would place it at (200, 200).
    EXPECT_EQ(spinner->geometry(), QRect(table.width() / 2, table.height() / 4, 20, 20));
    ASSERT_TRUE(webtest::waitFor([picker] { return !picker->searching(); }));
    const auto requests = requestsOf(designListPath);
    ASSERT_EQ(requests.size(), 1u) << "one query for both keystrokes";
    EXPECT_EQ(requests[0].params.at("search"), "ab");
    EXPECT_EQ(requests[0].params.at("page"), "1");
    // "ab" is found at the start of Abacus, whatever its case, and inside Cabin.
    EXPECT_EQ(rowTexts(*picker->tableView()), (QStringList{"Abacus", "Cabin"}));

    picker->searchBar()->selectAll();
    // With everything selected one Backspace empties the field in a single edit, so no shorter
    // text such as "a" is left to search for.
    QTest::keyClick(picker->searchBar(), Qt::Key_Backspace);
    EXPECT_FALSE(picker->searching()) << "an empty text starts no query";

    QTest::keyClicks(picker->searchBar(), QStringLiteral("cab"));
    ASSERT_TRUE(webtest::waitFor([picker] { return !picker->searching(); }));
    // Return takes the results over as the list. The rows look the same before and after, so the
    // placeholder, now showing the search text, is what tells the two apart.
    QTest::keyClick(picker->searchBar(), Qt::Key_Return);
    EXPECT_EQ(rowTexts(*picker->tableView()), QStringList{"Cabin"});
    EXPECT_EQ(picker->searchBar()->placeholderText(), QStringLiteral("cab"));
    EXPECT_EQ(picker->searchBar()->text(), QStringLiteral("cab"));
}

TEST_F(DesignPickerTest, escapeLeavesASearchForTheMainList)
{
    addDesigns({"Abacus", "Cabin", "Dog"});
    auto* picker = load({"<gallery>"});
    QTest::keyClicks(picker->searchBar(), QStringLiteral("dog"));
    ASSERT_TRUE(webtest::waitFor([picker] { return !picker->searching(); }));
    EXPECT_EQ(rowTexts(*picker->tableView()), QStringList{"Dog"});
    QTest::keyClick(picker->searchBar(), Qt::Key_Escape);
    // Read without a wait, so the three designs must be back as soon as Escape is handled; a
    // reload still under way would fail here.
    EXPECT_EQ(rowTexts(*picker->tableView()), (QStringList{"Abacus", "Cabin", "Dog"}));
}

TEST_F(DesignPickerTest, aFailedLoadEndsTheWaitingRowWithARetryOfTheSamePage)
{
    addDesigns({"Cup"});
    const struct Case {
        const char* name;
        webtest::Reply reply;
    } failures[] = {
        {"404", {404, {}, "{}"}},
        {"500", {500, {}, "oops"}},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        service.web().clearRequests();
        // Fails one request only, so the tap below gets the designs the service really holds.
        service.script("GET", designListPath, c.reply, 1);
        // load() returns here too, because a failed query ends the searching state just as an
        // answer does.
        auto* picker = load({"<gallery>"});
        EXPECT_TRUE(picker->lastQueryFailed());
        EXPECT_EQ(rowTexts(*picker->tableView()),
                  QStringList{"The designs could not be loaded. Tap to try again."});

        select(picker, 0);
        ASSERT_TRUE(webtest::waitFor([picker] { return !picker->isInProgress(); }));
        EXPECT_EQ(rowTexts(*picker->tableView()), QStringList{"Cup"});
        const auto requests = requestsOf(designListPath);
        // Asks for at least the failed request and its repeat without fixing the exact number; the
        // page of the last one is what matters.
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests.back().params.at("page"), "1") << "the failed page is asked for again";
        delete picker;
    }
}

TEST_F(DesignPickerTest, aFailedSearchSaysSoInsteadOfWaiting)
{
    addDesigns({"Cup"});
    auto* picker = load({"<gallery>"});
    // The gallery has already loaded, so the one failure falls on the search. Both letters make a
    // single query, which uses it up and leaves the retry to succeed.
    service.script("GET", designListPath, {503, {}, ""}, 1);
    QTest::keyClicks(picker->searchBar(), QStringLiteral("cu"));
    ASSERT_TRUE(webtest::waitFor([picker] { return !picker->searching(); }));
    EXPECT_EQ(rowTexts(*picker->tableView()), QStringList{"The designs could not be loaded. Tap to try again."});
    select(picker, 0);
    ASSERT_TRUE(webtest::waitFor([picker] { return !picker->isInProgress(); }));
    EXPECT_EQ(rowTexts(*picker->tableView()), QStringList{"Cup"});
}

TEST_F(DesignPickerTest, hostileListsLeaveTheListUsable)
{
    // Sends 250 entries in one reply, far more than the 25 asked for, all with the same uuid.
    std::string huge = "{\"body\":[";
    for (int n = 0; n < 250; ++n)
        huge += (n ? "," : "") + std::string("{\"uuid\":\"u\",\"name\":\"n\"}");
    huge += "]}";
    // A 200 reply that holds no list gives no rows at all, not even the retry row. Entries of the
    // wrong kind still take a row each, hence 4 for 1, null, "x" and an object with a numeric
    // name. The huge list stops at the row limit.
    const struct Case {
        const char* name;
        std::string body;
        int rows;
    } cases[] = {
        {"not JSON", "<html>", 0},
        {"a list", "[1,2]", 0},
        {"body of the wrong kind", "{\"body\":\"designs\"}", 0},
        {"entries of the wrong kind", "{\"body\":[1,null,\"x\",{\"name\":7}]}", 4},
        {"huge", huge, ZuvorodaPickerCell::maximumRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.script("GET", designListPath, {200, {}, c.body}, 1);
        auto* picker = load({"<gallery>"});
        EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), c.rows);
        // Picking such a row has to work even when the entry behind it is not an object.
        if (c.rows > 0)
            select(picker, 0);
        delete picker;
    }
}

TEST_F(DesignPickerTest, aPictureOfThePicker)
{
    addDesigns({"Cup", "Vase", "Teapot"});
    auto* picker = DesignPickerViewController::designPickerViewController();
    picker->nullable = true;
    picker->setWindowTitle(QStringLiteral("Designs"));
    picker->setCompletionButtonType(2);
    show(new uiNavigationController(picker));
    // The delay has to be set before the lists start the query, so that the first picture is taken
    // while the reply is still held back.
    service.delayNext("GET", designListPath, 300);
    picker->setDesignLists({"<gallery>"});
    pickerstest::savePicture(*window, QStringLiteral("designPickerWaiting"));
    ASSERT_TRUE(webtest::waitFor([picker] { return !picker->searching(); }));
    pickerstest::savePicture(*window, QStringLiteral("designPicker"));
}

}  // namespace
