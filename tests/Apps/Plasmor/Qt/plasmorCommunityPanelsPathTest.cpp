// The project card's panels through the real program's window, as a member
// walks them: another member's project liked, commented on and its author
// followed; an own project duplicated, exported to the downloads folder and
// mailed; the profile's lists; and an own project ordered as a print.
#include "Apps/Plasmor/Qt/plasmorCommunityProgramFixture.h"
#include "Framework/Platform/Mail/akMailStandIn.h"

#include <QDir>
#include <QStandardPaths>

namespace {

using namespace programtest;

// A local project's card opened in the browser.
const QPoint kDuplicateRow(543, 421);
const QPoint kExportMeshRow(543, 613);
// The export panel.
const QPoint kExportNameField(543, 343);
const QPoint kEmailFileRow(543, 449);
const QPoint kSendToITunesRow(543, 513);
// A community card's follow button.
const QPoint kFollowButton(639, 328);
// The browser's header once a member is signed in, and the profile's lists.
const QPoint kProfileButton(708, 147);
const QPoint kFollowersList(72, 578);
const QPoint kFollowingList(192, 578);
const QPoint kNotificationsList(74, 626);

class CommunityPanelsPathTest : public CommunityProgramTest {
protected:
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
    QImage figure;
    std::string projectBytes;
    ASSERT_NO_FATAL_FAILURE(newProject(run, figure, projectBytes));
    const int64_t newt = server.addAsset("bob", "Spotted Newt", true, projectBytes);

    // My Projects: the local project's card, duplicated and exported.
    ASSERT_TRUE(browserFromWorkspace(run, figure)) << "the browser";
    ASSERT_TRUE(tapUntilChanged(run, kFirstCell, 0.2)) << "the local project's card";
    nextStage = 20;
    keep(run.settledPicture(), "local-menu");
    run.clickAt(kDuplicateRow);
    ASSERT_TRUE(programWaitFor([] { return projects().size() == 2; }, 30000)) << "a second project file";
    keep(run.settledPicture(), "duplicated");
    ASSERT_TRUE(tapUntilChanged(run, kExportMeshRow)) << "the export panel";
    ASSERT_TRUE(run.clickAt(kExportNameField));
    ASSERT_EQ(vxTest::runCommand("xdotool key ctrl+a").first, 0);
    ASSERT_TRUE(run.type("pebble"));
    keep(run.settledPicture(), "export-panel");
    const QString archive = QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                                .filePath(QStringLiteral("pebble.zip"));
    ASSERT_TRUE(archive.startsWith(home.path() + '/')) << "the test's own: " << archive.toStdString();
    run.clickAt(kSendToITunesRow);
    ASSERT_TRUE(programWaitFor([&] { return QFile::exists(archive); }, 60000)) << "the zip in the downloads folder";
    EXPECT_TRUE(zipIsSound(archive));
    keep(run.settledPicture(), "exported");
    // The export says where the archive went, in a message of its own
    // that Return takes away.
    const auto saidWhere = [] {
        return vxTest::runCommand("xdotool search --onlyvisible --name '^Save to Downloads$' >/dev/null").first == 0;
    };
    ASSERT_TRUE(programWaitFor(saidWhere, 60000)) << "the export says where the archive went";
    ASSERT_EQ(vxTest::runCommand("xdotool key Return").first, 0);
    ASSERT_TRUE(programWaitFor([&] { return !saidWhere(); }, 30000)) << "the message goes";
    // On a loaded machine the export's message stood still over the panel
    // for over a second after the archive was written, and took the tap.
    ASSERT_TRUE(run.tapUntil(kEmailFileRow, [&](const QImage&) { return !mail.calls().isEmpty(); }))
        << "the mail program asked";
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
    nextStage = 30;
    keep(run.settledPicture(), "community-menu");

    // Liking needs a member: the sign-in page first.
    ASSERT_TRUE(tapUntilRequest(run, kLikeRow, "/TokenAPI/login.cfm", {})) << "the sign-in page opens";
    ASSERT_NO_FATAL_FAILURE(signInOnPage(run));
    ASSERT_TRUE(programWaitFor([&] { return server.asset(newt).favouredBy.count("alice") > 0; }, 30000))
        << "the service holds the like";
    keep(run.settledPicture(), "liked");

    ASSERT_NO_FATAL_FAILURE(commentOn(run, newt, "What a fine newt"));

    // The follow button shows once the card knows whom the member follows:
    // the card again, now that the member is signed in.
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheCard, 0.2)) << "the card goes";
    size_t mark = requestCount();
    ASSERT_TRUE(openFirstCard(run, newt)) << "the project's card again";
    ASSERT_TRUE(waitForRequest(mark, "/API/v1/Member/Following")) << "the card asks whom the member follows";
    keep(run.settledPicture(), "community-menu-signed-in");
    run.clickAt(kFollowButton);
    ASSERT_TRUE(programWaitFor([&] { return server.follows("alice", "bob"); }, 30000)) << "the service holds the follow";
    keep(run.settledPicture(), "followed");
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheCard, 0.2)) << "the card goes";

    // The profile, with its three lists as the service holds them.
    mark = requestCount();
    run.clickAt(kProfileButton);
    nextStage = 40;
    for (const char* list :
         {"/API/v1/Member/Following", "/API/v1/Member/Followers", "/API/v1/Member/UserActivityStreamByType"})
        ASSERT_TRUE(waitForRequest(mark, list)) << "the profile reads " << list;
    keep(run.settledPicture(), "profile");
    const std::pair<QPoint, const char*> lists[] = {
        {kFollowingList, "following"}, {kFollowersList, "followers"}, {kNotificationsList, "notifications"}};
    for (const auto& [list, stage] : lists) {
        ASSERT_TRUE(tapUntilChanged(run, list, 0.002)) << stage << ": the list is chosen";
        keep(run.settledPicture(), stage);
    }
    ASSERT_TRUE(closeProfile(run)) << "a tap beside the profile closes it";
    keep(run.settledPicture(), "profile-closed");
    EXPECT_EQ(run.quit(), 0);
}

// A case of its own, so that its bake runs beside the path above.
TEST_F(CommunityPanelsPathTest, AMemberOrdersAPrintOfTheirProject)
{
    ProgramRun run;
    QImage figure;
    std::string projectBytes;
    ASSERT_NO_FATAL_FAILURE(newProject(run, figure, projectBytes));
    ASSERT_TRUE(browserFromWorkspace(run, figure)) << "the browser";
    ASSERT_NO_FATAL_FAILURE(bakeFirstProject(run));
    nextStage = 50;
    std::string uuid;
    ASSERT_NO_FATAL_FAILURE(orderAPrint(run, uuid));
    ASSERT_NO_FATAL_FAILURE(viewIn3D(run, uuid));
    const QImage sized = run.settledPicture();

    // The storefront's "Home" leads back.
    ASSERT_NO_FATAL_FAILURE(openStorefront(run));
    keep(run.settledPicture(), "storefront");
    ASSERT_TRUE(run.tapUntil(kNavigationBack, [&](const QImage& picture) {
        return programChangedShare(picture, sized) < 0.01;
    })) << "Home: back to the summary";

    // The cart, as the service's page, in the client's session, to which the
    // uploaded design is private: the design's order page at the Medium
    // size, added to the cart, the cart, then its checkout.
    const QImage summary = run.settledPicture();
    markPrintRequests();
    run.clickAt(kPanelNextButton);
    ASSERT_TRUE(printServiceAsked("/en/shop/order/" + uuid + "/", atScale(4))) << "the order page of the Medium size";
    nextStage = 60;
    keep(run.settledPage(), "cart-order-page");
    ASSERT_NO_FATAL_FAILURE(checkOut(run, uuid));
    ASSERT_TRUE(run.tapUntil(kNavigationBack, [&](const QImage& shown) {
        return programChangedShare(shown, summary) < 0.01;
    })) << "back to the summary";
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheCard, 0.2)) << "the card goes";
    EXPECT_EQ(run.quit(), 0);
}

}  // namespace
