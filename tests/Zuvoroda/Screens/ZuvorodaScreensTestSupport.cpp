/*
 * Sets up the client, server and window for the screen tests and looks into what the screens did.
 * Requests are read from the server's log, alerts from the application's top-level widgets, and
 * web pages by running a script in them. Waiting is done with the event loop running, because the
 * server's replies, the page loads and the script results all arrive through it.
 */
#include "Zuvoroda/Screens/ZuvorodaScreensTestSupport.h"

#include "Components/Qt/Utilities/uiWebEngineSandbox.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace screenstest {

void ScreensTest::SetUp()
{
    ClientTest::SetUp();
    Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
    Zuvoroda::singleton().setNativeCart(false);
    window = std::make_unique<QWidget>();
    window->resize(768, 1024);
    window->show();
    // Until the window is exposed its children may not count as visible, and many checks ask for
    // isVisible().
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void ScreensTest::TearDown()
{
    // Deletes the screens still inside the window before the client and the service are taken
    // down.
    window.reset();
    Zuvoroda::singleton().setNativeCart(false);
    ClientTest::TearDown();
}

QString ScreensTest::address(const std::string& path) const
{
    // The path is appended as it is and has to begin with a slash.
    return QString::fromStdString(service.origin() + path);
}

std::vector<webtest::Request> ScreensTest::requestsOf(const std::string& method, const std::string& path)
{
    std::vector<webtest::Request> found;
    // Method and path must match in full; a longer path with the same beginning is not counted.
    for (const webtest::Request& request : service.web().requests())
        if (request.method == method && request.path == path)
            found.push_back(request);
    return found;
}

bool ScreensTest::requestsArrived(size_t n)
{
    // More than n requests pass as well. A test that needs an exact number counts with
    // requestsOf() afterwards.
    return QTest::qWaitFor([&] { return service.web().requests().size() >= n; }, 60000);
}

QString ScreensTest::evaluate(QWebEngineView* view, const QString& script)
{
    // Shared with the callback, which may come after the wait gave up.
    const auto result = std::make_shared<std::optional<QString>>();
    view->page()->runJavaScript(script, [result](const QVariant& value) { *result = value.toString(); });
    // A null string stands for the timeout, but a script without a value gives an empty one too,
    // so callers cannot tell the two apart by isEmpty().
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 60000))
        return QString();
    return **result;
}

bool ScreensTest::waitForText(QWebEngineView* view, const QString& text)
{
    return QTest::qWaitFor(
        [&] {
            // An unfinished page gives '', which holds no text, and the wait asks again. The
            // markup is searched, so a caller can look for "<h1>Cart</h1>" as well as plain words.
            return evaluate(view, QStringLiteral("document.readyState == 'complete' ? document.body.innerHTML : ''"))
                .contains(text);
        },
        // Beside eight other tests on eight cores a page took over 20 s.
        90000);
}

bool ScreensTest::alertShowing(const QString& title, const QString& message)
{
    // Looks once and does not wait. An empty message accepts whatever the box says.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->windowTitle() == title &&
                                                            (message.isEmpty() || box->text() == message))
            return true;
    return false;
}

bool ScreensTest::pressAlertButton(const QString& title, const QString& button)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->windowTitle() == title)
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text() == button) {
                    // Returns right after the click, since the click can close the box whose
                    // buttons are being walked.
                    candidate->click();
                    return true;
                }
    return false;
}

bool ScreensTest::webPagesShown()
{
    return uiWebEngineSandboxRuns();
}

}  // namespace screenstest
