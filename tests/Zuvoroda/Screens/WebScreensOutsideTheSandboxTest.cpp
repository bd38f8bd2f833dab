#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"
#include "Zuvoroda/Screens/ZuvorodaScreensTestSupport.h"
#include "Zuvoroda/Screens/ZuvorodaWebViewController.h"

#include <QLabel>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <initializer_list>
#include <unistd.h>

using WebScreensOutsideTheSandbox = screenstest::ScreensTest;

// The web engine ends a process of the superuser that makes a web page, so
// the screens must refuse before making one. Its own ctest entry runs this as
// the superuser, where a page made first ends the run; anyone else switches
// the sandbox off to see the refusal.
TEST_F(WebScreensOutsideTheSandbox, ThePaymentPageAndTheWebCartMakeNoPageAndSaySo)
{
    const QByteArray previous = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (geteuid() != 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ASSERT_FALSE(uiWebEngineSandboxRuns());
    auto* payment = new ZuvorodaWebViewController(window.get());
    Zuvoroda::singleton().setNativeCart(false);
    ZuvorodaCartViewController* cart = ZuvorodaCartViewController::zuvorodaCartViewController();
    cart->setParent(window.get());
    if (previous.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", previous);

    payment->setURL(QUrl(address("/checkout")));
    EXPECT_EQ(payment->webView(), nullptr);
    EXPECT_EQ(cart->webView(), nullptr);
    for (QWidget* screen : std::initializer_list<QWidget*>{payment, cart}) {
        SCOPED_TRACE(screen->objectName().toStdString());
        screen->resize(window->size());
        screen->show();
        EXPECT_EQ(screen->findChild<QWebEnginePage*>(), nullptr);
        const auto* refusal = screen->findChild<QLabel*>("refusal");
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->isVisible());
        EXPECT_TRUE(refusal->text().contains("sandbox"));
    }
}
