// The member's whole online path in one run of the real program, against
// the community service's and the print service's models on this machine:
// signed in, the community browsed and searched, a card liked and commented
// on, a project shared, found, downloaded and opened, a print of it ordered
// and seen in 3D, then a configurable design of the storefront customised,
// added to the cart and taken to the checkout's payment page.
#include "Apps/Plasmor/Qt/plasmorCommunityProgramFixture.h"

#include <QFile>

namespace {

using namespace programtest;

// The like row of a community card, its picture and title.
const QRect kLikeRowBand(kLikeRow - QPoint(120, 20), QSize(240, 40));
// The expanded browser's header: My Projects.
const QPoint kMyProjectsButton(289, 99);
// The storefront's first featured design, and on its page the customisable
// text row's field and the description's price button.
const QPoint kFirstFeatured(384, 276);
const QPoint kTextRowField(495, 258);
const QPoint kPriceButton(252, 97);

// A design of the storefront with one customisable row: the text it prints.
const char kNameTagOperations[] =
    R"([{"class": "WriteTextDesignOperation", "temp_id": 1, "description_en": "Name", "str": "Ann"}])";

class OnlinePathTest : public CommunityProgramTest {
protected:
    void SetUp() override
    {
        CommunityProgramTest::SetUp();
        pictures = "online-path";
        QFile model(QStringLiteral(PLASMOR_TEST_DATA "/ZuvorodaSVM/corpus/tetrahedron-v1-materials.svm"));
        ASSERT_TRUE(model.open(QIODevice::ReadOnly));
        webtest::TestZuvorodaServer::Design nameTag;
        nameTag.name = "Name Tag";
        nameTag.description = "A tag with your name";
        nameTag.oplist = kNameTagOperations;
        nameTag.box[0] = 4;
        nameTag.box[1] = 1;
        nameTag.box[2] = 0.5;
        nameTag.mesh = model.readAll().toStdString();
        featured = printService.addDesign(nameTag);
        printService.addToList("featured", featured);
    }
    std::string featured;
};

TEST_F(OnlinePathTest, AMemberGoesFromSigningInToTheStorefrontsCheckout)
{
    ProgramRun run;
    QImage figure;
    std::string projectBytes;
    ASSERT_NO_FATAL_FAILURE(newProject(run, figure, projectBytes));
    keep(figure, "new-figure");
    const int64_t newt = server.addAsset("bob", "Spotted Newt", true, projectBytes);

    // Signing in from the community's header: the member's profile shows.
    ASSERT_TRUE(browserFromWorkspace(run, figure)) << "the browser";
    ASSERT_TRUE(tapUntilRequest(run, kExpandedCommunityButton, "/API/v1/Search", {})) << "the community";
    // The header's buttons slide in as the community opens: a tap at once
    // met the news button on its way.
    ASSERT_TRUE(run.settle());
    ASSERT_TRUE(tapUntilRequest(run, kSignInButton, "/TokenAPI/login.cfm", {})) << "the sign-in page opens";
    keep(run.settledPage(), "sign-in-page");
    ASSERT_NO_FATAL_FAILURE(signInOnPage(run));
    keep(run.settledPicture(), "signed-in");
    ASSERT_TRUE(closeProfile(run)) << "a tap beside the profile closes it";

    // Browsing and searching.
    ASSERT_TRUE(tapUntilRequest(run, kPopularSegment, "/API/v1/Search", {{"sort_by", "favorite_count"}})) << "Popular";
    keep(run.settledPicture(), "popular");
    ASSERT_TRUE(tapUntilRequest(run, kRecentSegment, "/API/v1/Search", {{"sort_by", "date"}})) << "Recent";
    keep(run.settledPicture(), "recent");
    size_t mark = requestCount();
    ASSERT_TRUE(run.clickAt(kSearchField));
    ASSERT_TRUE(run.type("Newt", "Return"));
    ASSERT_TRUE(waitForRequest(mark, "/API/v1/Search", {{"keyword", "Newt"}})) << "the search";
    keep(run.settledPicture(), "search");

    // The found project's card, liked and commented on.
    ASSERT_TRUE(openFirstCard(run, newt)) << "the found project's card";
    keep(run.settledPicture(), "community-card");
    // Clicked again only while the service has no like and the row looks
    // as it did: a loaded machine may lose a click, and a second click on a
    // like that went through would take it back.
    const QImage unliked = run.settledPicture().copy(kLikeRowBand);
    bool liked = false;
    for (int click = 0; click < 3 && !liked; ++click) {
        if (click > 0 && programChangedShare(run.picture().copy(kLikeRowBand), unliked) > 0)
            break;
        ASSERT_TRUE(run.clickAt(kLikeRow));
        liked = programWaitFor([&] { return server.asset(newt).favouredBy.count("alice") > 0; }, 20000);
    }
    ASSERT_TRUE(liked || programWaitFor([&] { return server.asset(newt).favouredBy.count("alice") > 0; }, 30000))
        << "the service holds the like";
    keep(run.settledPicture(), "liked");
    ASSERT_NO_FATAL_FAILURE(commentOn(run, newt, "What a fine newt"));
    ASSERT_TRUE(tapUntilChanged(run, kBesideTheCard, 0.2)) << "the card goes";

    // The own project opened from My Projects, shared with its name,
    // description and tags, and found published in Recent.
    ASSERT_TRUE(tapUntilChanged(run, kMyProjectsButton, 0.05)) << "My Projects";
    ASSERT_TRUE(tapUntilChanged(run, kFirstCell, 0.2)) << "the local project's card";
    ASSERT_TRUE(run.tapUntil(
        kFirstRow, [](const QImage& shown) { return programOffersBake(shown); }, 4, 60000))
        << "the project opens in the workspace";
    ASSERT_NO_FATAL_FAILURE(fillUploadForm(run, run.settledPicture(), "Pebble Friend", "A small one", "pebble"));
    ASSERT_TRUE(run.clickAt(kUploadButton));
    ASSERT_TRUE(programWaitFor([&] { return publishedAsset() != 0; }, 120000)) << "the project is published";
    const int64_t shared = publishedAsset();
    for (const char* typed : {"Pebble Friend", "A small one", "pebble"})
        EXPECT_NE(server.asset(shared).metadata.find(typed), std::string::npos) << typed;
    EXPECT_EQ(server.asset(shared).files.size(), 1u) << "the project";
    ASSERT_TRUE(programWaitFor([&] { return programOffersBake(run.picture()); }, 30000))
        << "the message and the card go";
    keep(run.settledPicture(), "shared");
    ASSERT_TRUE(browserFromWorkspace(run, run.settledPicture())) << "the browser";
    ASSERT_TRUE(tapUntilRequest(run, kExpandedCommunityButton, "/API/v1/Search", {})) << "the community";
    ASSERT_TRUE(tapUntilRequest(run, kRecentSegment, "/API/v1/Search", {{"sort_by", "date"}})) << "Recent";
    ASSERT_TRUE(openFirstCard(run, shared)) << "the shared project's card, first in Recent";
    keep(run.settledPicture(), "shared-card");

    // Downloaded and opened: the project's file, as shared.
    ASSERT_NO_FATAL_FAILURE(downloadAndOpen(run));

    // A print of it: baked, exported and uploaded, sized and priced, in 3D.
    ASSERT_TRUE(browserFromWorkspace(run, run.settledPicture())) << "the browser";
    ASSERT_NO_FATAL_FAILURE(bakeFirstProject(run));
    std::string uuid;
    ASSERT_NO_FATAL_FAILURE(orderAPrint(run, uuid));
    ASSERT_NO_FATAL_FAILURE(viewIn3D(run, uuid));

    // The storefront's featured design, through the design page the program
    // opens for it.
    ASSERT_NO_FATAL_FAILURE(openStorefront(run));
    keep(run.settledPicture(), "storefront");
    markPrintRequests();
    ASSERT_TRUE(run.clickAt(kFirstFeatured));
    ASSERT_TRUE(printServiceAsked("/en/api/design/information/" + featured)) << "the design page loads the design";
    ASSERT_TRUE(printServiceAsked("/en/api/design/price/")) << "and its price";
    keep(run.settledPageAt(kTextRowField), "design-page");

    // Customised: the row's text reaches the service as one modification of
    // an edit session, and the price is asked again for it.
    markPrintRequests();
    ASSERT_TRUE(run.clickAt(kTextRowField));
    ASSERT_TRUE(run.type("Zoe", "Return"));
    const bool modified = printServiceAsked("/en/design/customizable/x_modify_operation/");
    keep(run.settledPage(), "design-typed");
    ASSERT_TRUE(modified) << "the modification";
    const std::vector<webtest::Request> sessions =
        printService.web().requestsUnder("/en/design/x_edit_operations/" + featured);
    ASSERT_EQ(sessions.size(), 1u) << "one edit session";
    const std::vector<webtest::Request> modifications =
        printService.web().requestsUnder("/en/design/customizable/x_modify_operation/");
    ASSERT_EQ(modifications.size(), 1u) << "one modification";
    const std::string session = modifications[0].params.at("uuid");
    EXPECT_EQ(printService.editSession(session).designUuid, featured);
    ASSERT_EQ(printService.editSession(session).modifications.size(), 1u);
    EXPECT_EQ(printService.editSession(session).modifications[0].values.at("str"), "Zoe");
    ASSERT_TRUE(printServiceAsked("/en/api/design/price/", [&](const webtest::Request& r) {
        const auto found = r.params.find("editinfo");
        return found != r.params.end() && found->second == session;
    })) << "the customised design's price";
    const QImage customised = run.settledPage();
    keep(customised, "design-customised");

    // Bought: confirmed, saved as a design of its own, and its order page in
    // the cart; added to the cart and checked out.
    ASSERT_TRUE(run.tapUntil(kPriceButton, [&](const QImage& shown) {
        return programChangedShare(shown, customised) > 0.005;
    })) << "the purchase is confirmed first";
    keep(run.settledPage(), "buy-confirmation");
    markPrintRequests();
    // "Yes": Return answers the alert's safe choice, "No".
    ASSERT_EQ(vxTest::runCommand("xdotool key Tab space").first, 0);
    ASSERT_TRUE(printServiceAsked("/en/design/x_save_operations/", [&](const webtest::Request& r) {
        const auto found = r.params.find("uuid");
        return found != r.params.end() && found->second == session;
    })) << "the customised design is saved";
    const std::string ordered = printService.designs().back();
    EXPECT_EQ(printService.design(ordered).savedFromSession, session);
    ASSERT_TRUE(printServiceAsked("/en/shop/order/" + ordered + "/")) << "the saved design's order page";
    keep(run.settledPage(), "cart-order-page");
    ASSERT_NO_FATAL_FAILURE(checkOut(run, ordered));
    EXPECT_EQ(run.quit(), 0);
}

}  // namespace
