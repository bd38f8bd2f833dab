/*
 * Runs the cart screen against the print test server, once as a native table and once as a web
 * page. present() picks the mode, makes the cart inside a navigation stack and puts it over the
 * window, which starts the first load. A test then waits for the cart and compares three views of
 * one state: the cart's own lines, the widgets in its rows, and what the service received or
 * holds. Server replies are scripted or delayed before present(), since the first read would
 * otherwise miss them.
 */
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Screens/ZuvorodaScreensTestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

const char cartPath[] = "/en/shop/mobile/cart/";

webtest::Reply jsonReply(const std::string& body, int status = 200)
{
    webtest::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

}  // namespace

// A cart in a navigation stack presented over the window.
class CartTest : public screenstest::ScreensTest {
protected:
    void TearDown() override
    {
        // The stack goes while the window and the service are still there. A test that has already
        // deleted it leaves the QPointer null, and deleting null does nothing.
        delete navigation;
        ScreensTest::TearDown();
    }

    /// `presenterBack`: the presenter's own "Back" in the left place, as the
    /// print card puts it.
    void present(bool native, const vx::Reference<Design>& design = nullptr, bool presenterBack = false)
    {
        // The mode and the design have to be in place before the screen appears: the first load
        // goes to the native list, the order page or the web cart depending on them.
        Zuvoroda::singleton().setNativeCart(native);
        cart = ZuvorodaCartViewController::zuvorodaCartViewController();
        cart->setDesign(design);
        navigation = new uiNavigationController(cart);
        // The button is put on the cart's item before presenting, so the cart finds the left place
        // taken when it sets up its own buttons.
        if (presenterBack)
            navigation->navigationItem(cart).leftBarButtonItem =
                uiBarButtonItem("Back", uiBarButtonStyle::Bordered, cart, [this] { ++backs; });
        navigation->present(window.get(), false);
    }
    // Gives false after 60 seconds. It is true at once when no read is under way, so it means
    // something only after a step that starts one. A failed read keeps loading() true and would
    // use up the whole minute.
    bool waitForCart() { return QTest::qWaitFor([&] { return !cart->loading(); }, 60000); }
    uiTableViewCell* cell(int row) const { return cart->tableView()->cellForRowAtIndexPath({0, row}); }
    QString text(int row, int tag) const
    {
        // The cast is unchecked and the view is used without a null test. The row must be in view
        // and the tag must belong to a label directly inside it, or the test crashes here instead
        // of failing.
        return static_cast<QLabel*>(ZuvorodaCartStoryboardView(cell(row), tag))->text();
    }
    static QWidget* ZuvorodaCartStoryboardView(uiTableViewCell* cell, int tag)
    {
        // Only direct children are searched, so the tag of a nested button is not mistaken for one
        // of the row's own views. A widget without the property reads as tag 0, so 0 cannot be
        // used to look one up.
        for (QWidget* child : cell->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->property("tag").toInt() == tag)
                return child;
        return nullptr;
    }
    // Gives null when the bar has no button of that name. The buttons are found by place,
    // "leftButton" or "rightButton", whatever their text is at the moment.
    QToolButton* barButton(const char* name) const { return navigation->findChild<QToolButton*>(name); }
    /// A design of the service in the cart's own session, as the device adds it.
    vx::Reference<Design> serviceDesign(const char* name)
    {
        // The design is registered with the service first and takes its uuid from there, so a
        // later add to the cart names a design the service knows.
        webtest::TestZuvorodaServer::Design served;
        served.name = name;
        vx::Reference<Design> design = new Design;
        design->uuid = QString::fromStdString(service.addDesign(served));
        design->name = name;
        design->bbox_x = design->bbox_y = design->bbox_z = 10;
        design->printingOptions->price = "$5.00";
        return design;
    }

    QPointer<uiNavigationController> navigation;
    ZuvorodaCartViewController* cart = nullptr;
    // Counts presses of the presenter's button over the whole test. It is not reset between two
    // calls of present().
    int backs = 0;
};

// Feeds one full reply through the reader and follows it into the cart's lines, the rows and the
// bar buttons.
TEST_F(CartTest, TheReplysLinesAreShownEditableWithTheTotalStrippedOfMarkup)
{
    // The first line gives its id and quantity as strings, the second as numbers, because the
    // reader has to take both forms. In the total, dropping the tags joins "$1", "3" and ".00" to
    // "$13.00"; the one space before the line break stays, which gives "$13.00 total".
    service.script("GET", cartPath,
                   jsonReply(R"({"cart":[
                       {"thumbnail":"/media/design/A.png","name":"Teapot","description":"Steel","dimensions":"1 x 2 x 3 cm",
                        "cartitem":"41","quantity":"2","price":"$10.00"},
                       {"thumbnail":"/media/design/B.png","name":"Cup","description":"Plastic","dimensions":"4 x 5 x 6 cm",
                        "cartitem":42,"quantity":1,"price":"$3.00"}],
                       "shipping_delay":"Ships in 5 days","total":"<b>$1<i>3</i>.00</b> <br/>total"})"));
    present(true);
    ASSERT_TRUE(waitForCart());
    EXPECT_TRUE(cart->native());
    EXPECT_EQ(cart->objectName(), "ZuvorodaNativeCartViewController");
    EXPECT_EQ(navigation->findChild<QLabel*>("titleLabel")->text(), "Cart");
    ASSERT_EQ(cart->cart().size(), 2);
    const RozoziruVavoRire& first = cart->cart()[0];
    // The reply holds a bare path; the cart has completed it with the address of the service.
    EXPECT_EQ(first.thumbnailUrl, address("/media/design/A.png"));
    EXPECT_EQ(first.server_id, 41);
    EXPECT_EQ(first.quantity, 2);
    // A line read from the service can be edited and has no change waiting for a new price.
    EXPECT_TRUE(first.editable);
    EXPECT_FALSE(first.dirty);
    EXPECT_EQ(cart->totalAmount(), "$13.00 total");

    // Two item rows and the total row behind them.
    ASSERT_EQ(cart->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(cell(0)->objectName(), "cartItemCell");
    EXPECT_EQ(text(0, 2), "Teapot");
    EXPECT_EQ(text(0, 3), "Steel");
    EXPECT_EQ(text(0, 4), "1 x 2 x 3 cm");
    EXPECT_EQ(text(0, 5), "Quantity: 2");
    EXPECT_EQ(text(0, 6), "$10.00");
    // A button's tag is 100 plus its row, so row 1 has 101. The actions take the same number,
    // which is why minusButtonAction(100) below means the first line.
    EXPECT_EQ(ZuvorodaCartStoryboardView(cell(1), 8)->findChild<QPushButton*>()->property("tag").toInt(), 101);
    EXPECT_EQ(cell(2)->objectName(), "cartTotalCell");
    EXPECT_EQ(text(2, 1), "Ships in 5 days");
    EXPECT_EQ(text(2, 2), "$13.00 total");
    EXPECT_TRUE(ZuvorodaCartStoryboardView(cell(2), 3)->isHidden());

    EXPECT_TRUE(barButton("rightButton")->isEnabled());
    EXPECT_EQ(barButton("rightButton")->text(), "Checkout");
    EXPECT_EQ(barButton("leftButton")->text(), "Edit");
    EXPECT_TRUE(barButton("leftButton")->isEnabled());
    EXPECT_TRUE(cart->paypalButton()->isVisible());
    EXPECT_EQ(cart->paypalButton()->parentWidget()->height(), 125);
    EXPECT_EQ(cart->paypalButton()->y(), 52);
}

// One button switches editing on and off. The cell is looked up again after each press, because
// the table may have made a new one.
TEST_F(CartTest, EditingMarksTheItemRowsForDeletionUntilDone)
{
    service.script("GET", cartPath,
                   jsonReply(R"({"cart":[{"thumbnail":"/a.png","name":"Teapot","description":"","dimensions":"",
                       "cartitem":7,"quantity":1,"price":"$1.00"}],"shipping_delay":"","total":"$1.00"})"));
    present(true);
    ASSERT_TRUE(waitForCart());
    EXPECT_EQ(cell(0)->findChild<QWidget*>("deleteControl"), nullptr);
    QTest::mouseClick(barButton("leftButton"), Qt::LeftButton);
    EXPECT_EQ(barButton("leftButton")->text(), "Done");
    EXPECT_TRUE(barButton("leftButton")->font().bold());
    EXPECT_NE(cell(0)->findChild<QWidget*>("deleteControl"), nullptr);
    EXPECT_EQ(cell(1)->findChild<QWidget*>("deleteControl"), nullptr) << "not the total row";
    QTest::mouseClick(barButton("leftButton"), Qt::LeftButton);
    EXPECT_EQ(barButton("leftButton")->text(), "Edit");
    EXPECT_EQ(cell(0)->findChild<QWidget*>("deleteControl"), nullptr);
}

// Nothing is scripted, so the answer is the service's own cart, which is empty in a new session.
TEST_F(CartTest, AnEmptyCartShowsOneTallRowAndStillLeavesAWayBack)
{
    for (bool presenterBack : {false, true}) {
        SCOPED_TRACE(presenterBack ? "the presenter's Back" : "the cart's own Edit");
        present(true, nullptr, presenterBack);
        ASSERT_TRUE(waitForCart());
        ASSERT_EQ(cart->tableView()->numberOfRowsInSection(0), 1);
        EXPECT_EQ(cell(0)->objectName(), "cartEmptyCell");
        EXPECT_EQ(cell(0)->height(), 192);
        EXPECT_FALSE(barButton("rightButton")->isEnabled());
        EXPECT_TRUE(cart->paypalButton()->isHidden());
        QToolButton* left = barButton("leftButton");
        ASSERT_TRUE(left->isVisible());
        // The cart's own Edit has nothing to edit here and is disabled. A button the presenter put
        // there must stay usable, or the user could not leave the screen.
        EXPECT_EQ(left->isEnabled(), presenterBack);
        if (presenterBack) {
            QTest::mouseClick(left, Qt::LeftButton);
            EXPECT_EQ(backs, 1);
        }
        // present() overwrites the pointer, so the stack of this round has to be deleted before
        // the next one is made.
        delete navigation;
    }
}

// Follows one line through its whole life: taken from the device, confirmed by the service, raised
// to 2, lowered to 1 and removed.
TEST_F(CartTest, QuantitiesGoToTheServiceAndRemovalAsksFirst)
{
    vx::Reference<Design> design = serviceDesign("Teapot");
    present(true, design);
    // The device's line first: not editable, without controls.
    ASSERT_EQ(cart->cart().size(), 1);
    // The id stays 0 until the service has given one. Without an id no quantity could be posted,
    // so the line has no buttons yet.
    EXPECT_FALSE(cart->cart()[0].editable);
    EXPECT_EQ(cart->cart()[0].server_id, 0);
    EXPECT_EQ(ZuvorodaCartStoryboardView(cell(0), 7)->findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(text(1, 1), "Updating total price and delivery date...");
    // The cart has turned the design into a line and let go of it.
    EXPECT_TRUE(cart->design() == nullptr);
    ASSERT_TRUE(waitForCart());
    ASSERT_EQ(cart->cart().size(), 1);
    EXPECT_TRUE(cart->cart()[0].editable);
    // The service chooses the id. It is kept here because the line will be gone when the removal
    // request is checked.
    const int item = cart->cart()[0].server_id;
    ASSERT_EQ(service.cartLines().size(), 1u);
    EXPECT_EQ(service.cartLines()[0].id, item);

    // Plus: the line waits for its price.
    QTest::mouseClick(ZuvorodaCartStoryboardView(cell(0), 8)->findChild<QPushButton*>(), Qt::LeftButton);
    // The click returns with the post already done, so the new quantity is on the service without
    // any wait. The price comes with the read that follows, and until then the row shows dots.
    EXPECT_EQ(text(0, 6), "...");
    EXPECT_EQ(text(0, 5), "Quantity: 2");
    EXPECT_EQ(service.cartLines()[0].quantity, 2);
    const auto posted = requestsOf("POST", "/en/shop/cart/qty/ajax/");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].params.at("cartitem"), std::to_string(item));
    EXPECT_EQ(posted[0].params.at("quantity"), "2");
    ASSERT_TRUE(waitForCart());
    // The read has replaced the line, which clears the mark and brings the price back.
    EXPECT_FALSE(cart->cart()[0].dirty);
    EXPECT_NE(text(0, 6), "...");

    // Lowering 2 to 1 posts the new quantity without a question. The question comes only when the
    // line would reach 0.
    cart->minusButtonAction(100);
    EXPECT_EQ(service.cartLines()[0].quantity, 1);
    ASSERT_TRUE(waitForCart());

    // Minus on 1: Cancel leaves the line, OK removes its row at once.
    cart->minusButtonAction(100);
    // The alert does not block: the action has returned while it is still open, and the test goes
    // on to press its buttons.
    ASSERT_TRUE(alertShowing("Confirm", "Remove item from cart?"));
    ASSERT_TRUE(pressAlertButton("Confirm", "Cancel"));
    EXPECT_EQ(cart->cart().size(), 1);
    EXPECT_EQ(cart->cart()[0].quantity, 1);
    cart->minusButtonAction(100);
    ASSERT_TRUE(pressAlertButton("Confirm", "OK"));
    // The row is gone before the next read is waited for, and the empty row has taken its place.
    EXPECT_TRUE(cart->cart().isEmpty());
    EXPECT_EQ(cell(0)->objectName(), "cartEmptyCell");
    const auto removed = requestsOf("POST", "/en/shop/cart/remove/ajax/");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].params.at("cartitem"), std::to_string(item));
    // Removal has its own address and names just the item; it is not a quantity of 0.
    EXPECT_EQ(removed[0].params.count("quantity"), 0u);
    EXPECT_TRUE(service.cartLines().empty());
    EXPECT_TRUE(waitForCart());
}

// A cart at its limit makes the rows in view; a line's controls, in a row
// made as it comes into view, act on that line.
TEST_F(CartTest, AFullCartMakesTheRowsInViewWhoseControlsActOnTheirLines)
{
    // Line n gets the id 1000 + n, so a request shows which row it came from: row 200 must post
    // 1200.
    std::string lines;
    for (qsizetype line = 0; line < ZuvorodaCartViewController::maxCartLines; ++line)
        lines += (line ? "," : "") + std::string(R"({"thumbnail":"/a.png","name":"Line )") + std::to_string(line) +
                 R"(","description":"","dimensions":"","cartitem":)" + std::to_string(1000 + line) +
                 R"(,"quantity":2,"price":"$1.00"})";
    service.script("GET", cartPath, jsonReply(R"({"cart":[)" + lines + R"(],"shipping_delay":"","total":"$512.00"})"));
    present(true);
    ASSERT_TRUE(waitForCart());
    // The table makes cells for the rows in view and a few at most beyond them. The bound of 20 is
    // far below the number of lines and leaves room for a different row height.
    EXPECT_LT(cart->findChildren<QWidget*>("cartItemCell").size(), 20);

    cart->tableView()->scrollToRowAtIndexPath({0, 200}, uiTableViewScrollPosition::Top, false);
    // The table gives a cell for a row in view, so the scroll has to come before the lookup.
    ASSERT_NE(cell(200), nullptr);
    EXPECT_EQ(text(200, 2), "Line 200");
    QTest::mouseClick(ZuvorodaCartStoryboardView(cell(200), 8)->findChild<QPushButton*>(), Qt::LeftButton);
    const auto posted = requestsOf("POST", "/en/shop/cart/qty/ajax/");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].params.at("cartitem"), "1200");
    EXPECT_EQ(posted[0].params.at("quantity"), "3");
    // The line was at 2. The row shows the raised quantity without waiting for a new read.
    EXPECT_EQ(text(200, 5), "Quantity: 3");

    // The item rows are 0 to 255, so the total is row 256. This number depends on maxCartLines and
    // has to change with it.
    cart->tableView()->scrollToRowAtIndexPath({0, 256}, uiTableViewScrollPosition::Top, false);
    EXPECT_EQ(cell(256)->objectName(), "cartTotalCell");
    // Still under 20 after two long scrolls: cells that left the view are not piled up.
    EXPECT_LT(cart->findChildren<QWidget*>("cartItemCell").size(), 20);
}

// The service opens a session on a visitor's first request; a slow first
// cart read must not leave the design in another session's cart.
TEST_F(CartTest, ADesignAddedOnAFirstVisitIsInTheCartShown)
{
    // Half a second is enough for an add sent beside the read to overtake it, which is the case
    // the test is after.
    service.delayNext("GET", cartPath, 500);
    present(true, serviceDesign("Teapot"));
    ASSERT_TRUE(waitForCart());
    ASSERT_EQ(cart->cart().size(), 1);
    // An editable line came from the service. The device's own line would also give a size of 1
    // but cannot be edited.
    EXPECT_TRUE(cart->cart()[0].editable);
    // Exactly one read: the design is added first and the cart is read after it, not before and
    // again.
    EXPECT_EQ(requestsOf("GET", cartPath).size(), 1u);
}

TEST_F(CartTest, MinusOnNothingDoesNothingAndFailedReadsKeepTheLines)
{
    // The script serves one read, so the replies scripted further down are the ones the later
    // reads get.
    service.script("GET", cartPath,
                   jsonReply(R"({"cart":[{"thumbnail":"/a.png","name":"Teapot","description":"","dimensions":"",
                       "cartitem":7,"quantity":0,"price":"$0.00"}],"shipping_delay":"","total":"$0.00"})"),
                   1);
    present(true);
    ASSERT_TRUE(waitForCart());
    // Cleared so that an empty list below proves that minus sent nothing.
    service.web().clearRequests();
    // A quantity of 0 can neither be lowered nor lead to the question about removal.
    cart->minusButtonAction(100);
    EXPECT_FALSE(alertShowing("Confirm"));
    EXPECT_TRUE(service.web().requests().empty());

    // A refused read and a reply that is no JSON leave the lines; the total
    // keeps saying it updates after the refusal. Neither has anything to
    // wait on but its arrival.
    for (const webtest::Reply& reply : {jsonReply("{}", 500), jsonReply("<html>not json</html>")}) {
        service.web().clearRequests();
        service.script("GET", cartPath, reply, 1);
        cart->loadCart();
        // The request's arrival does not mean its reply was handled. The short wait after it gives
        // the cart time to do so.
        ASSERT_TRUE(requestsArrived(1));
        QTest::qWait(200);
        EXPECT_EQ(cart->cart().size(), 1);
        // loading() stays true after a failed read, so waitForCart() could not be used here.
        EXPECT_TRUE(cart->loading());
        EXPECT_EQ(text(1, 1), "Updating total price and delivery date...");
    }
    // A failed read of the native cart is shown in the total row alone, without an alert.
    EXPECT_TRUE(takeAlerts().empty());
}

// The cart's web mode: the service's page, loaded each time the screen
// appears.
TEST_F(CartTest, TheWebCartLoadsTheOrderPageFirstThenTheCartOnEachAppearance)
{
    if (!webPagesShown())
        GTEST_SKIP() << "web pages are shown only inside the web engine's sandbox";
    vx::Reference<Design> design = serviceDesign("Teapot");
    // The order page needs a material, a scale and an address; with them the web cart opens on
    // that page instead of the cart.
    design->printingOptions->orderMaterial = new OrderMaterial;
    design->printingOptions->orderMaterial->identifier = 6;
    design->printingOptions->scale = 1;
    design->setOrderURL(address("/en/shop/order/" + design->uuid->toStdString() + "/"));
    present(false, design);
    EXPECT_FALSE(cart->native());
    EXPECT_EQ(cart->property("tag").toInt(), 0);
    ASSERT_TRUE(waitForText(cart->webView(), "Teapot"));
    // One request for the order page. Later appearances have to go to the cart and not order
    // again.
    EXPECT_EQ(requestsOf("GET", "/en/shop/order/" + design->uuid->toStdString() + "/").size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cart->loading(); }, 60000));
    EXPECT_TRUE(cart->webView()->isEnabled());
    EXPECT_TRUE(cart->loadingViewContainer()->isHidden());

    for (size_t appearance = 1; appearance <= 2; ++appearance) {
        // Hiding and showing is what makes the screen appear again.
        navigation->hide();
        navigation->show();
        // The first showing went to the order page, so the cart's count runs 1, 2 with the rounds.
        // A second request within one appearance would push it past the expected value.
        ASSERT_TRUE(QTest::qWaitFor([&] { return requestsOf("GET", cartPath).size() == appearance; }, 60000));
    }
    EXPECT_EQ(cart->URL(), QUrl(address(cartPath)));
    EXPECT_TRUE(waitForText(cart->webView(), "<h1>Cart</h1>"));
}

// The page speaks in the client's session: what the client put in the cart
// is in the page's cart, whose checkout leads to the payment page.
TEST_F(CartTest, TheWebCartShowsTheClientsSessionAndLeadsToCheckout)
{
    if (!webPagesShown())
        GTEST_SKIP() << "web pages are shown only inside the web engine's sandbox";
    // The client adds the design before there is a page at all, and the cart gets no design of its
    // own. The page can show the line only if it shares the client's session.
    ASSERT_TRUE(serviceDesign("Teapot")->addToCart(1));
    present(false);
    ASSERT_TRUE(waitForText(cart->webView(), "Teapot x 1"));
    evaluate(cart->webView(), "document.getElementById('checkout').click()");
    EXPECT_TRUE(waitForText(cart->webView(), "Pay for your order"));
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(CartTest, TheWebCartIgnoresACancelledLoadAndShowsOtherFailures)
{
    if (!webPagesShown())
        GTEST_SKIP() << "web pages are shown only inside the web engine's sandbox";
    // The delay holds for one request. The load started by the second showing is answered at once
    // and overtakes it.
    service.delayNext("GET", cartPath, 3000);
    present(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cart->loading(); }, 60000));
    EXPECT_FALSE(cart->webView()->isEnabled()) << "no touches while loading";
    // A newer load cancels the slow one.
    navigation->hide();
    navigation->show();
    ASSERT_TRUE(waitForText(cart->webView(), "<h1>Cart</h1>"));
    // The cancelled load ends with an error too, but the user has no use for an alert about it.
    EXPECT_TRUE(takeAlerts().empty());

    {
        // The server lives just long enough to give a host and port. After the block nothing
        // answers there, so the next load fails at the connection.
        webtest::TestWebServer closed;
        // The address holds for the client as a whole; ScreensTest::SetUp sets it again for the
        // next test.
        Zuvoroda::singleton().setServer(QString::fromStdString(closed.host()));
    }
    navigation->hide();
    navigation->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertShowing("Network Error", "The internet connection appears to be offline."); }, 60000));
    ASSERT_TRUE(waitForText(cart->webView(), "Connection error"));
    // The error page's link leads to the cart, so following it tries the same load again.
    EXPECT_TRUE(evaluate(cart->webView(), "document.links[0].href").endsWith(cartPath));
}
