/*
 * Runs the design lists against a test server and checks their states, contents and notifications.
 * Building the public list starts a design query and then a query for the designers, each
 * announced by its own notification; private and favourite lists also announce their start. A
 * one-off query hands its result to callbacks and leaves the lists alone. The lists are one shared
 * object, so the fixture empties them before each test, and the tests wait on states or counters
 * because the answers arrive later.
 */
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

using webtest::Reply;

namespace {

const char* const publicListPath = "/en/gallery/x_design_list/";

QStringList designNames(const ZuvorodaDesignLists::Designs& designs)
{
    QStringList found;
    for (const auto& design : designs)
        found << design->name.value_or(QString());
    return found;
}

}  // namespace

// The lists emptied, a list "new" of two designs on the service, and the
// notifications counted.
class DesignListsTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        for (const char* name : {"Ring", "Vase"}) {
            webtest::TestZuvorodaServer::Design served;
            served.name = name;
            uuids.push_back(service.addDesign(served));
            service.addToList("new", uuids.back());
        }
        // The lists outlive a single test, so what an earlier one loaded would otherwise be found
        // here.
        lists.designs.clear();
        lists.designers.clear();
        lists.private_designs.reset();
        lists.favorite_designs.reset();
        auto& center = akNotificationCenter::defaultCenter();
        // The callbacks count through this fixture and the centre outlives it, so the tokens are
        // kept for TearDown to remove both observers.
        tokens = {center.addObserver("refreshDesignList", [this](const akNotification&) { ++listNotices; }),
                  center.addObserver("refreshDesignerList", [this](const akNotification&) { ++designerNotices; })};
    }
    void TearDown() override
    {
        for (const auto token : tokens)
            akNotificationCenter::defaultCenter().removeObserver(token);
        ClientTest::TearDown();
    }

    /// Builds the public list and waits for its designers.
    void buildPublicList()
    {
        // Waits for one notice more than before, so the helper also works after an earlier build.
        // A failed assertion leaves just this helper, not the calling test.
        const int before = designerNotices;
        lists.buildDesignList("new");
        ASSERT_TRUE(webtest::waitFor([&] { return designerNotices == before + 1; }));
    }

    webtest::TestZuvorodaServer service;
    std::vector<std::string> uuids;
    ZuvorodaDesignLists& lists = ZuvorodaDesignLists::singleton();
    std::vector<akNotificationCenter::Token> tokens;
    int listNotices = 0, designerNotices = 0;
};

TEST_F(DesignListsTest, ThePublicListIsFilledThenItsDesignersAndTellsOnlyAtItsEnd)
{
    lists.buildDesignList("new");
    EXPECT_EQ(lists.designListState, ZuvorodaDesignLists::loading);
    // The public list does not announce its start; the state alone shows that it is loading.
    EXPECT_EQ(listNotices, 0);
    ASSERT_TRUE(webtest::waitFor([&] { return designerNotices == 1; }));
    EXPECT_EQ(lists.designListState, ZuvorodaDesignLists::loaded);
    // The designers are asked for after the designs, so by their notice the list's single notice
    // has already been sent.
    EXPECT_EQ(listNotices, 1);
    EXPECT_EQ(designNames(lists.designs), (QStringList{"Ring", "Vase"}));
    EXPECT_FALSE(lists.publicQueryRunning());
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(DesignListsTest, AFailedPublicBuildKeepsTheDesignsAndCanBeRestarted)
{
    buildPublicList();
    // The failure is scripted for one request, so the restart below reaches the normal answer.
    service.script("GET", publicListPath, Reply{500, {}, "down"}, 1);
    lists.buildDesignList("new");
    ASSERT_TRUE(webtest::waitFor([&] { return lists.designListState == ZuvorodaDesignLists::failed; }));
    // One notice from the successful build and one from the failed one.
    EXPECT_EQ(listNotices, 2);
    EXPECT_EQ(designNames(lists.designs), (QStringList{"Ring", "Vase"}));
    const auto alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Network Error");
    EXPECT_EQ(alerts[0].message, "The internet connection appears to be offline.");

    lists.restartDesignListRequest();
    ASSERT_TRUE(webtest::waitFor([&] { return lists.designListState == ZuvorodaDesignLists::loaded; }));
    EXPECT_FALSE(lists.publicQueryRunning());
    // A completed build has nothing left to restart.
    const auto asked = service.web().requests().size();
    lists.restartDesignListRequest();
    // Compared right after the call: a restart with nothing pending must not send a request.
    EXPECT_EQ(service.web().requests().size(), asked);
}

TEST_F(DesignListsTest, ADesignStillListedKeepsItsOldPictureAsPlaceholder)
{
    // The size of 3 by 2 is what identifies this picture again as the placeholder.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    designtest::Resource resource("listed.png", png.toStdString());

    // Carries the uuid of the second served design, by which the new entry is matched with it. The
    // other old design has a uuid that the service does not list.
    vx::Reference<Design> old(new Design(QString::fromStdString(uuids[1])));
    old->imageUrls = QStringList{"file://listed.png"};
    vx::Reference<Design> gone(new Design(QStringLiteral("GONE")));
    gone->imageUrls = QStringList{"file://../listed.png"};
    lists.designs = {gone, old};
    buildPublicList();
    ASSERT_EQ(lists.designs.size(), 2);
    // The first served design had no earlier entry, so it has no picture to take over.
    EXPECT_TRUE(lists.designs[0]->placeholderImage.isNull());
    EXPECT_EQ(lists.designs[1]->placeholderImage.size(), QSize(3, 2));
}

TEST_F(DesignListsTest, UserListsTellAtTheirStartAndEndAndAFailureEmptiesThem)
{
    lists.buildPrivateDesignList();
    // Already sent when the call returns, before any answer has arrived.
    EXPECT_EQ(listNotices, 1);
    EXPECT_EQ(lists.privateDesignListState, ZuvorodaDesignLists::loading);
    ASSERT_TRUE(webtest::waitFor([&] { return lists.privateDesignListState == ZuvorodaDesignLists::loaded; }));
    EXPECT_EQ(listNotices, 2);
    ASSERT_TRUE(lists.private_designs);
    for (const auto& design : *lists.private_designs)
        EXPECT_TRUE(design->deletable);

    // Favourites are only the signed-in user's: signed out, the query fails.
    lists.favorite_designs = ZuvorodaDesignLists::Designs{vx::Reference<Design>(new Design)};
    lists.buildFavoriteDesignList();
    // Emptied at the start of the query, so the old favourite is gone even before the failure.
    EXPECT_TRUE(lists.favorite_designs->isEmpty());
    ASSERT_TRUE(webtest::waitFor([&] { return lists.favoriteDesignListState == ZuvorodaDesignLists::failed; }));
    // Two from the private list, then the start and the failed end of the favourites.
    EXPECT_EQ(listNotices, 4);
    EXPECT_TRUE(lists.favorite_designs->isEmpty());
    EXPECT_EQ(takeAlerts().size(), 1u);
    const auto requests = service.web().requests();
    EXPECT_EQ(requests.back().params.at("favorite"), "1");
    // Signed out, the query is still sent, with 0 as the user.
    EXPECT_EQ(requests.back().params.at("user"), "0");
}

TEST_F(DesignListsTest, AOneOffQueryFillsNoListAndEnds)
{
    QStringList found;
    int failures = 0;
    // The callbacks refer to locals of this test, so it has to wait for each query to end before
    // returning.
    lists.getDesignList(
        "new", [&](const ZuvorodaDesignLists::Designs& designs) { found = designNames(designs); }, [&] { ++failures; });
    EXPECT_EQ(lists.oneOffQueries(), 1u);
    ASSERT_TRUE(webtest::waitFor([&] { return !found.isEmpty(); }));
    EXPECT_EQ(found, (QStringList{"Ring", "Vase"}));
    EXPECT_TRUE(lists.designs.isEmpty());
    EXPECT_EQ(lists.oneOffQueries(), 0u);

    service.script("GET", publicListPath, Reply{404, {}, "gone"}, 1);
    // The success callback is left empty, since this query is expected to fail.
    lists.getDesignList("new", {}, [&] { ++failures; });
    ASSERT_TRUE(webtest::waitFor([&] { return failures == 1; }));
    EXPECT_EQ(lists.oneOffQueries(), 0u);
    // Neither the successful nor the failed one-off query may announce a change of the lists.
    EXPECT_EQ(listNotices, 0);
}

TEST_F(DesignListsTest, ADesignersQueryStillRunningEndsWithTheApplication)
{
    // In this style the child starts the test program afresh and runs this test from its
    // beginning, instead of going on from a fork of a process with running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves without ending the test server's thread and the
    // network client's: what they hold then is no finding here.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    // Set before the child starts, which inherits it. The colon joins the option to those already
    // there, so they stay in force.
    qputenv("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
    // The designers' answer is held back for a minute, far longer than the child lives, so that
    // query is still open when the application is destroyed. Exit code 2 marks a list that never
    // loaded and keeps that apart from a failure while closing down; the parent accepts nothing
    // but 0.
    EXPECT_EXIT(
        {
            service.delayNext("POST", "/en/gallery/x_designer_list/", 60000);
            lists.buildDesignList("new");
            if (!webtest::waitFor([&] { return lists.designListState == ZuvorodaDesignLists::loaded; }))
                std::exit(2);
            // The application object goes with the network client, then the
            // statics, the designers' answer still awaited.
            static_cast<QApplication*>(QCoreApplication::instance())->~QApplication();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // Null means the variable was not set before, so it is removed again instead of being left
    // behind empty.
    if (sanitizer.isNull())
        qunsetenv("ASAN_OPTIONS");
    else
        qputenv("ASAN_OPTIONS", sanitizer);
}
