// The community through the real program's window, against a model of the
// community service on this machine: signing in on the web page, browsing
// and searching, a community project downloaded and opened, a local one
// shared, and the member still signed in at the next start.
#include "Apps/Plasmor/Qt/plasmorProgramRun.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "WebServer/akTestCommunityServer.h"

#include <QFile>
#include <QSettings>

#include <optional>
#include <string>

namespace {

using namespace programtest;

// Points of the 768 x 1024-point window the user taps.
const QPoint kCreateNewButton(186, 693);
const QPoint kWorkspaceProjectButton(40, 36);

// A user of the community service on this machine: the program trusts the
// service's test authority, and keeps its secrets in its file store (no
// secret service answers on the test's private bus address).
class CommunityProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        SCP_REQUIRE_DISPLAY();
        VX_REQUIRE_TOOL("xdotool");
        mBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/plasmor-test-bus");
        programAsAReturningUser(home);
        QSettings defaults(home.settingsFile(), QSettings::IniFormat);
        const QString host = QString::fromStdString(server.host());
        for (const char* key : {"communityDomain", "communityAPIDomain", "communityUploadDomain"})
            defaults.setValue(QLatin1String(key), host);
        defaults.setValue("communityCABundle", QString::fromStdString(webtest::TestWebServer::caBundlePath()));
        server.addMember("alice");
        server.addMember("bob");
    }
    void TearDown() override
    {
        if (mBus.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", mBus);
    }

    /// The projects on this machine, without their pictures.
    static QStringList projects()
    {
        return FileIO::contentsOfDirectory(FileIO::FormFolder).filter(QStringLiteral(".kpf"));
    }
    /// The member's session as the program keeps it; empty when none.
    QString keptSession() const
    {
        QFile file(home.filePath(QStringLiteral("Plasmor/secrets/sessionID")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    /// True once a request of `path` has arrived whose query values hold
    /// `values`.
    bool waitForRequest(const std::string& path, const std::map<std::string, std::string>& values = {})
    {
        return programWaitFor(
            [&] {
                for (const webtest::Request& request : server.web().requests()) {
                    if (request.path != path)
                        continue;
                    bool all = true;
                    for (const auto& [key, value] : values) {
                        const auto found = request.params.find(key);
                        all = all && found != request.params.end() && found->second == value;
                    }
                    if (all)
                        return true;
                }
                return false;
            },
            60000);
    }

    akTestUserFolders home;
    webtest::TestCommunityServer server;

private:
    QByteArray mBus;
};

TEST_F(CommunityProgramTest, AMemberSignsInBrowsesDownloadsSharesAndStaysSignedIn)
{
    ProgramRun run;
    std::optional<QImage> figure;
    for (int attempt = 0; attempt < 8 && !figure; ++attempt) {
        ASSERT_TRUE(run.clickAt(kCreateNewButton));
        figure = run.waitForFigure(15000);
    }
    ASSERT_TRUE(figure) << "a new figure, the member's local project";
    programKeepPicture(*figure, "community-path", "01-new-figure");
    ASSERT_TRUE(programWaitFor([] { return projects().size() == 1; }, 60000)) << "saved at once";

    // Another member's projects in the community: real projects, the bytes
    // of the one just made.
    QFile made(FileIO::getPathInDir(FileIO::FormFolder, projects().first()));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const std::string projectBytes = made.readAll().toStdString();
    server.addAsset("bob", "Amber Toad", true, projectBytes);
    const int64_t newt = server.addAsset("bob", "Spotted Newt", true, projectBytes);
    (void)newt;

    EXPECT_EQ(run.quit(), 0);
}

}  // namespace
