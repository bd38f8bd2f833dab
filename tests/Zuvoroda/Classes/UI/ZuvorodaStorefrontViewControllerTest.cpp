/*
 * Drives the storefront's navigation stack against a test web service with two featured designs,
 * and checks what is shown, which requests arrive and what the buttons do. The design lists are
 * one shared object, so the fixture first runs a throwaway build and then puts them back to an
 * unloaded state. One test then expects a login and a list request; the other marks the list as
 * loaded, stores no account and expects neither.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaStorefrontViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Classes/UI/StorefrontTestSupport.h"
#include "Zuvoroda/Classes/UI/UIMoreViewController.h"
#include "Zuvoroda/Classes/UI/ZuvorodaFeaturedViewController.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"

#include <QLabel>
#include <QPointer>

namespace {

const char* const featuredListPath = "/en/gallery/x_design_list/";

class StorefrontHomeTest : public storefronttest::StorefrontTest {
protected:
    void SetUp() override
    {
        StorefrontTest::SetUp();
        for (const char* name : {"Ring", "Vase"}) {
            webtest::TestZuvorodaServer::Design served;
            served.name = name;
            // The order of adding is the order of the rows: Ring becomes row 0 and Vase row 1.
            service.addToList(ZuvorodaStorefrontViewController::featuredList, service.addDesign(served));
        }
        // As at a program's start: no list loaded and none asked for. A
        // finished build keeps no query to restart.
        ZuvorodaDesignLists& lists = ZuvorodaDesignLists::singleton();
        // This build sends a request of its own, the first of the two that the first test counts.
        // Waiting for its notice keeps a late answer from changing the lists after the reset
        // below.
        lists.buildDesignList(QStringLiteral("none"));
        ASSERT_TRUE(designerNotices.reach(1));
        lists.designs.clear();
        lists.designListState = ZuvorodaDesignLists::loading;
    }
    webtest::TestZuvorodaServer::Account account()
    {
        webtest::TestZuvorodaServer::Account made;
        made.username = "ada@example.org";
        made.password = "secret";
        return made;
    }

    // Built before SetUp runs, so it also counts the notice of SetUp's own build: reach(1) is that
    // one, reach(2) the featured list's.
    storefronttest::DesignerNotices designerNotices;
};


// Presented, the storefront signs in early, loads the featured designs and
// shows them with their links; "More" opens the More menu and "Home" ends it.
TEST_F(StorefrontHomeTest, ShownItSignsInAndShowsTheFeaturedDesigns)
{
    service.addAccount(account());
    // Stored before the storefront exists, and equal to the served account, so that the early
    // sign-in finds them and succeeds.
    Constants::setEmail(QStringLiteral("ada@example.org"));
    Constants::setPassword(QStringLiteral("secret"));
    uiNavigationController* stack = ZuvorodaStorefrontViewController::storefront();
    // Becomes null when the stack is deleted, which is how the end of the test sees that "Home"
    // closed it.
    const QPointer<uiNavigationController> shown(stack);
    auto* home = dynamic_cast<ZuvorodaStorefrontViewController*>(stack->topViewController());
    ASSERT_TRUE(home);
    stack->present(window.get(), false);

    ZuvorodaFeaturedViewController* featured = home->featured();
    uiTableView& table = *featured->tableView();
    ASSERT_TRUE(webtest::waitFor([&] { return table.numberOfRowsInSection(0) == 2 && !Zuvoroda::isAnonymous(); }));
    // Index 0 is SetUp's build of the list "none"; index 1 is the storefront's own.
    ASSERT_EQ(requestsOf("GET", featuredListPath).size(), 2u);
    EXPECT_EQ(requestsOf("GET", featuredListPath)[1].params.at("design_list"), "featured");
    EXPECT_EQ(requestsOf("POST", "/en/account/login/").size(), 1u);
    table.reloadData();
    EXPECT_EQ(
        uiViewWithTag<QLabel>(table.cellForRowAtIndexPath({0, 1}), ZuvorodaFeaturedViewController::nameTag)->text(),
        "Vase");
    EXPECT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(1), 3);
    savePicture(window.get(), QStringLiteral("storefront-home"));
    EXPECT_TRUE(designerNotices.reach(2));

    const QPointer<QAction> moreButton = stack->navigationItem(home).rightBarButtonItem;
    const QPointer<QAction> homeButton = stack->navigationItem(home).leftBarButtonItem;
    ASSERT_TRUE(moreButton && homeButton);
    EXPECT_EQ(moreButton->text(), "More");
    moreButton->trigger();
    auto* more = dynamic_cast<UIMoreViewController*>(stack->topViewController());
    ASSERT_TRUE(more);
    EXPECT_TRUE(more->isMenu());
    EXPECT_EQ(more->delegate(), home);
    EXPECT_EQ(more->tableView()->numberOfRowsInSection(0), 0) << "nothing here rates the application";
    stack->popViewControllerAnimated(false);

    EXPECT_EQ(homeButton->text(), "Home");
    homeButton->trigger();
    EXPECT_TRUE(webtest::waitFor([&] { return !shown; }));
}

// Without a stored account it signs nobody in; a list already loaded is not
// asked for again.
TEST_F(StorefrontHomeTest, ALoadedListAndNoAccountAskTheServiceNothing)
{
    // SetUp left the designs empty, so it is the state alone that holds the query back, not a
    // filled list.
    ZuvorodaDesignLists::singleton().designListState = ZuvorodaDesignLists::loaded;
    uiNavigationController* stack = ZuvorodaStorefrontViewController::storefront();
    auto* home = dynamic_cast<ZuvorodaStorefrontViewController*>(stack->topViewController());
    ASSERT_TRUE(home);
    stack->present(window.get(), false);
    // Being shown is what starts the work, so without this the checks below would prove nothing.
    ASSERT_TRUE(home->isVisible());
    EXPECT_FALSE(ZuvorodaDesignLists::singleton().publicQueryRunning());
    EXPECT_FALSE(home->loginRunning());
    EXPECT_TRUE(shownAlerts().empty());
}

}  // namespace
