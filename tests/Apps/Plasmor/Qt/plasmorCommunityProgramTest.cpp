// The community through the real program's window, against a model of the
// community service on this machine: signing in on the web page, browsing
// and searching, a community project downloaded and opened, a local one
// shared, and the member still signed in at the next start.
#include "Apps/Plasmor/Qt/plasmorCommunityProgramFixture.h"

#include <optional>

namespace {

using namespace programtest;

// The workspace's card.
const QPoint kShareEntry(543, 486);
const QPoint kMyProjectsEntry(543, 326);
// The upload form's fields and button.
const QPoint kNameField(543, 349);
const QPoint kDescriptionField(543, 474);
const QPoint kTagsField(543, 616);
const QPoint kUploadButton(626, 707);
// The expanded browser's header and filter bar.
const QPoint kPopularSegment(303, 258);
const QPoint kSearchField(657, 258);
// A community card's Download row.
const QPoint kDownloadAndOpen(544, 730);

TEST_F(CommunityProgramTest, AMemberSignsInBrowsesDownloadsSharesAndStaysSignedIn)
{
    const auto keep = [](const QImage& picture, const char* stage) {
        programKeepPicture(picture, "community-path", stage);
    };
    ProgramRun run;
    const std::optional<QImage> figure = newFigure(run);
    ASSERT_TRUE(figure) << "a new figure, the member's local project";
    keep(*figure, "01-new-figure");
    ASSERT_TRUE(programWaitFor([] { return projects().size() == 1; }, 60000)) << "saved at once";

    // Another member's projects in the community: real projects, the bytes
    // of the one just made.
    QFile made(FileIO::getPathInDir(FileIO::FormFolder, projects().first()));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const std::string projectBytes = made.readAll().toStdString();
    server.addAsset("bob", "Amber Toad", true, projectBytes);
    const int64_t newt = server.addAsset("bob", "Spotted Newt", true, projectBytes);

    // Sharing the open project: its card, the form, and the sign-in page
    // before the upload.
    ASSERT_TRUE(run.tapUntil(kWorkspaceProjectButton, [&](const QImage& shown) {
        return programChangedShare(shown, *figure) > 0.2;
    })) << "the card flies out";
    const QImage card = run.settledPicture();
    keep(card, "02-workspace-card");
    ASSERT_TRUE(run.tapUntil(kShareEntry, [&](const QImage& shown) { return programChangedShare(shown, card) > 0.02; }))
        << "the upload form takes the menu's place";
    const QImage form = run.settledPicture();
    keep(form, "03-upload-form");
    for (const auto& [field, text] : {std::pair{kNameField, "Pebble Friend"}, std::pair{kDescriptionField, "A small one"},
                                      std::pair{kTagsField, "pebble"}}) {
        ASSERT_TRUE(run.clickAt(field));
        ASSERT_TRUE(run.type(text));
    }
    keep(run.settledPicture(), "04-upload-form-filled");
    size_t mark = requestCount();
    ASSERT_TRUE(run.clickAt(kUploadButton));
    ASSERT_TRUE(waitForRequest(mark, "/TokenAPI/login.cfm")) << "the sign-in page opens";
    const QImage page = run.settledPicture();
    keep(page, "05-sign-in-page");
    ASSERT_TRUE(run.clickAt(kSignInField));
    ASSERT_TRUE(run.type("alice", "Return"));
    ASSERT_TRUE(programWaitFor([&] { return !keptSession().isEmpty(); }, 60000)) << "signed in, the session kept";
    const QString session = keptSession();
    EXPECT_TRUE(server.hasSession(session.toStdString()));
    ASSERT_TRUE(programWaitFor([&] { return publishedAsset() != 0; }, 120000)) << "the project is published";
    const int64_t shared = publishedAsset();
    EXPECT_NE(server.asset(shared).metadata.find("Pebble Friend"), std::string::npos) << "under the typed name";
    EXPECT_EQ(server.asset(shared).files.size(), 1u) << "the project";
    EXPECT_EQ(server.asset(shared).thumbnails.size(), 2u) << "its pictures";
    ASSERT_TRUE(programWaitFor([&] { return programOffersBake(run.picture()); }, 30000))
        << "the message and the card go";
    keep(run.settledPicture(), "06-shared");

    // To the browser through the card.
    ASSERT_TRUE(run.tapUntil(kWorkspaceProjectButton, [](const QImage& shown) { return !programOffersBake(shown); }))
        << "the card again";
    const QImage cardAgain = run.settledPicture();
    ASSERT_TRUE(run.tapUntil(kMyProjectsEntry, [&](const QImage& shown) {
        return !programOffersBake(shown) && programChangedShare(shown, cardAgain) > 0.2;
    })) << "back to the browser";
    keep(run.settledPicture(), "07-browser");
    ASSERT_TRUE(tapUntilRequest(run, kExpandedCommunityButton, "/API/v1/Search", {{"sort_by", "favorite_count"}}))
        << "Popular";
    keep(run.settledPicture(), "08-popular");

    // The shared project comes first in Recent; its cell opens its card.
    ASSERT_TRUE(tapUntilRequest(run, kRecentSegment, "/API/v1/Search", {{"sort_by", "date"}})) << "Recent";
    const QImage recent = run.settledPicture();
    keep(recent, "09-recent");
    mark = requestCount();
    ASSERT_TRUE(run.clickAt(kFirstCell));
    ASSERT_TRUE(waitForRequest(mark, "/API/v1/Asset/" + std::to_string(shared))) << "the shared project's card";
    keep(run.settledPicture(), "10-shared-card");
    ASSERT_TRUE(run.tapUntil(QPoint(384, 980), [&](const QImage& shown) {
        return programChangedShare(shown, recent) < 0.01;
    })) << "a tap beside the card sends it back";

    // Searching, and another member's project downloaded and opened.
    mark = requestCount();
    ASSERT_TRUE(run.clickAt(kSearchField));
    ASSERT_TRUE(run.type("Newt", "Return"));
    ASSERT_TRUE(waitForRequest(mark, "/API/v1/Search", {{"keyword", "Newt"}})) << "the search";
    keep(run.settledPicture(), "11-search");
    mark = requestCount();
    ASSERT_TRUE(run.clickAt(kFirstCell));
    ASSERT_TRUE(waitForRequest(mark, "/API/v1/Asset/" + std::to_string(newt))) << "the found project's card";
    const QImage newtCard = run.settledPicture();
    keep(newtCard, "12-community-card");
    mark = requestCount();
    ASSERT_TRUE(run.clickAt(kDownloadAndOpen));
    const bool downloaded = programWaitFor([] { return projects().size() == 2; }, 60000);
    keep(run.picture(), "13-download");
    ASSERT_TRUE(downloaded) << "one more project";
    const bool opened = programWaitFor([&] { return programOffersBake(run.picture()); }, 60000);
    const QImage openedPicture = run.settledPicture();
    keep(openedPicture, "14-opened");
    ASSERT_TRUE(opened) << "the workspace shows the downloaded project";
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
    const QImage againPicture = again.settledPicture();
    keep(againPicture, "15-again");
    EXPECT_LT(programChangedShare(openedPicture, againPicture), 0.02)
        << "the opened project's workspace, 14-opened, shows as the next start's, 15-again: nothing left over it";
    EXPECT_EQ(again.quit(), 0);
}

}  // namespace
