// A user of the real program with the community service's model on this
// machine, and the waits on what the service has been asked.
#pragma once

#include "Apps/Plasmor/Qt/plasmorProgramRun.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "WebServer/akTestCommunityServer.h"
#include "WebServer/akTestZuvorodaServer.h"

#include <QFile>
#include <QSettings>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace programtest {

// Points of the 768 x 1024-point window the user taps.
const QPoint kCreateNewButton(186, 693);
const QPoint kWorkspaceProjectButton(40, 36);
// The sign-in page's member field, in its sheet over the window.
const QPoint kSignInField(210, 254);
// The expanded browser's header and filter bar.
const QPoint kExpandedCommunityButton(623, 99);
const QPoint kSignInButton(708, 147);
const QPoint kRecentSegment(463, 258);
const QPoint kFirstCell(99, 393);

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
        // The print service too.
        defaults.setValue("SERVER", QString::fromStdString(printService.host()));
        defaults.setValue("zuvorodaCABundle", QString::fromStdString(webtest::TestWebServer::caBundlePath()));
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

    /// The window's picture once a new figure, the member's local project,
    /// shows in it.
    static std::optional<QImage> newFigure(ProgramRun& run)
    {
        std::optional<QImage> figure;
        for (int attempt = 0; attempt < 8 && !figure; ++attempt) {
            if (!run.clickAt(kCreateNewButton))
                break;
            figure = run.waitForFigure(15000);
        }
        return figure;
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
    /// True once a request of `path` has arrived, after the first `since`
    /// requests, whose query values hold `values`.
    bool waitForRequest(size_t since, const std::string& path, const std::map<std::string, std::string>& values = {},
                        int milliseconds = 60000)
    {
        return programWaitFor(
            [&] {
                const std::vector<webtest::Request> requests = server.web().requests();
                for (size_t i = since; i < requests.size(); ++i) {
                    const webtest::Request& request = requests[i];
                    bool all = request.path == path;
                    for (const auto& [key, value] : values) {
                        const auto found = request.params.find(key);
                        all = all && found != request.params.end() && found->second == value;
                    }
                    if (all)
                        return true;
                }
                return false;
            },
            milliseconds);
    }
    /// Taps the point until the program sends the request: a loaded
    /// machine takes a tap late. Only for taps that may come twice.
    bool tapUntilRequest(ProgramRun& run, const QPoint& point, const std::string& path,
                         const std::map<std::string, std::string>& values)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const size_t since = requestCount();
            if (!run.clickAt(point))
                return false;
            if (waitForRequest(since, path, values, 20000))
                return true;
        }
        return false;
    }
    size_t requestCount() { return server.web().requests().size(); }
    /// The asset the member published last; 0 when none.
    int64_t publishedAsset()
    {
        int64_t id = 0;
        for (const webtest::Request& request : server.web().requests()) {
            const auto asset = request.params.find("assetId");
            if (request.path == "/Vorn/v1/PublishAsset" && asset != request.params.end())
                id = std::stoll(asset->second);
        }
        return id && server.asset(id).published ? id : 0;
    }

    akTestUserFolders home;
    webtest::TestCommunityServer server;
    webtest::TestZuvorodaServer printService;

private:
    QByteArray mBus;
};

}  // namespace programtest
