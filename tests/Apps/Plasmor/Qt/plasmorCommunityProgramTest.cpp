// The community through the real program's window, against a model of the
// community service on this machine: signing in on the web page, browsing
// and searching, a community project downloaded and opened, a local one
// shared, and the member still signed in at the next start.
#include "Apps/Plasmor/Qt/plasmorCommunityProgramFixture.h"

#include <optional>

namespace {

using namespace programtest;

TEST_F(CommunityProgramTest, AMemberSignsInBrowsesDownloadsSharesAndStaysSignedIn)
{
    ProgramRun run;
    QImage figure;
    std::string projectBytes;
    ASSERT_NO_FATAL_FAILURE(newProject(run, figure, projectBytes));
    keep(figure, "new-figure");

    // Another member's projects in the community: real projects, the bytes
    // of the one just made.
    server.addAsset("bob", "Amber Toad", true, projectBytes);
    const int64_t newt = server.addAsset("bob", "Spotted Newt", true, projectBytes);

    // Sharing the open project: its card, the form, and the sign-in page
    // before the upload.
    ASSERT_NO_FATAL_FAILURE(fillUploadForm(run, figure, "Pebble Friend", "A small one", "pebble"));
    size_t mark = requestCount();
    ASSERT_TRUE(run.clickAt(kUploadButton));
    ASSERT_TRUE(waitForRequest(mark, "/TokenAPI/login.cfm")) << "the sign-in page opens";
    keep(run.settledPage(), "sign-in-page");
    ASSERT_NO_FATAL_FAILURE(signInOnPage(run));
    const QString session = keptSession();
    for (const char* noise : {"qt.webenginecontext", "Fontconfig error"})
        EXPECT_FALSE(run.messages().contains(noise)) << "a page shown, and the program says nothing of it: " << noise;
    ASSERT_TRUE(programWaitFor([&] { return publishedAsset() != 0; }, 120000)) << "the project is published";
    const int64_t shared = publishedAsset();
    EXPECT_NE(server.asset(shared).metadata.find("Pebble Friend"), std::string::npos) << "under the typed name";
    EXPECT_EQ(server.asset(shared).files.size(), 1u) << "the project";
    EXPECT_EQ(server.asset(shared).thumbnails.size(), 2u) << "its pictures";
    ASSERT_TRUE(programWaitFor([&] { return programOffersBake(run.picture()); }, 30000))
        << "the message and the card go";
    keep(run.settledPicture(), "shared");

    // To the browser through the card.
    ASSERT_TRUE(run.tapUntil(kWorkspaceProjectButton, [](const QImage& shown) { return !programOffersBake(shown); }))
        << "the card again";
    const QImage cardAgain = run.settledPicture();
    ASSERT_TRUE(run.tapUntil(kGoToMyProjects, [&](const QImage& shown) {
        return !programOffersBake(shown) && programChangedShare(shown, cardAgain) > 0.2;
    })) << "back to the browser";
    keep(run.settledPicture(), "browser");
    ASSERT_TRUE(tapUntilRequest(run, kExpandedCommunityButton, "/API/v1/Search", {{"sort_by", "favorite_count"}}))
        << "Popular";
    keep(run.settledPicture(), "popular");

    // The shared project comes first in Recent; its cell opens its card.
    ASSERT_TRUE(tapUntilRequest(run, kRecentSegment, "/API/v1/Search", {{"sort_by", "date"}})) << "Recent";
    const QImage recent = run.settledPicture();
    keep(recent, "recent");
    mark = requestCount();
    ASSERT_TRUE(run.clickAt(kFirstCell));
    ASSERT_TRUE(waitForRequest(mark, "/API/v1/Asset/" + std::to_string(shared))) << "the shared project's card";
    keep(run.settledPicture(), "shared-card");
    ASSERT_TRUE(run.tapUntil(kBesideTheCard, [&](const QImage& shown) {
        return programChangedShare(shown, recent) < 0.01;
    })) << "a tap beside the card sends it back";

    // Searching, and another member's project downloaded and opened.
    ASSERT_TRUE(searchFor(run, "Newt")) << "the search";
    keep(run.settledPicture(), "search");
    mark = requestCount();
    ASSERT_TRUE(run.clickAt(kFirstCell));
    ASSERT_TRUE(waitForRequest(mark, "/API/v1/Asset/" + std::to_string(newt))) << "the found project's card";
    const QImage newtCard = run.settledPicture();
    keep(newtCard, "community-card");
    ASSERT_NO_FATAL_FAILURE(downloadAndOpen(run));
    const QImage openedPicture = run.settledPicture(programOffersBake);
    EXPECT_EQ(run.quit(), 0);

    // The next start: the member is still signed in, the session from the
    // keyring alone.
    QSettings defaults(home.settingsFile(), QSettings::IniFormat);
    for (const QString& key : defaults.allKeys())
        EXPECT_NE(defaults.value(key).toString(), session) << key.toStdString();
    mark = requestCount();
    ProgramRun again;
    ASSERT_TRUE(again.waitForFigure()) << "the downloaded project again";
    EXPECT_TRUE(programWaitFor([&] {
        const std::vector<webtest::Request> requests = server.web().requests();
        for (size_t i = mark; i < requests.size(); ++i) {
            const auto sent = requests[i].headers.find("X-Session");
            if (requests[i].path == "/API/v1/Member" && sent != requests[i].headers.end() &&
                sent->second == session.toStdString())
                return true;
        }
        return false;
    }, 60000)) << "the kept member is read at the start";
    const QImage againPicture = again.settledPicture(programOffersBake);
    keep(againPicture, "again");
    EXPECT_LT(programChangedShare(openedPicture, againPicture), 0.02)
        << "the opened project's workspace, 14-opened, shows as the next start's, 15-again: nothing left over it";
    EXPECT_EQ(again.quit(), 0);
}

}  // namespace
