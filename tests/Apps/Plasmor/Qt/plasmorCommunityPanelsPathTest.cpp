// The project card's panels through the real program's window, as a member
// walks them: another member's project liked, commented on and its author
// followed; an own project duplicated, exported to the downloads folder and
// mailed; the profile's lists.
#include "Apps/Plasmor/Qt/plasmorCommunityProgramFixture.h"
#include "Framework/Platform/Mail/akMailStandIn.h"

#include <QDir>

namespace {

using namespace programtest;

// The card's panel stands at the right of the picture; points of the window.
// The workspace's card.
const QPoint kGoToMyProjects(543, 325);
// A local project's card opened in the browser.
const QPoint kDuplicateRow(543, 421);
const QPoint kExportMeshRow(543, 613);
// The export panel.
const QPoint kExportNameField(543, 343);
const QPoint kEmailFileRow(543, 449);
const QPoint kSendToITunesRow(543, 513);
// A community card.
const QPoint kFollowButton(639, 328);
const QPoint kLikeRow(543, 538);
const QPoint kCommentsRow(543, 602);
// The comments panel.
const QPoint kCommentField(503, 704);
// "Post" while the field holds a comment, else "Done", which goes back.
const QPoint kCommentButton(658, 704);
// Below the card, where a tap sends it back.
const QPoint kBesideTheCard(384, 980);
// The browser's header once a member is signed in, and the profile's lists.
const QPoint kProfileButton(708, 147);
const QPoint kFollowersList(72, 578);
const QPoint kFollowingList(192, 578);
const QPoint kNotificationsList(74, 626);
// Below the profile's sheet, in the browser.
const QPoint kBesideTheSheet(384, 900);

class CommunityPanelsPathTest : public CommunityProgramTest {
protected:
    void keep(const QImage& picture, const char* stage) { programKeepPicture(picture, "community-path", stage); }
    /// Taps the point until the window changes from what it showed, and
    /// waits for the change to end: a tap while the window moves is lost.
    static bool tapUntilChanged(ProgramRun& run, const QPoint& point, double share = 0.02)
    {
        const QImage before = run.settledPicture();
        if (!run.tapUntil(point, [&](const QImage& shown) { return programChangedShare(shown, before) > share; }))
            return false;
        run.settledPicture();
        return true;
    }
    /// Opens the community card of the first cell of the browser.
    bool openFirstCard(ProgramRun& run, int64_t asset)
    {
        run.settledPicture();
        return tapUntilRequest(run, kFirstCell, "/API/v1/Asset/" + std::to_string(asset), {});
    }
    static bool zipIsSound(const QString& path)
    {
        return vxTest::runCommand("unzip -tq '" + path.toStdString() + "' >/dev/null").first == 0;
    }
};

TEST_F(CommunityPanelsPathTest, AMemberWalksTheCardsPanelsAndTheirProfile)
{
    // The mail program the program finds on its PATH records the message.
    const mailtest::MailStandIn mail;
    ProgramRun run;
    const std::optional<QImage> figure = newFigure(run);
    ASSERT_TRUE(figure) << "a new figure, the member's local project";
    ASSERT_TRUE(programWaitFor([] { return projects().size() == 1; }, 60000)) << "saved at once";
    QFile made(FileIO::getPathInDir(FileIO::FormFolder, projects().first()));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const int64_t newt = server.addAsset("bob", "Spotted Newt", true, made.readAll().toStdString());

    // My Projects: the local project's card, duplicated and exported.
    ASSERT_TRUE(run.tapUntil(kWorkspaceProjectButton, [&](const QImage& shown) {
        return programChangedShare(shown, *figure) > 0.2;
    })) << "the workspace's card";
    ASSERT_TRUE(tapUntilChanged(run, kGoToMyProjects, 0.2)) << "the browser";
    ASSERT_TRUE(tapUntilChanged(run, kFirstCell, 0.2)) << "the local project's card";
    keep(run.settledPicture(), "20-local-menu");
    run.clickAt(kDuplicateRow);
    ASSERT_TRUE(programWaitFor([] { return projects().size() == 2; }, 30000)) << "a second project file";
    keep(run.settledPicture(), "21-duplicated");
    ASSERT_TRUE(tapUntilChanged(run, kExportMeshRow)) << "the export panel";
    ASSERT_TRUE(run.clickAt(kExportNameField));
    ASSERT_EQ(vxTest::runCommand("xdotool key ctrl+a").first, 0);
    ASSERT_TRUE(run.type("pebble"));
    keep(run.settledPicture(), "22-export-panel");
    const QString archive = home.filePath(QStringLiteral("Plasmor/Downloads/pebble.zip"));
    run.clickAt(kSendToITunesRow);
    ASSERT_TRUE(programWaitFor([&] { return QFile::exists(archive); }, 60000)) << "the zip in the downloads folder";
    EXPECT_TRUE(zipIsSound(archive));
    keep(run.settledPicture(), "23-exported");
    run.clickAt(kEmailFileRow);
    ASSERT_TRUE(programWaitFor([&] { return !mail.calls().isEmpty(); }, 60000)) << "the mail program asked";
    const QStringList arguments = mail.calls().first();
    const qsizetype attach = arguments.indexOf(QStringLiteral("--attach"));
    ASSERT_GE(attach, 0) << arguments.join(' ').toStdString();
    ASSERT_LT(attach + 1, arguments.size());
    EXPECT_EQ(QFileInfo(arguments[attach + 1]).fileName(), QStringLiteral("pebble.zip"));
    EXPECT_TRUE(zipIsSound(arguments[attach + 1]));
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheCard, 0.2)) << "the card goes";

    // The community: signed in, another member's project liked, commented
    // on and its author followed.
    ASSERT_TRUE(tapUntilRequest(run, kExpandedCommunityButton, "/API/v1/Search", {})) << "the community";
    ASSERT_TRUE(tapUntilRequest(run, kRecentSegment, "/API/v1/Search", {{"sort_by", "date"}})) << "Recent";
    ASSERT_TRUE(openFirstCard(run, newt)) << "the project's card";
    keep(run.settledPicture(), "30-community-menu");

    // Liking needs a member: the sign-in page first.
    ASSERT_TRUE(tapUntilRequest(run, kLikeRow, "/TokenAPI/login.cfm", {})) << "the sign-in page opens";
    run.settledPicture();
    ASSERT_TRUE(run.clickAt(kSignInField));
    ASSERT_TRUE(run.type("alice", "Return"));
    ASSERT_TRUE(programWaitFor([&] { return server.asset(newt).favouredBy.count("alice") > 0; }, 30000))
        << "the service holds the like";
    keep(run.settledPicture(), "31-liked");

    ASSERT_TRUE(tapUntilChanged(run, kCommentsRow)) << "the comments panel";
    keep(run.settledPicture(), "32-comments");
    ASSERT_TRUE(run.clickAt(kCommentField));
    ASSERT_TRUE(run.type("What a fine newt"));
    run.clickAt(kCommentButton);
    ASSERT_TRUE(programWaitFor([&] {
        const auto comments = server.asset(newt).comments;
        return !comments.empty() && comments.back().body == "What a fine newt";
    }, 30000)) << "the service holds the comment";
    keep(run.settledPicture(), "33-comment-posted");
    ASSERT_TRUE(tapUntilChanged(run, kCommentButton)) << "back to the menu";

    // The follow button shows once the card knows whom the member follows:
    // the card again, now that the member is signed in.
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheCard, 0.2)) << "the card goes";
    size_t mark = requestCount();
    ASSERT_TRUE(openFirstCard(run, newt)) << "the project's card again";
    ASSERT_TRUE(waitForRequest(mark, "/API/v1/Member/Following")) << "the card asks whom the member follows";
    keep(run.settledPicture(), "34-community-menu-signed-in");
    run.clickAt(kFollowButton);
    ASSERT_TRUE(programWaitFor([&] { return server.follows("alice", "bob"); }, 30000)) << "the service holds the follow";
    keep(run.settledPicture(), "35-followed");
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheCard, 0.2)) << "the card goes";

    // The profile, with its three lists as the service holds them.
    mark = requestCount();
    run.clickAt(kProfileButton);
    for (const char* list :
         {"/API/v1/Member/Following", "/API/v1/Member/Followers", "/API/v1/Member/UserActivityStreamByType"})
        ASSERT_TRUE(waitForRequest(mark, list)) << "the profile reads " << list;
    keep(run.settledPicture(), "40-profile");
    const std::pair<QPoint, const char*> lists[] = {
        {kFollowingList, "41-following"}, {kFollowersList, "42-followers"}, {kNotificationsList, "43-notifications"}};
    for (const auto& [list, stage] : lists) {
        ASSERT_TRUE(tapUntilChanged(run, list, 0.002)) << stage << ": the list is chosen";
        keep(run.settledPicture(), stage);
    }
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheSheet, 0.05)) << "a tap beside the profile closes it";
    keep(run.settledPicture(), "44-profile-closed");
    EXPECT_EQ(run.quit(), 0);
}

}  // namespace
