/*
 * Tests the web screen that shows one address and lets a delegate rule on where its page may go.
 * Three small pages on the test server link to each other, and scripts click their links. A load
 * begins when the screen appears or, if it is showing, when its URL is set, so the order of
 * setURL(), setDelegate() and show() decides what a test sees. The last test needs no page and
 * checks the text of the error page alone.
 */
#include "Zuvoroda/Screens/ZuvorodaWebViewController.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Zuvoroda/Screens/ZuvorodaScreensTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Refuses the addresses whose path ends in "/refused", noting what it was asked.
struct Gatekeeper : ZuvorodaWebViewControllerDelegate {
    // The addresses in the order the questions came, refused ones included.
    QList<QUrl> asked;
    bool zuvorodaWebViewControllerShouldStartLoad(ZuvorodaWebViewController&, const QUrl& url, int) override
    {
        asked << url;
        // Just the path is looked at, so a query would make no difference.
        return !url.path().endsWith("/refused");
    }
};

// A delegate that does not answer the question.
struct Silent : ZuvorodaWebViewControllerDelegate {};

}  // namespace

class WebViewControllerTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The skip leaves SetUp here and the test body does not run, so no test meets the null
        // screen.
        if (!webPagesShown())
            GTEST_SKIP() << "web pages are shown only inside the web engine's sandbox";
        webtest::Reply first;
        first.headers = {{"Content-Type", "text/html"}};
        first.body = "<html><body><a id='on' href='/refused'>on</a> <a id='next' href='/second'>next</a></body></html>";
        service.web().script("GET", "/first", first);
        webtest::Reply second = first;
        second.body = "<html><body>second page</body></html>";
        service.web().script("GET", "/second", second);
        // "/refused" serves the second page, so "second page" appears exactly when that navigation
        // was let through.
        service.web().script("GET", "/refused", second);
        // The window owns the screen and deletes it in TearDown. It has no layout, hence the size
        // set by hand.
        screen = new ZuvorodaWebViewController(window.get());
        screen->resize(window->size());
    }

    ZuvorodaWebViewController* screen = nullptr;
};

TEST_F(WebViewControllerTest, TheLayoutsViewsCarryTheirTagsAndTheOverlayStartsHidden)
{
    EXPECT_EQ(screen->webView()->property("tag").toInt(), 1);
    EXPECT_EQ(screen->loadingIndicator()->property("tag").toInt(), 2);
    EXPECT_EQ(screen->loadingTextLabel()->property("tag").toInt(), 3);
    EXPECT_EQ(screen->loadingViewContainer()->property("tag").toInt(), 4);
    // isHidden() asks for the view's own state. The screen is not shown yet, so isVisible() would
    // be false whatever the overlay had been set to.
    EXPECT_TRUE(screen->loadingViewContainer()->isHidden());
    EXPECT_TRUE(screen->loadingTextLabel()->isHidden());
    EXPECT_FALSE(screen->loadingIndicator()->isAnimating());
}

TEST_F(WebViewControllerTest, AURLSetBeforeItAppearsLoadsThenAndTheOverlayShowsWhileLoading)
{
    // Without the delay the page could be there before the overlay is looked at.
    service.delayNext("GET", "/first", 800);
    screen->setURL(QUrl(address("/first")));
    EXPECT_TRUE(requestsOf("GET", "/first").empty()) << "not before it appears";
    screen->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->loading(); }, 60000));
    EXPECT_TRUE(screen->loadingViewContainer()->isVisible());
    EXPECT_TRUE(screen->loadingTextLabel()->isVisible());
    EXPECT_TRUE(screen->loadingIndicator()->isAnimating());
    // Unlike the web cart, which turns its page off while it loads.
    EXPECT_TRUE(screen->webView()->isEnabled()) << "the page keeps taking touches";
    ASSERT_TRUE(waitForText(screen->webView(), "next"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 60000));
    EXPECT_TRUE(screen->loadingViewContainer()->isHidden());
    EXPECT_FALSE(screen->loadingIndicator()->isAnimating());

    // Set while shown: at once.
    screen->setURL(QUrl(address("/second")));
    EXPECT_TRUE(waitForText(screen->webView(), "second page"));
}

TEST_F(WebViewControllerTest, TheDelegateDecidesEveryNavigationAndWithoutOneAllGo)
{
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "a delegate that does not answer" : "no delegate");
        // Ends with the round, so the screen needs another delegate before it loads again.
        Silent quiet;
        screen->setDelegate(silent ? &quiet : nullptr);
        screen->setURL(QUrl(address("/first")));
        screen->show();
        ASSERT_TRUE(waitForText(screen->webView(), "next"));
        evaluate(screen->webView(), "document.getElementById('on').click()");
        EXPECT_TRUE(waitForText(screen->webView(), "second page"));
        // The next show() then counts as an appearance and loads the first page again.
        screen->hide();
    }

    Gatekeeper gatekeeper;
    screen->setDelegate(&gatekeeper);
    screen->show();
    ASSERT_TRUE(waitForText(screen->webView(), "next"));
    // The screen's own URL is put to the delegate as well, not just the links followed from it.
    EXPECT_EQ(gatekeeper.asked.value(0), QUrl(address("/first")));
    // The rounds above did request "/refused"; without this the check for none below would fail.
    service.web().clearRequests();
    evaluate(screen->webView(), "document.getElementById('on').click()");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gatekeeper.asked.size() == 2; }, 60000));
    EXPECT_EQ(gatekeeper.asked[1], QUrl(address("/refused")));
    // The refusal left the first page standing, so its other link can still be clicked.
    evaluate(screen->webView(), "document.getElementById('next').click()");
    EXPECT_TRUE(waitForText(screen->webView(), "second page"));
    EXPECT_TRUE(requestsOf("GET", "/refused").empty());
    EXPECT_TRUE(takeAlerts().empty()) << "a refused navigation is no failure";
    // The gatekeeper ends with this function, the screen later in TearDown, so the screen must let
    // go of it first.
    screen->setDelegate(nullptr);
}

// The page fails on its way on from URL: the way back is URL, its quote
// kept inside the link.
TEST_F(WebViewControllerTest, AFailedLoadAlertsAndLinksBackToTheURL)
{
    QString gone;
    {
        // Nothing listens on the port of a server that went.
        webtest::TestWebServer closed;
        gone = QStringLiteral("https://%1/pay").arg(QString::fromStdString(closed.host()));
    }
    // The quote would end the link's attribute on the error page if it were put in unescaped.
    const QString url = address("/first?x=a'b");
    screen->setURL(QUrl(url));
    screen->show();
    ASSERT_TRUE(waitForText(screen->webView(), "next"));
    // The page itself goes to the dead address, so the address that fails differs from the one set
    // with setURL().
    evaluate(screen->webView(), "location.href = '" + gone + "'");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return alertShowing("Network Error", "The internet connection appears to be offline."); }, 60000));
    ASSERT_TRUE(waitForText(screen->webView(), "Connection error"));
    EXPECT_EQ(evaluate(screen->webView(), "document.links.length"), "1");
    // Compared up to the quote, which leaves open how the browser writes it. The start is enough
    // to tell the set URL from the dead address.
    EXPECT_TRUE(evaluate(screen->webView(), "document.links[0].href").startsWith(address("/first?x=a")));
}

TEST(WebViewControllerPage, TheRefreshLinkIsEscapedForItsAttribute)
{
    // Two steps make the expected link. Writing it as a URL turns < and > into %3C and %3E and the
    // double quote into %22; escaping for HTML then turns ' into &#39; and & into &amp;.
    const QString page = ZuvorodaWebViewController::connectionErrorPage(QUrl("https://pay.test/a?x='><script>y</script>&z=\"1\""));
    EXPECT_FALSE(page.contains("<script>"));
    const int start = page.indexOf("href='") + 6;
    const QString link = page.mid(start, page.indexOf('\'', start) - start);
    EXPECT_EQ(link, "https://pay.test/a?x=&#39;%3E%3Cscript%3Ey%3C/script%3E&amp;z=%221%22");
    EXPECT_TRUE(page.startsWith("<html><body><h1>Connection error</h1><h3><a href='"));
    EXPECT_TRUE(page.endsWith("'>Refresh</a></h3></body></html>"));
}
