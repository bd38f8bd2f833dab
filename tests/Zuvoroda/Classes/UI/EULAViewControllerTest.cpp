/*
 * Shows the terms page in a test window and reads its text back through the web view, starting
 * from the file that eulaPath() names. Where the web engine's sandbox cannot run there is no web
 * view, and the test checks that before it skips the rest.
 */
#include "Zuvoroda/Classes/UI/EULAViewController.h"

#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "Zuvoroda/Classes/UI/StorefrontTestSupport.h"

#include <QFileInfo>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

using EULAViewControllerTest = storefronttest::StorefrontTest;

TEST_F(EULAViewControllerTest, showsTheTermsFromTheApplicationsResources)
{
    ASSERT_TRUE(QFileInfo(EULAViewController::eulaPath()).isFile());
    auto* terms = new EULAViewController(window.get());
    terms->resize(window->size());
    terms->show();
    if (!uiWebEngineSandboxRuns()) {
        EXPECT_EQ(terms->webView(), nullptr);
        GTEST_SKIP() << "pages are shown only inside the web engine's sandbox";
    }
    ASSERT_TRUE(terms->webView());
    // Answers may come after the wait: they write where the test no longer looks.
    const auto text = std::make_shared<QString>();
    // toPlainText() answers through a callback, so each poll asks again and then looks at whatever
    // the answers so far have stored.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            terms->webView()->page()->toPlainText([text](const QString& plain) { *text = plain; });
            return text->contains("Terms of use");
        },
        60000));
    EXPECT_EQ(terms->webView()->url(), QUrl::fromLocalFile(EULAViewController::eulaPath()));
    savePicture(terms, "account-terms");
}

}  // namespace
