#include "Zuvoroda/Classes/UI/ZuvorodaFeaturedViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"
#include "Zuvoroda/Classes/UI/StorefrontTestSupport.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include <QLabel>
#include <QPointer>
#include <QTextDocumentFragment>

namespace {

using Designs = QList<vx::Reference<Design>>;

const char* const publicListPath = "/en/gallery/x_design_list/";

vx::Reference<Design> makeDesign(const QString& name, bool comingSoon = false)
{
    vx::Reference<Design> design(new Design(name + QStringLiteral("-uuid")));
    design->name = name;
    design->descr = QStringLiteral("About ") + name;
    design->coming_soon = comingSoon;
    return design;
}

/// Answers what it is told to: the designs (none: no answer), their state
/// (none: no answer) and the purchase.
class ListDelegate : public ZuvorodaFeaturedViewControllerDelegate {
public:
    bool zuvorodaFeaturedViewControllerDidBuyDesign(QWidget&, Design& design) override
    {
        bought.push_back(&design);
        return answersBuy;
    }
    std::optional<Designs> zuvorodaFeaturedViewControllerDesignListForSection(QWidget&, std::int32_t) override
    {
        return designs;
    }
    std::optional<std::int32_t> zuvorodaFeaturedViewControllerDesignListStateForSection(QWidget&, std::int32_t) override
    {
        return state;
    }
    std::optional<Designs> designs;
    std::optional<std::int32_t> state;
    bool answersBuy = true;
    std::vector<Design*> bought;
};

class FeaturedTest : public storefronttest::StorefrontTest {
protected:
    void SetUp() override
    {
        StorefrontTest::SetUp();
        screen = ZuvorodaFeaturedViewController::zuvorodaFeaturedViewController();
        stack = new uiNavigationController(screen, window.get());
        stack->resize(window->size());
        stack->show();
    }
    void TearDown() override
    {
        ZuvorodaFeaturedViewController::setConfigurableSegue({});
        StorefrontTest::TearDown();
    }

    uiTableView& table() { return *screen->tableView(); }
    /// The cell on show after a reload.
    uiTableViewCell* cell(const uiIndexPath& path)
    {
        table().reloadData();
        return table().cellForRowAtIndexPath(path);
    }
    QLabel* label(const uiIndexPath& path, int tag) { return uiViewWithTag<QLabel>(cell(path), tag); }
    static qreal alpha(QLabel* label) { return label->palette().color(QPalette::WindowText).alphaF(); }
    void select(const uiIndexPath& path) { screen->didSelectRowAtIndexPath(table(), path); }

    ZuvorodaFeaturedViewController* screen = nullptr;
    uiNavigationController* stack = nullptr;
    ListDelegate delegate;
};


// Which links show, in which order and leading where, follows the sign-in
// and the three flags; the second section exists only with a link in it.
TEST_F(FeaturedTest, LinksFollowTheSignInAndTheFlags)
{
    struct Case {
        bool signedIn, browse, favorites, mine;
        QStringList links;
        int sections;
    };
    const Case cases[] = {
        {false, false, true, true, {}, 1},
        {false, true, true, true, {"Browse gallery"}, 2},
        {true, true, true, true, {"Browse gallery", "Favorites", "My designs"}, 2},
        {true, false, true, true, {"Favorites", "My designs"}, 2},
        {true, false, false, true, {"My designs"}, 2},
        {true, false, false, false, {}, 1},
    };
    delegate.designs = Designs{};
    screen->delegate = &delegate;
    for (const Case& c : cases) {
        Zuvoroda::singleton().setUser_id(c.signedIn ? 42 : 0);
        screen->show_browse = c.browse;
        screen->show_favorites = c.favorites;
        screen->show_private = c.mine;
        table().reloadData();
        ASSERT_EQ(table().numberOfSections(), c.sections) << c.links.join(',').toStdString();
        if (c.sections == 1)
            continue;
        EXPECT_EQ(screen->titleForHeaderInSection(table(), 1), "More designs");
        EXPECT_EQ(screen->titleForHeaderInSection(table(), 0), std::nullopt);
        QStringList shown;
        for (int row = 0; row < table().numberOfRowsInSection(1); ++row) {
            shown << label({1, row}, ZuvorodaFeaturedViewController::moreLabelTag)->text();
            EXPECT_EQ(table().cellForRowAtIndexPath({1, row})->accessoryType(),
                      uiTableViewCellAccessoryType::DisclosureIndicator);
        }
        EXPECT_EQ(shown, c.links);
    }
}

// A link opens the picker on the visible row's list, titled after it and
// without a completion button.
TEST_F(FeaturedTest, ALinkOpensThePickerOnItsList)
{
    struct Case {
        bool browse;
        int row;
        const char* title;
        const char* list;
    };
    const Case cases[] = {
        {false, 0, "Favorites", "<favorites>"},
        {true, 1, "Favorites", "<favorites>"},
        {true, 0, "Zoviraza Doridov", "<gallery>"},
        {true, 2, "My designs", "<private>"},
    };
    Zuvoroda::singleton().setUser_id(42);
    screen->show_favorites = screen->show_private = true;
    for (const Case& c : cases) {
        screen->show_browse = c.browse;
        select({1, c.row});
        auto* picker = dynamic_cast<DesignPickerViewController*>(stack->topViewController());
        ASSERT_TRUE(picker) << c.list;
        EXPECT_EQ(stack->navigationItem(picker).title, c.title);
        EXPECT_EQ(picker->designLists(), QStringList{c.list});
        EXPECT_EQ(picker->completionButtonType(), 0);
        EXPECT_FALSE(stack->navigationItem(picker).rightBarButtonItem);
        stack->popViewControllerAnimated(false);
    }
}

// The status row shows while the list is not loaded: dimmed while it loads,
// at full alpha after a failure; a delegate's list without a state counts as
// loaded. A notice of a changed list reloads the table.
TEST_F(FeaturedTest, TheStatusRowFollowsTheListState)
{
    struct Case {
        std::optional<std::int32_t> state;
        int rows;
        qreal alpha;
    };
    const Case cases[] = {{0, 3, 0.5}, {1, 2, 0}, {2, 3, 1.0}, {std::nullopt, 2, 0}};
    delegate.designs = Designs{makeDesign("Ring"), makeDesign("Vase")};
    screen->delegate = &delegate;
    for (const Case& c : cases) {
        delegate.state = c.state;
        akNotificationCenter::defaultCenter().post(QStringLiteral("refreshDesignList"));
        ASSERT_EQ(table().numberOfRowsInSection(0), c.rows) << c.state.value_or(-1);
        if (c.rows == 3) {
            QLabel* status = label({0, 2}, ZuvorodaFeaturedViewController::moreLabelTag);
            EXPECT_EQ(status->text(), "More designs...");
            EXPECT_NEAR(alpha(status), c.alpha, 0.01);
            EXPECT_EQ(table().cellForRowAtIndexPath({0, 2})->accessoryType(), uiTableViewCellAccessoryType::None);
        }
    }
}

// Without a delegate the print client's list shows. Its status row asks
// again after a failure and does nothing while the list loads.
TEST_F(FeaturedTest, TheStatusRowRestartsAFailedList)
{
    webtest::TestZuvorodaServer::Design served;
    served.name = "Ring";
    service.addToList("featured", service.addDesign(served));
    ZuvorodaDesignLists& lists = ZuvorodaDesignLists::singleton();
    storefronttest::DesignerNotices designerNotices;
    lists.designs.clear();
    service.script("GET", publicListPath, webtest::Reply{500, {}, "down"}, 1);
    lists.buildDesignList(QStringLiteral("featured"));
    ASSERT_TRUE(webtest::waitFor([&] { return lists.designListState == ZuvorodaDesignLists::failed; }));
    takeAlerts();
    ASSERT_EQ(table().numberOfRowsInSection(0), 1);
    EXPECT_NEAR(alpha(label({0, 0}, ZuvorodaFeaturedViewController::moreLabelTag)), 1.0, 0.01);

    service.delayNext("GET", publicListPath, 300);
    select({0, 0});
    ASSERT_EQ(lists.designListState, ZuvorodaDesignLists::failed);
    // The restarted query is on its way: a tap while the list loads adds none.
    lists.designListState = ZuvorodaDesignLists::loading;
    select({0, 0});
    ASSERT_TRUE(webtest::waitFor([&] { return table().numberOfRowsInSection(0) == 1 && lists.designs.size() == 1; }));
    EXPECT_EQ(requestsOf("GET", publicListPath).size(), 2u);
    EXPECT_EQ(label({0, 0}, ZuvorodaFeaturedViewController::nameTag)->text(), "Ring");
    EXPECT_TRUE(designerNotices.reach(1));
}

// A design card shows its name, description and badge; a design coming soon
// only says so, any other opens the design page with this screen as its
// delegate.
TEST_F(FeaturedTest, ADesignOpensTheDesignPageUnlessItIsComingSoon)
{
    delegate.designs = Designs{makeDesign("Ring"), makeDesign("Vase", true)};
    delegate.state = 1;
    screen->delegate = &delegate;
    std::vector<std::pair<ZuvorodaFeaturedViewController*, Design*>> opened;
    ZuvorodaFeaturedViewController::setConfigurableSegue(
        [&](ZuvorodaFeaturedViewController& from, const vx::Reference<Design>& design) {
            opened.emplace_back(&from, design.get());
        });
    for (int row : {0, 1}) {
        uiTableViewCell* card = cell({0, row});
        ASSERT_TRUE(card);
        EXPECT_EQ(card->reuseIdentifier(), ZuvorodaFeaturedViewController::featuredCellIdentifier);
        EXPECT_EQ(uiViewWithTag<QLabel>(card, ZuvorodaFeaturedViewController::nameTag)->text(),
                  *(*delegate.designs)[row]->name);
        // The tooltip, markup to Qt, shows the description as it is.
        const QString tip = uiViewWithTag<QLabel>(card, ZuvorodaFeaturedViewController::descriptionTag)->toolTip();
        EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText(), *(*delegate.designs)[row]->descr);
        EXPECT_EQ(uiViewWithTag<QLabel>(card, ZuvorodaFeaturedViewController::comingSoonTag)->isHidden(), row == 0);
        EXPECT_EQ(card->accessoryType(),
                  row == 0 ? uiTableViewCellAccessoryType::DisclosureIndicator : uiTableViewCellAccessoryType::None);
        EXPECT_EQ(screen->heightForRowAtIndexPath(table(), {0, row}), ZuvorodaFeaturedViewController::designRowHeight);
    }
    savePicture(window.get(), QStringLiteral("featured-designs"));

    select({0, 1});
    EXPECT_TRUE(opened.empty());
    const auto alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Information");
    EXPECT_EQ(alerts[0].message, "This design will be available soon!");

    select({0, 0});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, screen);
    EXPECT_EQ(opened[0].second, (*delegate.designs)[0].get());
}

// A description of millions of characters, which the service may send, is
// cut to what a card and its tooltip show before they go over it.
TEST_F(FeaturedTest, ALongDescriptionIsCutToWhatTheCardShows)
{
    vx::Reference<Design> wordy = makeDesign("Wordy");
    wordy->descr = QString(4 << 20, QLatin1Char('w'));
    delegate.designs = Designs{wordy};
    delegate.state = 1;
    screen->delegate = &delegate;
    QLabel* description = label({0, 0}, ZuvorodaFeaturedViewController::descriptionTag);
    EXPECT_LE(description->text().size(), uiAlertTextLength);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(description->toolTip()).toPlainText(), uiAlertText(*wordy->descr));
}

// A purchase on the design page goes to the delegate that answers it, and
// otherwise into the cart on this screen's stack.
TEST_F(FeaturedTest, APurchaseGoesToTheDelegateOrTheCart)
{
    const vx::Reference<Design> design = makeDesign("Ring");
    QWidget page;
    screen->delegate = &delegate;
    screen->zuvorodaDesignDetailsViewControllerDidBuyDesign(page, *design);
    EXPECT_EQ(delegate.bought, std::vector<Design*>{design.get()});
    EXPECT_EQ(stack->topViewController(), screen);

    delegate.answersBuy = false;
    screen->zuvorodaDesignDetailsViewControllerDidBuyDesign(page, *design);
    EXPECT_TRUE(dynamic_cast<ZuvorodaCartViewController*>(stack->topViewController()));
}

// "Home" dismisses the stack the screen was presented in.
TEST_F(FeaturedTest, HomeDismissesTheStack)
{
    const uiNavigationItem& item = stack->navigationItem(screen);
    ASSERT_TRUE(item.leftBarButtonItem);
    EXPECT_EQ(item.leftBarButtonItem->text(), "Home");
    const QPointer<uiNavigationController> shown(stack);
    item.leftBarButtonItem->trigger();
    EXPECT_TRUE(webtest::waitFor([&] { return !shown; }));
}

}  // namespace
