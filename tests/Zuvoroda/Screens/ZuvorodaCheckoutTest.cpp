/*
 * Checks the way from the native cart to the payment page and back. SetUp brings up a cart with
 * one line and points the payment host at the test server. A checkout posts to the start address,
 * builds the payment address from the reply's token and pushes a web screen whose delegate is the
 * cart. The cart then judges each navigation of that screen: the return and cancel addresses from
 * the same reply close it, others go on.
 */
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Screens/ZuvorodaScreensTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

const char startPath[] = "/en/payment/mobile/paypal/express_checkout/start/";

}  // namespace

// A native cart holding one design, its payment page on the test server.
class CheckoutTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The payment address is built from this setting. Without it the checkout would go to the
        // default host and leave the test server.
        Constants::userDefaults().setValue(ZuvorodaCartViewController::paymentHostKey,
                                           QString::fromStdString(service.host()));
        webtest::TestZuvorodaServer::Design served;
        served.name = "Teapot";
        vx::Reference<Design> design = new Design;
        design->uuid = QString::fromStdString(service.addDesign(served));
        Zuvoroda::singleton().setNativeCart(true);
        cart = ZuvorodaCartViewController::zuvorodaCartViewController();
        cart->setDesign(design);
        navigation = new uiNavigationController(cart);
        navigation->present(window.get(), false);
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
        // loaded cart with one line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cart->loading(); }, 60000));
        ASSERT_EQ(cart->cart().size(), 1);
    }
    void TearDown() override
    {
        delete navigation;
        ScreensTest::TearDown();
    }
    /// The payment page pushed by the checkout; none without.
    ZuvorodaWebViewController* paymentPage() const
    {
        // The cast gives null while a screen of another kind is on top, so this also tells whether
        // the payment page is open.
        return dynamic_cast<ZuvorodaWebViewController*>(navigation->topViewController());
    }
    /// The checkout with the service's start reply replaced.
    ZuvorodaWebViewController* checkOutWith(const std::string& startReply)
    {
        webtest::Reply reply;
        reply.body = startReply;
        // The reply serves one start. The page is read straight after the click because the
        // checkout has its answer by the time the call returns.
        service.script("POST", startPath, reply, 1);
        cart->checkoutButtonClicked();
        return paymentPage();
    }

    QPointer<uiNavigationController> navigation;
    ZuvorodaCartViewController* cart = nullptr;
};

TEST_F(CheckoutTest, AFailedStartAlertsAndOpensNothing)
{
    webtest::Reply refused;
    refused.status = 400;
    webtest::Reply reset;
    reset.reset = true;
    // The network layer sends a post again over a connection that was
    // closed under it: every start is reset.
    for (const webtest::Reply& reply : {refused, reset}) {
        // The refusal is an answer and is needed once. A reset used up by the first try would let
        // the repeated post reach the service's own reply and succeed, so -1 keeps it in force.
        service.script("POST", startPath, reply, reply.reset ? -1 : 1);
        cart->paypalButton()->click();
        EXPECT_TRUE(alertShowing("Network Error", "There was an error checking out your cart. Please try again later."));
        EXPECT_EQ(navigation->viewControllers().size(), 1);
        // The alerts are taken away before the next round; one left over would satisfy its check.
        takeAlerts();
    }
}

TEST_F(CheckoutTest, ThePaymentAddressUsesTheHostSettingAndLeavesOutAMissingDeviceToken)
{
    const QString host = QString::fromStdString(service.host());
    // The token holds a space to show the escaping: "EC 1" becomes EC%201. No device token has
    // come yet, so drt is missing altogether and not sent empty.
    ZuvorodaWebViewController* page = checkOutWith(R"({"token":"EC 1","return_url":"r","cancel_url":"c"})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->delegate(), cart);
    EXPECT_EQ(cart->checkoutUrl(), "https://" + host + "/cgi-bin/webscr?cmd=_express-checkout-mobile&token=EC%201");
    EXPECT_EQ(page->URL().toString(QUrl::FullyEncoded), cart->checkoutUrl());
    navigation->popViewControllerAnimated(false);

    // A bare & would end the value and start a new parameter, so "D&1" must become D%261.
    cart->receivedDeviceReferenceToken("D&1");
    // The reply has no return or cancel address. The payment address needs just the token.
    checkOutWith(R"({"token":"EC2"})");
    EXPECT_EQ(cart->checkoutUrl(), "https://" + host + "/cgi-bin/webscr?cmd=_express-checkout-mobile&drt=D%261&token=EC2");
    EXPECT_STREQ(ZuvorodaCartViewController::defaultPaymentHost, "www.sandbox.paypal.com");
}

TEST_F(CheckoutTest, TheReturnAndCancelAddressesCloseThePageWhateverTheirQuery)
{
    // Query and fragment are ignored, the rest is compared as written: ":443" and "/Return/" do
    // not match although the first names the same port. In the last row both addresses are equal,
    // and the return is tried first, so the user is thanked.
    const struct {
        const char* returnUrl;
        const char* cancelUrl;
        const char* navigation;
        bool allowed;
        bool thanked;
    } cases[] = {
        {"https://pay.test/return/", "https://pay.test/cancel/", "https://pay.test/return/?token=EC1&PayerID=P", false, true},
        {"https://pay.test/return/", "https://pay.test/cancel/", "https://pay.test/return/#done", false, true},
        {"https://pay.test/return/", "https://pay.test/cancel/", "https://pay.test/cancel/?token=EC1", false, false},
        {"https://pay.test/return/", "https://pay.test/cancel/", "https://pay.test:443/return/", true, false},
        {"https://pay.test/return/", "https://pay.test/cancel/", "https://pay.test/Return/", true, false},
        {"https://pay.test/return/", "https://pay.test/cancel/", "https://pay.test/other/", true, false},
        {"https://pay.test:8443/end/", "https://pay.test:8443/end/", "https://pay.test:8443/end/?x=1", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.navigation);
        ZuvorodaWebViewController* page = checkOutWith(std::string(R"({"token":"EC1","return_url":")") + c.returnUrl +
                                                       R"(","cancel_url":")" + c.cancelUrl + R"("})");
        ASSERT_TRUE(page);
        // Drops the start request, which would otherwise count as the new read of the cart.
        service.web().clearRequests();
        // The question is put to the cart directly, without a page navigating, so these cases run
        // without the web engine. False means the navigation is refused.
        EXPECT_EQ(cart->zuvorodaWebViewControllerShouldStartLoad(*page, QUrl(c.navigation), 0), c.allowed);
        // The pointers are compared and not followed, because a closed page may already be
        // deleted.
        EXPECT_EQ(paymentPage() == page, c.allowed) << "closed unless allowed";
        EXPECT_EQ(alertShowing("Thank you for your order!", "You should be receiving a confirmation email shortly."),
                  c.thanked);
        if (c.thanked) {
            EXPECT_TRUE(requestsArrived(1)) << "the cart is read again";
        }
        takeAlerts();
        // An allowed navigation leaves the page open. It is popped so that the next checkout
        // starts from the cart.
        if (paymentPage())
            navigation->popViewControllerAnimated(false);
    }
}

// The whole way: the native cart starts the checkout with the service, the
// payment page comes, and its link to the return address brings the user
// back to the cart.
TEST_F(CheckoutTest, ThePaymentPagesReturnIsInterceptedAndTheCartComesBack)
{
    if (!webPagesShown())
        GTEST_SKIP() << "web pages are shown only inside the web engine's sandbox";
    // Nothing is scripted: the service answers the start itself, with its own return and cancel
    // addresses.
    cart->checkoutButtonClicked();
    ZuvorodaWebViewController* page = paymentPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForText(page->webView(), "Pay for your order"));
    ASSERT_EQ(service.checkouts().size(), 1u);
    // Cleared after the page has loaded, so the counts below hold just what the press on the pay
    // link causes.
    service.web().clearRequests();

    evaluate(page->webView(), "document.getElementById('pay').click()");
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertShowing("Thank you for your order!"); }, 60000));
    EXPECT_EQ(navigation->topViewController(), cart);
    EXPECT_FALSE(alertShowing("Network Error")) << "the refused navigation is no failure";
    // The delegate stops the navigation before a request is sent.
    EXPECT_TRUE(requestsOf("GET", "/en/payment/mobile/paypal/return/").empty()) << "the page never goes there";
    EXPECT_TRUE(requestsArrived(1));
    // The cart is read once more after the return, since the order has changed what it holds.
    EXPECT_EQ(requestsOf("GET", "/en/shop/mobile/cart/").size(), 1u);
}
