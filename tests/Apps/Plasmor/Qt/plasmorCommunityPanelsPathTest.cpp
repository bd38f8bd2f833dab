// The project card's panels through the real program's window, as a member
// walks them: another member's project liked, commented on and its author
// followed; an own project duplicated, exported to the downloads folder and
// mailed; the profile's lists; and an own project ordered as a print.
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
// The first row of the local menu: Open, in the browser; Save, in the
// workspace once the figure changed; then Go to My Projects.
const QPoint kFirstRow(543, 326);
// The print order's panel: the browser's local menu's last row, for a
// baked figure, the buttons at the panel's foot, its name field, size tabs
// and 3D button.
const QPoint kPrintRow(543, 735);
const QPoint kPanelNextButton(621, 708);
const QPoint kModelNameField(544, 426);
const QPoint kMediumSize(544, 348);
const QPoint kView3DButton(544, 584);
// Across the model on the 3D screen.
const QPoint kTurnFrom(250, 560);
const QPoint kTurnTo(520, 600);
const QPoint kStorefrontButton(544, 640);
// Over the print screens: the navigation bar's left button.
const QPoint kNavigationBack(30, 14);
// The service's pages in the cart: the order page's button, the link to the
// cart once the design is added, the cart's checkout link.
const QPoint kAddToCartButton(48, 155);
const QPoint kCartLink(20, 86);
const QPoint kCheckoutLink(50, 160);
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
    /// The local project opened, baked and saved, then from its card: the
    /// introduction, the name, the export and upload, the sizes, the 3D
    /// view and the cart.
    void orderAPrint(ProgramRun& run);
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

// A case of its own, so that its bake runs beside the path above.
TEST_F(CommunityPanelsPathTest, AMemberOrdersAPrintOfTheirProject)
{
    ProgramRun run;
    const std::optional<QImage> figure = newFigure(run);
    ASSERT_TRUE(figure) << "a new figure, the member's local project";
    ASSERT_TRUE(programWaitFor([] { return projects().size() == 1; }, 60000)) << "saved at once";
    ASSERT_TRUE(run.tapUntil(kWorkspaceProjectButton, [&](const QImage& shown) {
        return programChangedShare(shown, *figure) > 0.2;
    })) << "the workspace's card";
    ASSERT_TRUE(tapUntilChanged(run, kGoToMyProjects, 0.2)) << "the browser";
    ASSERT_NO_FATAL_FAILURE(orderAPrint(run));
    EXPECT_EQ(run.quit(), 0);
}

void CommunityPanelsPathTest::orderAPrint(ProgramRun& run)
{
    // Only a baked figure can be printed.
    ASSERT_TRUE(tapUntilChanged(run, kFirstCell, 0.2)) << "the local project's card";
    ASSERT_TRUE(run.tapUntil(kFirstRow, [](const QImage& shown) { return programOffersBake(shown); }, 4, 60000))
        << "the project opens in the workspace";
    ASSERT_TRUE(run.tapUntil(kBakeButton, programShowsRoomOverlay, 1, 240000)) << "the bake ends in the mesh rooms";
    const QImage baked = run.settledPicture();
    ASSERT_TRUE(run.tapUntil(kWorkspaceProjectButton, [&](const QImage& shown) {
        return programChangedShare(shown, baked) > 0.2;
    })) << "the workspace's card";
    ASSERT_TRUE(tapUntilChanged(run, kFirstRow)) << "saved";
    ASSERT_TRUE(tapUntilChanged(run, kFirstRow, 0.2)) << "the browser";
    ASSERT_TRUE(tapUntilChanged(run, kFirstCell, 0.2)) << "the baked project's card";
    keep(run.settledPicture(), "50-baked-local-menu");
    ASSERT_TRUE(tapUntilChanged(run, kPrintRow)) << "the print order's first intro page";
    keep(run.settledPicture(), "51-print-intro");
    for (int page = 2; page <= 5; ++page)
        ASSERT_TRUE(tapUntilChanged(run, kPanelNextButton, 0.002)) << "intro page " << page;
    keep(run.settledPicture(), "52-print-name");
    ASSERT_TRUE(run.clickAt(kModelNameField));
    ASSERT_TRUE(run.type("Newt print"));
    const QString shared = QDir::temp().filePath(QStringLiteral("ZuvorodaExport.zip"));
    QFile::remove(shared);
    // What the service makes of the archive: a small model in a box of
    // 4 x 3 x 2.
    QFile model(QStringLiteral(PLASMOR_TEST_DATA "/ZuvorodaSVM/corpus/tetrahedron-v1-materials.svm"));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    webtest::TestZuvorodaServer::Design prototype;
    prototype.box[0] = 4;
    prototype.box[1] = 3;
    prototype.box[2] = 2;
    prototype.mesh = model.readAll().toStdString();
    printService.setUploadPrototype(prototype);
    size_t mark = printService.web().requests().size();
    // The print service was asked for `path`, after the first `mark`
    // requests, by a request that `matches`.
    const auto asked = [&](const std::string& path, const std::function<bool(const webtest::Request&)>& matches) {
        return programWaitFor(
            [&] {
                const auto requests = printService.web().requests();
                return std::any_of(requests.begin() + mark, requests.end(), [&](const webtest::Request& r) {
                    return r.path == path && (!matches || matches(r));
                });
            },
            120000);
    };
    const auto atScale = [](double scale) {
        return [scale](const webtest::Request& r) {
            const auto found = r.params.find("scale");
            return found != r.params.end() && std::stod(found->second) == scale;
        };
    };
    // The upload's answer waits, so that its progress shows.
    printService.delayNext("POST", "/en/upload_design/a/3D/", 3000);
    run.clickAt(kPanelNextButton);
    ASSERT_TRUE(asked("/en/upload_design/a/3D/", {})) << "exported, then uploaded";
    keep(run.picture(), "53-print-uploading");
    const std::vector<std::string> designs = printService.designs();
    ASSERT_FALSE(designs.empty());
    const std::string uuid = designs.back();
    const webtest::TestZuvorodaServer::Design design = printService.design(uuid);
    EXPECT_EQ(design.name, "Newt print");
    EXPECT_EQ(design.uploadFields.at("trackid"), "kTmbWeRu");
    EXPECT_EQ(design.uploadedFile.substr(0, 2), "PK");
    // The summary asks the price of the Small size, then of the Medium one.
    ASSERT_TRUE(asked("/en/api/design/price/", atScale(3))) << "the Small size's price";
    keep(run.settledPicture(), "54-print-summary-small");
    run.clickAt(kMediumSize);
    ASSERT_TRUE(asked("/en/api/design/price/", atScale(4))) << "the Medium size's price";
    keep(run.settledPicture(), "55-print-summary-medium");
    EXPECT_FALSE(QFile::exists(shared)) << "no archive in the shared folder";

    // The design in 3D, its model loaded, then done.
    const QImage sized = run.settledPicture();
    mark = printService.web().requests().size();
    run.clickAt(kView3DButton);
    ASSERT_TRUE(asked("/en/api/design/information/" + uuid, {})) << "the design's information for the 3D view";
    ASSERT_TRUE(asked("/gallery/3D/x_get_model/", {})) << "the 3D screen loads the model";
    const QImage shown3D = run.settledPicture();
    ASSERT_GT(programChangedShare(shown3D, sized), 0.2) << "the 3D screen";
    keep(shown3D, "56-print-3d-view");
    run.stroke(kTurnFrom, kTurnTo);
    const QImage turned = run.settledPicture();
    keep(turned, "57-print-3d-turned");
    EXPECT_GT(programChangedShare(turned, shown3D), 0.01) << "a drag turns the model on the display";
    ASSERT_TRUE(run.tapUntil(kNavigationBack, [&](const QImage& picture) {
        return programChangedShare(picture, sized) < 0.01;
    })) << "Done: back to the summary";

    // The storefront, from the summary, asks for its featured designs; its
    // "Home" leads back.
    mark = printService.web().requests().size();
    run.clickAt(kStorefrontButton);
    ASSERT_TRUE(asked("/en/gallery/x_design_list/", [](const webtest::Request& r) {
        const auto found = r.params.find("design_list");
        return found != r.params.end() && found->second == "featured";
    })) << "the storefront's featured designs";
    keep(run.settledPicture(), "58-storefront");
    ASSERT_TRUE(run.tapUntil(kNavigationBack, [&](const QImage& picture) {
        return programChangedShare(picture, sized) < 0.01;
    })) << "Home: back to the summary";

    // The cart, as the service's page, in the client's session, to which the
    // uploaded design is private: the design's order page at the Medium
    // size, added to the cart, the cart, then its checkout.
    const QImage summary = run.settledPicture();
    run.clickAt(kPanelNextButton);
    ASSERT_TRUE(asked("/en/shop/order/" + uuid + "/", atScale(4))) << "the order page of the Medium size";
    keep(run.settledPicture(), "60-cart-order-page");
    // Follows the page's button or link at `point` to the service's `path`.
    const auto follow = [&](const QPoint& point, const std::string& path) {
        run.settledPicture();
        mark = printService.web().requests().size();
        return run.clickAt(point) && asked(path, {});
    };
    ASSERT_TRUE(follow(kAddToCartButton, "/en/shop/order/" + uuid + "/")) << "Add to cart";
    ASSERT_TRUE(follow(kCartLink, "/en/shop/mobile/cart/")) << "the cart page";
    const auto lines = printService.cartLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.designUuid == uuid; }))
        << "the design is in the cart";
    keep(run.settledPicture(), "61-cart-page");
    ASSERT_TRUE(follow(kCheckoutLink, "/cgi-bin/webscr")) << "Checkout: the payment page";
    keep(run.settledPicture(), "62-payment-page");
    ASSERT_TRUE(run.tapUntil(kNavigationBack, [&](const QImage& shown) {
        return programChangedShare(shown, summary) < 0.01;
    })) << "back to the summary";
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheCard, 0.2)) << "the card goes";
}

}  // namespace
