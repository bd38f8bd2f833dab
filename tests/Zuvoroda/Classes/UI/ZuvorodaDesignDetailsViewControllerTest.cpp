/*
 * Opens a design's page on a navigation stack against the test server and follows it through
 * pricing, guided customisation, buying, deleting, sharing and failed loads. A test registers a
 * design with serve(), shows it with open(), then calls the page's handlers or clicks in the
 * pushed screens. Answers arrive at different times: open() waits for the information only, so a
 * test that needs the mesh, the price or a finished sync waits for it separately. Results are read
 * from the page's sections, the stack, the visible alerts and the server's own records.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaDesignDetailsViewController.h"

#include "StorefrontTestSupport.h"

#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaTexturePickerViewController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemButton.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPictureScroll.h"
#include "Zuvoroda/Classes/UI/ImageGalleryViewController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelect.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelectDetailViewController.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"
#include "Zuvoroda/Designs/PrintingOptions.h"
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"
#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"
#include "Zuvoroda/Screens/Zuvoroda3DViewController.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"
#include "vxHostileMarkup.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

// Three choice lists, each an editor pushed on the stack.
const char threeSelects[] = R"([
    {"class": "ScriptOperation", "temp_id": 1, "a": "1", "__params__": [
      {"class": "DesignOperationSelectParameter", "controls": {"value": "a"}, "name": "One"}]},
    {"class": "ScriptOperation", "temp_id": 2, "b": "1", "__params__": [
      {"class": "DesignOperationSelectParameter", "controls": {"value": "b"}, "name": "One"}]},
    {"class": "ScriptOperation", "temp_id": 3, "c": "1", "__params__": [
      {"class": "DesignOperationSelectParameter", "controls": {"value": "c"}, "name": "One"}]}])";

// Notes the address of each design handed over for buying, for comparison with the page's ordered
// copy. It keeps plain pointers and does not prolong the designs' lives.
struct Recorder : ZuvorodaDesignDetailsViewControllerDelegate {
    std::vector<Design*> bought;
    void zuvorodaDesignDetailsViewControllerDidBuyDesign(QWidget&, Design& design) override
    {
        bought.push_back(&design);
    }
};

}  // namespace

// Holds one page and its stack at a time, with an account ready at the server but not signed in.
// The navigation pointer is owned here: a test that deletes the stack early must null it, as
// std::exchange does, or TearDown would delete it again.
class DesignPageTest : public storefronttest::StorefrontTest {
protected:
    void SetUp() override
    {
        StorefrontTest::SetUp();
        webtest::TestZuvorodaServer::Account account;
        account.username = "ada@example.org";
        account.password = "secret";
        userId = service.addAccount(account);
    }
    void TearDown() override
    {
        // The stack is presented over the base's window, so it goes before the base drops that
        // window. Deleting null does nothing, which covers tests that have already removed it.
        delete navigation;
        StorefrontTest::TearDown();
    }

    // Registers a design called "Ring" and returns a client object that knows only its address;
    // the rest is loaded when a page gets it. The address also stays in uuid, for scripting
    // answers and looking at the server's copy.
    vx::Reference<Design> serve(const std::string& oplist, int ownerId = 0)
    {
        webtest::TestZuvorodaServer::Design served;
        served.name = "Ring";
        served.oplist = oplist;
        served.ownerId = ownerId;
        served.mesh = zuvorodaTest::triangleSVM(1);
        uuid = service.addDesign(served);
        return vx::Reference<Design>(new Design(QString::fromStdString(uuid)));
    }
    /// The page on a stack over the window, its design loaded.
    void open(const vx::Reference<Design>& design)
    {
        // Each call makes a new page and stack and overwrites both pointers, so a loop has to
        // delete the old stack first. Callers rely on the page being the bottom screen.
        page = ZuvorodaDesignDetailsViewController::zuvorodaDesignDetailsViewController();
        navigation = new uiNavigationController(page);
        navigation->present(window.get(), false);
        page->setDesign(design);
        // Only the information has to be there when the loading display goes; mesh and price may
        // still be on their way.
        ASSERT_TRUE(webtest::waitFor([&] { return !page->loadingHUD(); }));
    }
    void signIn()
    {
        // Name and password are those of the account added in SetUp. The call is synchronous, so
        // the login is settled when it returns.
        ASSERT_TRUE(Zuvoroda::syncPOST(QStringLiteral("/en/account/login/"),
                                       {{QStringLiteral("username"), QStringLiteral("ada@example.org")},
                                        {QStringLiteral("password"), QStringLiteral("secret")}}));
    }
    std::vector<int> sectionIds() const
    {
        std::vector<int> ids;
        for (const auto& section : page->sections)
            ids.push_back(section->sectionId);
        return ids;
    }
    // Folds the button's text and state into one string: a disabled "3D View" reads "3D View
    // (disabled)", and no button gives an empty string.
    QString rightButton() const
    {
        QAction* button = navigation->navigationItem(page).rightBarButtonItem;
        return button ? button->text() + (button->isEnabled() ? "" : " (disabled)") : QString();
    }
    // Looks a group up by its id, since its position shifts: without operations the customisation
    // group is missing and later groups move up by one. The reference is into the page's own
    // sections. A missing group throws, which gtest reports as a failure.
    Section& group(int id) const
    {
        for (const auto& section : page->sections)
            if (section->sectionId == id)
                return *section;
        throw std::runtime_error("no such group");
    }
    // "Buy" is the last item of its group, whether it stands alone or below "Delete". The item is
    // looked up anew at each call, so that waiting code sees the current one.
    SectionItemButton& buyButton() const
    {
        Section& action = group(ZuvorodaDesignDetailsViewController::actionSection);
        return dynamic_cast<SectionItemButton&>(action.item(action.nbItems() - 1));
    }
    /// Picks the second choice of the choice list on top.
    void pickSecondChoice()
    {
        auto* list = dynamic_cast<SectionItemSelectDetailViewController*>(navigation->topViewController());
        ASSERT_NE(list, nullptr);
        // The click goes to the label inside the cell, as a tap would, rather than to the
        // selection method. Row 1 is the second choice.
        QTest::mouseClick(list->tableView()->cellForRowAtIndexPath({0, 1})->textLabel(), Qt::LeftButton);
    }
    /// The operations of the modifications the service received, in order,
    /// once there are `count`.
    std::vector<int> sentOperations(const Design& design, std::size_t count)
    {
        std::vector<int> operations;
        // Waits for the session to exist, for enough modifications and for syncing to end, since
        // edits reach the service some time after they are made. When the wait fails, what did
        // arrive is still returned, so that the caller's comparison shows it.
        EXPECT_TRUE(webtest::waitFor([&] {
            return design.edit_session() &&
                   service.editSession(design.edit_session()->toStdString()).modifications.size() >= count &&
                   !design.edit_syncing();
        })) << "the service has fewer than " << count << " modifications, or the design still syncs";
        if (design.edit_session())
            for (const auto& modification : service.editSession(design.edit_session()->toStdString()).modifications)
                operations.push_back(modification.seq);
        return operations;
    }
    // Waits for a visible dialog with this title and gives null if none comes. Callers assert the
    // result or pass it to press(), which answers false to null.
    static QDialog* alert(const QString& title)
    {
        QDialog* found = nullptr;
        const auto shown = [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget);
                    dialog && dialog->isVisible() && dialog->windowTitle() == title)
                    found = dialog;
            return found != nullptr;
        };
        return webtest::waitFor(shown) ? found : nullptr;
    }

    int userId = 0;
    std::string uuid;
    ZuvorodaDesignDetailsViewController* page = nullptr;
    uiNavigationController* navigation = nullptr;
};

TEST_F(DesignPageTest, TheGroupsAndTheRightButtonFollowTheDesign)
{
    using P = ZuvorodaDesignDetailsViewController;
    // This operation gives the page a row that needs no screen of its own, so the customisation
    // group appears but has no "Customize" row.
    const char inPlaceOnly[] =
        R"([{"class": "WriteTextDesignOperation", "temp_id": 1, "description_en": "Name", "str": "Ann"}])";
    struct Case {
        const char* name;
        std::string oplist;
        std::vector<int> groups;
        bool customizeRow;
        QString button;
    } cases[] = {
        {"no operations", "", {P::descriptionSection, P::printingSection, P::picturesSection, P::shareSection,
                               P::ratingSection, P::actionSection}, false, "3D View"},
        {"rows without editors", inPlaceOnly, {0, 1, 2, 3, 4, 5, 6}, false, "3D View"},
        {"rows with editors", threeSelects, {0, 1, 2, 3, 4, 5, 6}, true, "Customize"},
    };
    // With no operations there are six groups and no customisation group; both other oplists give
    // all seven, ids 0 to 6. Only operations with editors turn the right button from "3D View" to
    // "Customize".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(serve(c.oplist));
        EXPECT_EQ(sectionIds(), c.groups);
        // The second group is the customisation one just in the cases that have operations;
        // elsewhere group() would throw.
        if (c.groups[1] == P::customizeSection) {
            Section& options = group(P::customizeSection);
            EXPECT_EQ(options.label, "Customization Options");
            EXPECT_EQ(dynamic_cast<SectionItemCustomize*>(&options.item(options.nbItems() - 1)) != nullptr,
                      c.customizeRow);
        }
        // The mesh arrives once the information has: the button stays as it is.
        ASSERT_TRUE(webtest::waitFor([&] { return bool(page->mesh()); }));
        EXPECT_EQ(rightButton(), c.button);
        EXPECT_EQ(page->enable3d(), c.button == "3D View");
        // Not deletable: "Buy" alone, disabled until the price comes.
        EXPECT_EQ(group(P::actionSection).nbItems(), 1);
        savePicture(page, QStringLiteral("design-page-%1").arg(QString(c.name).replace(' ', '-')));
        // The pointer is nulled as the stack is deleted, so the next open() starts afresh and
        // TearDown does not delete the last stack twice.
        delete std::exchange(navigation, nullptr);
    }
}

TEST_F(DesignPageTest, TheRightButtonShowsEachAccess)
{
    open(serve(""));
    // The values set in turn are 0 for a disabled "3D View", -1 for a spinner while busy, 2 for
    // "Customize" and 1 for an enabled "3D View". enable3d() is true for 1 and false for 0 and -1.
    page->set3DViewAccess(0);
    EXPECT_EQ(rightButton(), "3D View (disabled)");
    EXPECT_FALSE(page->enable3d());
    page->set3DViewAccess(-1);
    EXPECT_FALSE(page->enable3d());
    auto* busy = qobject_cast<QWidgetAction*>(navigation->navigationItem(page).rightBarButtonItem.data());
    ASSERT_NE(busy, nullptr) << "a spinner, not a button";
    // A QPointer becomes null when its widget is destroyed. The bar may delete the frame together
    // with the item, and the check after the next change must not touch a dead widget.
    const QPointer<QWidget> frame = busy->defaultWidget();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(25, 25));
    auto* spinner = frame->findChild<uiActivityIndicator*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isVisible()) << "shown in the bar";
    // While the spinner is in the bar the ordinary button is hidden, not removed, and it shows
    // again with the next text.
    EXPECT_EQ(navigation->findChild<QWidget*>("rightButton")->isVisible(), false);
    page->set3DViewAccess(2);
    EXPECT_EQ(rightButton(), "Customize");
    EXPECT_TRUE(!frame || !frame->isVisible()) << "the spinner goes with its item";
    EXPECT_TRUE(navigation->findChild<QWidget*>("rightButton")->isVisible());
    page->set3DViewAccess(1);
    EXPECT_EQ(rightButton(), "3D View");
    EXPECT_TRUE(page->enable3d());
}

TEST_F(DesignPageTest, TheBuyButtonShowsThePriceOnceKnown)
{
    open(serve(""));
    ASSERT_TRUE(webtest::waitFor([&] { return buyButton().enabled; }));
    // The price is optional and is dereferenced only after the wait, as the button is enabled once
    // a price is known.
    const QString price = *page->design()->printingOptions->price;
    EXPECT_EQ(buyButton().title, "Buy for " + price);

    // A change of size drops the price until the next answer.
    page->designDidModifyScale(*page->design(), 2);
    // Checked before any events are processed, so the old price has to be dropped within the call
    // itself and not when the new answer arrives.
    EXPECT_EQ(buyButton().title, "Buy");
    EXPECT_FALSE(buyButton().enabled);
    ASSERT_TRUE(webtest::waitFor([&] { return buyButton().enabled; }));
}

TEST_F(DesignPageTest, WithoutAPriceTheBuyButtonStaysDisabled)
{
    // Two ways of giving no price: a server error, and a successful answer whose price is a list
    // instead of a text.
    for (const webtest::Reply& reply : {webtest::Reply{500, {}, "oops"}, webtest::Reply{200, {}, R"({"price": [1]})"}}) {
        SCOPED_TRACE(reply.status);
        vx::Reference<Design> design = serve("");
        // The answer is scripted before the page opens, because opening is what sends the price
        // request.
        service.script("GET", "/en/api/design/price/", reply);
        open(design);
        // Both conditions are needed. The button is disabled from the start, so without proof that
        // the request was made and has ended the checks below would pass too early.
        ASSERT_TRUE(webtest::waitFor([&] {
            return !requestsOf("GET", "/en/api/design/price/").empty() && !design->priceLookupReq;
        }));
        EXPECT_EQ(buyButton().title, "Buy");
        EXPECT_FALSE(buyButton().enabled);
        takeAlerts();
        delete std::exchange(navigation, nullptr);
        service.script("GET", "/en/api/design/price/", webtest::Reply{}, 0);
    }
}

TEST_F(DesignPageTest, AGuidedCustomisationAppliesTheWaitingEditsInOrderThenOpensThe3DView)
{
    vx::Reference<Design> design = serve(threeSelects);
    open(design);
    // The mesh must be there first, or its absence after the first edit would prove nothing.
    ASSERT_TRUE(webtest::waitFor([&] { return bool(page->mesh()); }));
    EXPECT_EQ(page->mustCustomizeCount(), 3);

    page->customizeButtonClicked();
    EXPECT_TRUE(page->customizing());
    // Two of the three lists are answered here. After each pick the walk pushes the next list, the
    // edit joins the page's waiting ones (1, then 2), and the design's own queue stays empty.
    for (int edit = 0; edit < 2; ++edit) {
        ASSERT_NO_FATAL_FAILURE(pickSecondChoice());
        EXPECT_EQ(page->mods().size(), std::size_t(edit + 1));
        EXPECT_TRUE(design->full_queue().isEmpty()) << "the edits wait";
        EXPECT_FALSE(page->mesh()) << "dropped with each edit";
    }
    // The pushed lists stay on the stack: the last one gets "3D View".
    EXPECT_EQ(page->customizationButtonType(), 3);
    // The third pick ends the walk: the waiting edits go to the design in the order they were
    // made, shown by the sequence 1, 2, 3, and the 3D view opens.
    ASSERT_NO_FATAL_FAILURE(pickSecondChoice());
    EXPECT_FALSE(page->customizing());
    EXPECT_TRUE(page->mods().empty());
    EXPECT_EQ(sentOperations(*design, 3), (std::vector<int>{1, 2, 3}));
    ASSERT_NE(page->glViewController(), nullptr);
    // The page and three lists make four screens; the 3D view is not on the stack.
    EXPECT_EQ(navigation->viewControllers().size(), 4);

    page->zuvoroda3DViewControllerDidFinishWithAction(*page->glViewController(), 0);
    EXPECT_EQ(navigation->topViewController(), page) << "the editors are popped";
    EXPECT_EQ(rightButton(), "3D View");
}

TEST_F(DesignPageTest, SelectingARowByHandEndsTheCustomisationAndAppliesWhatWaits)
{
    vx::Reference<Design> design = serve(threeSelects);
    open(design);
    page->customizeButtonClicked();
    ASSERT_NO_FATAL_FAILURE(pickSecondChoice());
    ASSERT_EQ(page->mods().size(), 1u);

    // Going back by hand does not end the customisation by itself; the edit of the first list
    // still waits until a row is chosen.
    while (navigation->topViewController() != page)
        navigation->popViewControllerAnimated(false);
    // Row 2 is the third operation. Selecting it sends the waiting edit of the first, and the pick
    // that follows sends its own, so the service gets 1 and 3 and nothing for the untouched second
    // one.
    page->didSelectRowAtIndexPath(*page->tableView(), {1, 2});
    EXPECT_FALSE(page->customizing());
    ASSERT_NO_FATAL_FAILURE(pickSecondChoice());
    EXPECT_EQ(sentOperations(*design, 2), (std::vector<int>{1, 3}));
    EXPECT_EQ(navigation->topViewController(), page) << "outside the walk the editor closes";
}

TEST_F(DesignPageTest, StartingOverResetsTheRowsAndWalksFromTheFirst)
{
    vx::Reference<Design> design = serve(threeSelects);
    open(design);
    page->didSelectRowAtIndexPath(*page->tableView(), {1, 1});
    ASSERT_NO_FATAL_FAILURE(pickSecondChoice());
    // The edit has to be synced before starting over, so that there is a settled change to undo.
    // It brings the number of rows still to customise from three to two.
    ASSERT_TRUE(webtest::waitFor([&] { return design->edit_session() && !design->edit_syncing(); }));
    ASSERT_EQ(page->mustCustomizeCount(), 2);

    page->didStartCustomizing(*design);
    EXPECT_EQ(page->mustCustomizeCount(), 3);
    EXPECT_TRUE(page->customizing());
    EXPECT_EQ(rightButton(), "Customize");
    Section& options = group(ZuvorodaDesignDetailsViewController::customizeSection);
    // Three choice rows and the "Customize" row make four: starting over rebuilds the group and
    // does not append to it.
    ASSERT_EQ(options.nbItems(), 4);
    EXPECT_NE(dynamic_cast<SectionItemCustomize*>(&options.item(3)), nullptr);
    auto* list = dynamic_cast<SectionItemSelectDetailViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    // The row is converted to the delegate type before comparing, so both sides are pointers to
    // the same base and can be compared by address.
    SectionItemSelectDetailViewControllerDelegate* first = dynamic_cast<SectionItemSelect*>(&options.item(0));
    EXPECT_EQ(list->delegate, first) << "the walk starts at the first row";
}

TEST_F(DesignPageTest, BuyingCommitsPostsDidBuyAndHandsTheCopyOn)
{
    // Runs the same purchase twice, since who shows the cart depends on the delegate: without one
    // the page opens it, with one the page only hands the copy on.
    for (const bool withDelegate : {false, true}) {
        SCOPED_TRACE(withDelegate ? "a delegate" : "no delegate");
        Recorder recorder;
        std::vector<const void*> posted;
        // The observer writes to a local vector, so it is removed by its token before the round
        // ends.
        const auto token = akNotificationCenter::defaultCenter().addObserver(
            "didBuy", [&](const akNotification& note) { posted.push_back(note.sender); });
        open(serve(""));
        if (withDelegate)
            page->delegate = &recorder;
        ASSERT_TRUE(webtest::waitFor([&] { return buyButton().enabled; }));
        page->buyButtonClicked();
        QDialog* confirm = alert("Confirm");
        ASSERT_TRUE(confirm);
        EXPECT_EQ(shownAlerts().front().message,
                  "Add to cart for " + *page->design()->printingOptions->price + " ?");
        ASSERT_TRUE(press(confirm, "Yes"));
        ASSERT_TRUE(webtest::waitFor([&] { return bool(page->ordered_design()); }));
        // Exactly one notice is expected, and its sender is the ordered copy rather than the
        // design shown on the page.
        EXPECT_EQ(posted, std::vector<const void*>{page->ordered_design().get()});
        auto* cart = dynamic_cast<ZuvorodaCartViewController*>(navigation->topViewController());
        if (withDelegate) {
            EXPECT_EQ(recorder.bought, std::vector<Design*>{page->ordered_design().get()});
            EXPECT_EQ(cart, nullptr);
        } else {
            ASSERT_NE(cart, nullptr);
            // The cart takes the copy over as it appears.
            EXPECT_TRUE(cart->isVisible());
        }
        akNotificationCenter::defaultCenter().removeObserver(token);
        // The stack goes before the recorder leaves scope, as the page still points to it as its
        // delegate.
        delete std::exchange(navigation, nullptr);
    }
}

TEST_F(DesignPageTest, BuyingInThe3DViewLeavesTheCartOnTop)
{
    open(serve(""));
    // Buying needs the price and opening the view needs the mesh. They arrive independently, so
    // both are waited for.
    ASSERT_TRUE(webtest::waitFor([&] { return buyButton().enabled && page->enable3d(); }));
    // A screen left above the page, as an editor of the customisation is.
    navigation->pushViewController(new QWidget, false);
    page->nextButtonClicked();
    Zuvoroda3DViewController* view = page->glViewController();
    ASSERT_NE(view, nullptr);
    // The view's action has to be enabled first: triggering a disabled QAction does nothing, and
    // no confirmation would come.
    ASSERT_TRUE(webtest::waitFor([&] { return view->actionButton()->isEnabled(); }));
    view->actionButton()->trigger();
    ASSERT_TRUE(press(alert("Confirm"), "Yes"));
    ASSERT_TRUE(webtest::waitFor([&] { return bool(page->ordered_design()); }));
    auto* cart = dynamic_cast<ZuvorodaCartViewController*>(navigation->topViewController());
    ASSERT_NE(cart, nullptr);
    // The blank screen pushed above the page must be gone, leaving just the page with the cart on
    // it.
    EXPECT_EQ(navigation->viewControllers(), (QList<QWidget*>{page, cart}));
    EXPECT_TRUE(cart->isVisible());
}

TEST_F(DesignPageTest, AnOwnDesignIsDeletedAfterConfirmation)
{
    // The service refuses to delete for a client that is not signed in, so the login comes first
    // and the design is registered under that account's id.
    signIn();
    vx::Reference<Design> design = serve("", userId);
    // The flag is set on the client's object by hand, before the page builds its sections. It adds
    // "Delete" above "Buy".
    design->deletable = true;
    open(design);
    Section& action = group(ZuvorodaDesignDetailsViewController::actionSection);
    ASSERT_EQ(action.nbItems(), 2);
    EXPECT_EQ(dynamic_cast<SectionItemButton&>(action.item(0)).title, "Delete");
    EXPECT_EQ(dynamic_cast<SectionItemButton&>(action.item(1)).action, "buyButtonClicked");
    // The action group is the last section and row 1 is its "Buy" button, so both buttons are in
    // the picture.
    page->tableView()->scrollToRowAtIndexPath({int(page->sections.size()) - 1, 1}, uiTableViewScrollPosition::Bottom,
                                              false);
    savePicture(page, "design-page-deletable");

    // On a stack below another screen, as when reached from a list.
    navigation->pushViewController(new QWidget, false);
    // The deletion runs on a second page, above the first one and a blank screen. That makes three
    // screens, and the two expected at the end show that only the deleting page was popped.
    auto* stacked = new ZuvorodaDesignDetailsViewController;
    navigation->pushViewController(stacked, false);
    stacked->setDesign(design);
    ASSERT_TRUE(webtest::waitFor([&] { return !stacked->loadingHUD(); }));
    stacked->deleteButtonClicked();
    ASSERT_TRUE(press(alert("Confirm"), "Yes"));
    // A design the service no longer has comes back with an empty uuid. This is checked before
    // "OK" is pressed: the deletion does not wait for that dialog.
    EXPECT_TRUE(service.design(uuid).uuid.empty());
    QDialog* deleted = alert("Design deleted");
    ASSERT_TRUE(deleted);
    ASSERT_TRUE(press(deleted, "OK"));
    ASSERT_TRUE(webtest::waitFor([&] { return navigation->viewControllers().size() == 2; }));
}

TEST_F(DesignPageTest, AFailedDeleteShowsNoConfirmationAndKeepsThePage)
{
    vx::Reference<Design> design = serve("");  // not signed in: the service refuses
    design->deletable = true;
    open(design);
    // The delete handler is called directly, without the question that comes before it on the
    // page.
    page->didDeleteDesign(*design);
    EXPECT_FALSE(service.design(uuid).uuid.empty());
    // Other alerts are allowed here, such as one about the refusal; only the message of success
    // must not appear.
    for (const auto& shown : takeAlerts())
        EXPECT_NE(shown.title, "Design deleted");
    EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(DesignPageTest, TheMeshIsAskedForOncePerDesignAddress)
{
    open(serve(""));
    ASSERT_TRUE(webtest::waitFor([&] { return bool(page->mesh()); }));
    // The page's other requests (its price) may still be on their way.
    const auto meshRequests = [&] { return service.web().requestsUnder("/gallery/3D/x_get_model/").size(); };
    ASSERT_EQ(meshRequests(), 1u);
    page->loadMesh();
    page->loadMesh();
    // Lets events that are already due run, so that a request merely put off by the two calls
    // would be counted as well.
    QTest::qWait(0);
    EXPECT_EQ(meshRequests(), 1u);
}

TEST_F(DesignPageTest, AFailedLoadSaysSoAndLeavesThePage)
{
    vx::Reference<Design> design = serve("");
    // The failure is scripted for this design's information request before the page gets the
    // design, as setDesign() is what starts loading.
    service.script("GET", "/en/api/design/information/" + uuid, webtest::Reply{500, {}, "oops"});
    // open() would make the page the bottom screen, with nothing to go back to. Here a blank
    // screen lies beneath it, so leaving the page shows as a stack of one.
    navigation = new uiNavigationController(new QWidget);
    navigation->present(window.get(), false);
    page = new ZuvorodaDesignDetailsViewController;
    navigation->pushViewController(page, false);
    page->setDesign(design);
    QDialog* failed = alert("Network Error");
    ASSERT_TRUE(failed);
    EXPECT_EQ(page->loadingHUD(), nullptr);
    EXPECT_EQ(page->sections.size(), 0u);
    ASSERT_TRUE(press(failed, "OK"));
    ASSERT_TRUE(webtest::waitFor([&] { return navigation->viewControllers().size() == 1; }));
}

// The design's name, its designer's name and the service's error are shown
// as they came (the description is the service's markup, flattened): markup
// in them draws no picture and reads no file.
TEST_F(DesignPageTest, TheServicesTextsAreShownAsTheyCame)
{
    vxTest::HostileMarkup hostile;
    ASSERT_TRUE(hostile.watching());
    webtest::TestZuvorodaServer::Account eve;
    eve.username = "eve@example.org";
    // The same kind of markup goes into each text the service supplies: the designer's name, the
    // design's name and description, and the error sent in place of the mesh.
    eve.displayName = hostile.bytes("Eve");
    webtest::TestZuvorodaServer::Design served;
    served.name = hostile.bytes("Ring");
    served.description = hostile.bytes("About");
    served.ownerId = service.addAccount(eve);
    served.mesh = zuvorodaTest::triangleSVM(1);
    uuid = service.addDesign(served);
    service.setMeshFailure(uuid, 500, hostile.bytes());
    open(vx::Reference<Design>(new Design(QString::fromStdString(uuid))));
    // The failed mesh request raises this dialog. Its text is the service's own, so it is examined
    // along with the page.
    QDialog* failed = alert("Error");
    ASSERT_TRUE(failed);

    QStringList shown;
    // The dialog is a window of its own and is searched separately. isVisibleTo() leaves out
    // labels hidden inside their window, so only texts the user can see are gathered.
    for (QWidget* top : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(failed)})
        for (const QLabel* label : top->findChildren<QLabel*>())
            if (label->isVisibleTo(top))
                shown << label->text();
    for (const QString& text : {hostile.text("Ring"), hostile.text()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // The designer's name is set into a phrase of the page, and its markup has to survive that as
    // plain characters too.
    EXPECT_TRUE(shown.contains("designed by " + hostile.text("Eve")));
    EXPECT_FALSE(vxTest::HostileMarkup::drawsPicture(*window));
    EXPECT_FALSE(vxTest::HostileMarkup::drawsPicture(*failed));
    EXPECT_FALSE(hostile.pictureRead());
}

TEST_F(DesignPageTest, APickedDesignOpensItsPage)
{
    // Called before the picker's transition, which must then find its way to this page.
    ZuvorodaDesignDetailsViewController::installSegues();
    vx::Reference<Design> design = serve("");
    auto* picker = DesignPickerViewController::designPickerViewController();
    navigation = new uiNavigationController(picker);
    navigation->present(window.get(), false);
    picker->transitionToConfigurable(design);
    // No wait comes in between: the page is on top as soon as the transition returns, whether or
    // not the design has loaded. The fixture's own page pointer stays unset here.
    auto* opened = dynamic_cast<ZuvorodaDesignDetailsViewController*>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->design(), design);
}

// The pickers keep the completion type for the page and show no button for
// it: nothing in them would answer one.
TEST_F(DesignPageTest, ThePickersShowNoCompletionButtonInOrOutOfTheWalk)
{
    // One operation with two parameters gives two rows, a texture picker and a design picker, so
    // one design covers both kinds of screen.
    const char pickerRows[] = R"([{"class": "ScriptOperation", "temp_id": 1, "t": "", "d": "", "__params__": [
      {"class": "DesignOperationTextureParameter", "controls": {"value": "t"}, "choices": "wood"},
      {"class": "DesignOperationDesignParameter", "controls": {"value": "d"}, "choices": "bases"}]}])";
    open(serve(pickerRows));
    const auto pickerOnTop = [&](int type) {
        QWidget* top = navigation->topViewController();
        auto* textures = dynamic_cast<ZuvorodaTexturePickerViewController*>(top);
        auto* designs = dynamic_cast<DesignPickerViewController*>(top);
        ASSERT_TRUE(textures || designs);
        // The two pickers share no type used here, so whichever cast succeeded supplies the
        // completion type.
        EXPECT_EQ(textures ? textures->completionButtonType() : designs->completionButtonType(), type);
        EXPECT_EQ(navigation->navigationItem(top).rightBarButtonItem, nullptr);
        EXPECT_FALSE(navigation->findChild<QWidget*>("rightButton")->isVisible());
    };
    // Rows opened by hand get type 1. Each picker is popped before the next row is selected, so
    // the check sees only the one just opened.
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        page->didSelectRowAtIndexPath(*page->tableView(), {1, row});
        ASSERT_NO_FATAL_FAILURE(pickerOnTop(1));
        navigation->popViewControllerAnimated(false);
    }
    page->customizeButtonClicked();
    ASSERT_TRUE(page->customizing());
    // Inside the walk the expected type is whatever the page works out at this point, so no number
    // is fixed here.
    ASSERT_NO_FATAL_FAILURE(pickerOnTop(page->customizationButtonType()));
}

TEST_F(DesignPageTest, ATappedPictureOpensTheGalleryAtIt)
{
    open(serve(""));
    const QStringList pictures = page->design()->imageUrls.value_or(QStringList());
    ASSERT_FALSE(pictures.isEmpty());
    auto& strip = dynamic_cast<SectionItemPictureScroll&>(group(ZuvorodaDesignDetailsViewController::picturesSection).item(0));
    const int last = int(pictures.size()) - 1;
    // A header view takes up page 0 of the strip and moves the pictures by one. With three
    // pictures the last has index 2 and is tapped as page 3 with a header, as page 2 without; the
    // gallery must open at 2 either way.
    strip.didTapOnPage(strip.headerView ? last + 1 : last);

    auto* gallery = dynamic_cast<ImageGalleryViewController*>(navigation->topViewController());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->photos(), pictures);
    EXPECT_EQ(gallery->currentIndex(), last);
    EXPECT_EQ(gallery->photoAtIndex(last), pictures.back());
    EXPECT_EQ(gallery->photoAtIndex(last + 1), std::nullopt);
    // One past the end is asked for. photoAtIndex() answers that with no value, while showPhoto()
    // stays at the last picture.
    gallery->showPhoto(last + 1);
    EXPECT_EQ(gallery->currentIndex(), last) << "clamped";
    // Delivers events already posted, such as layout requests, so that the picture shows the
    // gallery as laid out.
    QCoreApplication::sendPostedEvents();
    savePicture(gallery, "design-page-gallery");

    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(navigation->isToolbarHidden()) << "the page has no toolbar";
}

TEST_F(DesignPageTest, SharingByMailFinishesTheDesignFirst)
{
    open(serve(""));
    const std::size_t before = service.web().requests().size();
    // Method 3 is not one the page knows, so it must return without sending anything. Method 0,
    // used below, is mail.
    page->didShareDesign(*page->design(), 3);
    EXPECT_EQ(service.web().requests().size(), before) << "an unknown method does nothing";

    // Created before sharing by mail and alive until the end of the test, since the program's
    // arguments are read from it after the call.
    designtest::FakeMailProgram mail;
    page->didShareDesign(*page->design(), 0);
    ASSERT_TRUE(webtest::waitFor([&] { return !mail.arguments().isEmpty(); }));
    EXPECT_EQ(designtest::FakeMailProgram::value(mail.arguments(), "--subject"), "Ring");
    // The service's copy must be marked finished by the time the mail program has been called, so
    // the design is not mailed while still open for editing.
    EXPECT_TRUE(service.design(uuid).finished);
}
