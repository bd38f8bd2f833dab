/*
 * Gives the client's tests a clean, repeatable start. A global environment supplies the run's user
 * folders, then each test clears the settings and the stored password and points the shared client
 * at its own server. The guards change something outside the test, the desktop's URL handlers or
 * the script runner's file name, and undo it when destroyed, so they must outlive the calls they
 * cover.
 */
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include "Framework/Platform/Keyring/akKeyring.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"
#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QSettings>

#include <memory>

namespace {

// One user for the whole run: the settings file is chosen on first use.
class UserFolders : public testing::Environment {
public:
    void SetUp() override
    {
        mFolders = std::make_unique<akTestUserFolders>();
        akKeyring::setSecretServiceEnabled(false);
    }
    void TearDown() override { mFolders.reset(); }

private:
    std::unique_ptr<akTestUserFolders> mFolders;
};

// Google Test takes ownership of the environment, so nothing here deletes it. The variable exists
// so that registration happens during static initialisation, before the tests run.
[[maybe_unused]] testing::Environment* const userFolders = testing::AddGlobalTestEnvironment(new UserFolders);

}  // namespace

namespace zuvorodatest {

// No slash is put between host and path, so `path` must begin with one.
QString address(const webtest::TestWebServer& server, const char* path, bool tls)
{
    return QStringLiteral("%1://%2%3")
        .arg(tls ? QStringLiteral("https") : QStringLiteral("http"), QString::fromStdString(server.host()),
             QLatin1String(path));
}

void ClientTest::SetUp()
{
    QSettings& defaults = Constants::userDefaults();
    defaults.clear();
    // Must follow clear(), which would wipe the bundle path and with it the trust in the test
    // server's certificate.
    defaults.setValue(QLatin1String(ZuvorodaRequestConventions::caBundleKey),
                      QString::fromStdString(webtest::TestWebServer::caBundlePath()));
    defaults.sync();
    akKeyring::remove(QStringLiteral("zuvorodaPassword"));
    Zuvoroda::singleton().setServer(QString::fromStdString(server.host()));
    Zuvoroda::singleton().setUser_id(0);
}

void ClientTest::TearDown()
{
    takeAlerts();
}

std::vector<Alert> ClientTest::takeAlerts()
{
    std::vector<Alert> alerts;
    // Hidden boxes are skipped, so one that was closed but not yet deleted is not reported again.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            alerts.push_back({box->windowTitle(), box->text()});
            box->close();
        }
    // Deferred deletions normally wait for the event loop, which may not run during a test, so
    // they are delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alerts;
}

OpenedUrls::OpenedUrls(const QStringList& schemes) : mSchemes(schemes)
{
    for (const auto& scheme : mSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

OpenedUrls::~OpenedUrls()
{
    for (const auto& scheme : mSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

ScriptRunnerAway::ScriptRunnerAway()
{
    const QString beside = ZuvorodaScriptProcess::runnerPath();
    // ASSERT_TRUE cannot be used in a constructor, as it returns from the function. A failed
    // rename is therefore recorded and the test goes on.
    EXPECT_TRUE(QFile::rename(beside, beside + ".away"));
}

ScriptRunnerAway::~ScriptRunnerAway()
{
    const QString beside = ZuvorodaScriptProcess::runnerPath();
    QFile::rename(beside + ".away", beside);
}

}  // namespace zuvorodatest
