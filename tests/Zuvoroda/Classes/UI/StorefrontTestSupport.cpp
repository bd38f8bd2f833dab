/*
 * Puts the client singleton in a known state against the test server, shows a 768 by 1024 window
 * for a page to sit in, and handles dialogs by scanning the application's top-level widgets. A
 * test drives its page, then reads the server's recorded requests and the dialogs on screen to see
 * what happened. The singleton outlives each test, so SetUp overwrites the server, tester flag and
 * user name, and TearDown puts the user id back to 0. A small observer counts refresh notices so
 * that a test can wait for a query that ends late.
 */
#include "Zuvoroda/Classes/UI/StorefrontTestSupport.h"

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <cstdio>

namespace storefronttest {

void StorefrontTest::SetUp()
{
    ClientTest::SetUp();
    Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
    Zuvoroda::singleton().setTester(false);
    Zuvoroda::singleton().setUsername(std::nullopt);
    window = std::make_unique<QWidget>();
    window->resize(768, 1024);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void StorefrontTest::TearDown()
{
    // Dialogs are top-level widgets even when a page raised them, so one left open would turn up
    // in the next test's shownAlerts(). They are closed while the window still exists.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->close();
    window.reset();
    Zuvoroda::singleton().setUser_id(0);
    ClientTest::TearDown();
}

std::vector<webtest::Request> StorefrontTest::requestsOf(const std::string& method, const std::string& path)
{
    std::vector<webtest::Request> found;
    for (const webtest::Request& request : service.web().requests())
        if (request.method == method && request.path == path)
            found.push_back(request);
    return found;
}

std::vector<zuvorodatest::Alert> StorefrontTest::shownAlerts()
{
    std::vector<zuvorodatest::Alert> alerts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        // A QMessageBox is a QDialog too, so it has to be tried first. For other dialogs the
        // second label found counts as the message, and with fewer than two labels the message is
        // empty.
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            alerts.push_back({box->windowTitle(), box->text()});
        } else if (qobject_cast<QDialog*>(widget)) {
            const QList<QLabel*> labels = widget->findChildren<QLabel*>();
            alerts.push_back({widget->windowTitle(), labels.size() > 1 ? labels.at(1)->text() : QString()});
        }
    }
    return alerts;
}

void StorefrontTest::fill(QWidget* alert, const QStringList& texts)
{
    ASSERT_TRUE(alert);
    const QList<QLineEdit*> edits = alert->findChildren<QLineEdit*>();
    // A failed ASSERT leaves only this helper, and the calling test goes on. Fields beyond the
    // given texts keep what they hold.
    ASSERT_GE(edits.size(), texts.size());
    for (int n = 0; n < texts.size(); ++n)
        edits[n]->setText(texts[n]);
}

QStringList StorefrontTest::fields(QWidget* alert)
{
    QStringList texts;
    if (alert)
        for (const QLineEdit* edit : alert->findChildren<QLineEdit*>())
            texts << edit->text();
    return texts;
}

bool StorefrontTest::press(QWidget* alert, const QString& button)
{
    if (!alert || !alert->isVisible())
        return false;
    // The text must match exactly. True means that the button was found: click() does nothing on a
    // disabled one. The loop ends right after the click, whose slots may close the dialog.
    for (QAbstractButton* candidate : alert->findChildren<QAbstractButton*>())
        if (candidate->text() == button) {
            candidate->click();
            return true;
        }
    return false;
}

void StorefrontTest::savePicture(QWidget* widget, const QString& name)
{
    // Run as another user (for the web engine's sandbox) the build folder may
    // not be writable: the picture then goes to the temporary folder.
    for (const QString& folder : {QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"),
                                  QDir::tempPath() + QStringLiteral("/storefront-pictures")}) {
        QDir().mkpath(folder);
        if (widget->window()->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")))
            return;
    }
    std::printf("no picture of %s\n", qPrintable(name));
}

// The observer captures this object, hence its removal in the destructor: a later notice would
// otherwise write to a dead count.
DesignerNotices::DesignerNotices()
    : mToken(akNotificationCenter::defaultCenter().addObserver(QStringLiteral("refreshDesignerList"),
                                                              [this](const akNotification&) { ++count; }))
{
}

DesignerNotices::~DesignerNotices()
{
    akNotificationCenter::defaultCenter().removeObserver(mToken);
}

bool DesignerNotices::reach(int wanted) const
{
    return webtest::waitFor([&] { return count >= wanted; });
}

}  // namespace storefronttest
