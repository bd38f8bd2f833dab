#include "Apps/Plasmor/Qt/ui/News/OnlineNewsViewController.h"

#include "Components/Qt/Utilities/uiHttpTestServer.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Long enough for the web engine to start and load on any machine; only a
// failing case waits that long.
constexpr int kPatienceMs = 120000;

class OnlineNewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        server.serve("/first", "<html><head><title>first</title></head><body><a href='/second'>on</a></body></html>");
        server.serve("/second", "<html><head><title>second</title></head><body>news</body></html>");
        presenter = std::make_unique<QWidget>();
        presenter->resize(800, 600);
        presenter->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(presenter.get()));
        for (const char* name :
             {OnlineNewsViewController::presentedNotification, OnlineNewsViewController::dismissedNotification})
            tokens.push_back(akNotificationCenter::defaultCenter().addObserver(
                QLatin1String(name), [this](const akNotification& note) { posted << note.name; }));
    }
    void TearDown() override
    {
        for (akNotificationCenter::Token token : tokens)
            akNotificationCenter::defaultCenter().removeObserver(token);
    }
    [[nodiscard]] static bool waitForPage(OnlineNewsViewController& page, const QString& title)
    {
        return QTest::qWaitFor(
            [&] { return page.webView()->title() == title && page.progress()->isHidden(); }, kPatienceMs);
    }
    static std::pair<bool, bool> controls(const OnlineNewsViewController& page)
    {
        return {page.backButton()->isEnabled(), page.forwardButton()->isEnabled()};
    }

    httptest::HttpTestServer server;
    std::unique_ptr<QWidget> presenter;
    std::vector<akNotificationCenter::Token> tokens;
    QStringList posted;
};

// The web content covers the rectangle exactly, the page tells of itself
// at once, and the home page loads once the page has come. Taps on the web
// content and its tool bar leave the page; a tap around it closes it,
// telling so once.
TEST_F(OnlineNewsTest, ThePageCoversTheRectangleAndATapAroundItClosesIt)
{
    QPointer<OnlineNewsViewController> page =
        OnlineNewsViewController::present(*presenter, server.url(QStringLiteral("/first")), QRect(100, 50, 500, 400));
    EXPECT_EQ(page->edgeConstraints(), QMargins(100, 50, 200, 150));
    EXPECT_EQ(posted, QStringList{OnlineNewsViewController::presentedNotification});
    EXPECT_TRUE(page->homeURL().isEmpty()) << "set once the page has come";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->homeURL().isEmpty(); }, kPatienceMs));
    EXPECT_EQ(page->homeURL(), server.url(QStringLiteral("/first")));
    if (OnlineNewsViewController::sandboxRuns()) {
        ASSERT_TRUE(waitForPage(*page, QStringLiteral("first")));
    }
    QWidget* content = page->findChild<QWidget*>(QStringLiteral("newsContent"));
    EXPECT_EQ(content->geometry(), QRect(100, 50, 500, 400));
    EXPECT_EQ(controls(*page), std::make_pair(false, false));
    presenter->resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->geometry() == presenter->rect(); }, kPatienceMs))
        << "the page follows the window";
    EXPECT_EQ(content->geometry(), QRect(100, 50, 600, 500));
    presenter->resize(800, 600);

    QWidget* bar = page->backButton()->parentWidget();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(content->width() / 2, content->height() - 1));
    QTest::qWait(50);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(posted.size(), 1);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(750, 550));
    EXPECT_EQ(posted, (QStringList{OnlineNewsViewController::presentedNotification,
                                   OnlineNewsViewController::dismissedNotification}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, kPatienceMs));

    page = OnlineNewsViewController::present(*presenter, server.url(QStringLiteral("/first")), presenter->rect());
    EXPECT_EQ(page->edgeConstraints(), QMargins());
    delete page;
}

// A page deleted while it fades out, its window still there, hears the end
// of its fade no more: what the fade tells after goes to nobody.
TEST_F(OnlineNewsTest, APageDeletedWhileItFadesOutIsLeftAlone)
{
    QPointer<OnlineNewsViewController> page =
        OnlineNewsViewController::present(*presenter, server.url(QStringLiteral("/first")), presenter->rect());
    page->dismiss();
    delete page;
    // Posted after the fade's end, which the deletion posted to the window.
    bool turned = false;
    QTimer::singleShot(0, presenter.get(), [&turned] { turned = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }, kPatienceMs));
}

// Back and forward follow the history, also past a page that fails to load.
TEST_F(OnlineNewsTest, BackAndForwardFollowTheHistory)
{
    if (!OnlineNewsViewController::sandboxRuns())
        GTEST_SKIP() << "the web engine's sandbox does not run here: no page is shown";
    OnlineNewsViewController* page =
        OnlineNewsViewController::present(*presenter, server.url(QStringLiteral("/first")), QRect(50, 50, 700, 500));
    ASSERT_TRUE(waitForPage(*page, QStringLiteral("first")));
    page->webView()->load(server.url(QStringLiteral("/second")));
    ASSERT_TRUE(waitForPage(*page, QStringLiteral("second")));
    EXPECT_EQ(controls(*page), std::make_pair(true, false));

    page->backButton()->click();
    ASSERT_TRUE(waitForPage(*page, QStringLiteral("first")));
    EXPECT_EQ(controls(*page), std::make_pair(false, true));
    page->forwardButton()->click();
    ASSERT_TRUE(waitForPage(*page, QStringLiteral("second")));
    EXPECT_EQ(controls(*page), std::make_pair(true, false));

    // Nothing listens here any more.
    QSignalSpy finished(page->webView(), &QWebEngineView::loadFinished);
    const QUrl gone = server.url(QStringLiteral("/first"));
    server.close();
    page->webView()->load(gone);
    ASSERT_TRUE(finished.wait(kPatienceMs));
    EXPECT_FALSE(finished.front().front().toBool());
    EXPECT_TRUE(page->progress()->isHidden());
    EXPECT_EQ(controls(*page),
              std::make_pair(page->webView()->history()->canGoBack(), page->webView()->history()->canGoForward()));
    EXPECT_TRUE(page->backButton()->isEnabled());
    delete page;
}

// Without the web engine's sandbox a remote page could reach the whole
// system: no web view is made, and the page says why.
TEST_F(OnlineNewsTest, WithoutTheSandboxNoPageIsShownAndTheUserIsTold)
{
    const QByteArray previous = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EXPECT_FALSE(OnlineNewsViewController::sandboxRuns());
    QPointer<OnlineNewsViewController> page =
        OnlineNewsViewController::present(*presenter, server.url(QStringLiteral("/first")), QRect(100, 50, 500, 400));
    if (previous.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", previous);

    EXPECT_EQ(page->webView(), nullptr);
    ASSERT_TRUE(page->refusal());
    EXPECT_TRUE(page->refusal()->isVisible());
    EXPECT_TRUE(page->refusal()->text().contains(QStringLiteral("sandbox")));
    EXPECT_EQ(controls(*page), std::make_pair(false, false));
    EXPECT_FALSE(page->findChild<QToolButton*>(QStringLiteral("home"))->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->homeURL().isEmpty(); }, kPatienceMs));
    page->loadHomepage();
    EXPECT_TRUE(page->progress()->isHidden());
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, kPatienceMs)) << "it still closes";
}

}  // namespace
