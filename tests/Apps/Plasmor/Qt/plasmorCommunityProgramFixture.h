// A user of the real program with the community service's and the print
// service's models on this machine, the waits on what they have been asked,
// and the steps of the member's paths through the window.
#pragma once

#include "Apps/Plasmor/Qt/plasmorProgramRun.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "WebServer/akTestCommunityServer.h"
#include "WebServer/akTestZuvorodaServer.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <algorithm>
#include <functional>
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
const QPoint kPopularSegment(303, 258);
const QPoint kRecentSegment(463, 258);
const QPoint kSearchField(657, 258);
const QPoint kFirstCell(99, 393);
// The card's panel stands at the right of the picture. The workspace's card:
// its share row, and its way to the browser.
const QPoint kShareEntry(543, 486);
const QPoint kGoToMyProjects(543, 325);
// The upload form's fields and button.
const QPoint kNameField(543, 349);
const QPoint kDescriptionField(543, 474);
const QPoint kTagsField(543, 616);
const QPoint kUploadButton(626, 707);
// The first row of the local menu: Open, in the browser; Save, in the
// workspace once the figure changed; then Go to My Projects.
const QPoint kFirstRow(543, 326);
// A community card's rows, and its comments panel: "Post" while the field
// holds a comment, else "Done", which goes back.
const QPoint kLikeRow(543, 538);
const QPoint kCommentsRow(543, 602);
const QPoint kDownloadAndOpen(544, 730);
const QPoint kCommentField(503, 704);
const QPoint kCommentButton(658, 704);
// Below the card, where a tap sends it back; below the profile's sheet, in
// the browser.
const QPoint kBesideTheCard(384, 980);
const QPoint kBesideTheSheet(384, 900);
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

    /// A new figure, the member's local project, saved at once: the window's
    /// picture once it shows, and the project's bytes.
    static void newProject(ProgramRun& run, QImage& figure, std::string& bytes)
    {
        std::optional<QImage> shown;
        for (int attempt = 0; attempt < 8 && !shown; ++attempt) {
            if (!run.clickAt(kCreateNewButton))
                break;
            shown = run.waitForFigure(15000);
        }
        ASSERT_TRUE(shown) << "a new figure, the member's local project";
        figure = *shown;
        ASSERT_TRUE(programWaitFor([] { return projects().size() == 1; }, 60000)) << "saved at once";
        QFile made(FileIO::getPathInDir(FileIO::FormFolder, projects().first()));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        bytes = made.readAll().toStdString();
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
    [[nodiscard]] bool waitForRequest(size_t since, const std::string& path, const std::map<std::string, std::string>& values = {},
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
    [[nodiscard]] bool tapUntilRequest(ProgramRun& run, const QPoint& point, const std::string& path,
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
    /// Searches the community for `text` through the browser's search field
    /// once the screen has settled, again until the program asks the
    /// service: until the card's flight back into its cell has landed, the
    /// flight holds every tap, and the text typed then goes nowhere.
    bool searchFor(ProgramRun& run, const std::string& text)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!run.settle())
                return false;
            const size_t since = requestCount();
            if (!run.clickAt(kSearchField) || !run.key("ctrl+a") || !run.type(text, "Return"))
                return false;
            if (waitForRequest(since, "/API/v1/Search", {{"keyword", text}}, 20000))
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

    /// Keeps the window's picture as the run's next stage, numbered in
    /// order, in the folder `pictures` names.
    void keep(const QImage& picture, const std::string& stage)
    {
        const int number = nextStage++;
        const std::string name = (number < 10 ? "0" : "") + std::to_string(number) + "-" + stage;
        programKeepPicture(picture, pictures, name.c_str());
    }
    /// Taps the point until the window changes from what it showed, and
    /// waits for the change to end: a tap while the window moves is lost.
    [[nodiscard]] static bool tapUntilChanged(ProgramRun& run, const QPoint& point, double share = 0.02)
    {
        const QImage before = run.settledPicture();
        if (!run.tapUntil(point, [&](const QImage& shown) { return programChangedShare(shown, before) > share; }))
            return false;
        return run.settle();
    }
    /// Taps beside the member's profile until it goes. Its ground is only a
    /// shade lighter than the browser's, so its going changes its text, its
    /// edge and what it covered, some 4% of the window; a tap that leaves it
    /// changes nothing.
    static bool closeProfile(ProgramRun& run) { return tapUntilChanged(run, kBesideTheSheet, 0.02); }
    /// From the workspace showing `figure`: its card, then the browser of
    /// the member's projects.
    static bool browserFromWorkspace(ProgramRun& run, const QImage& figure)
    {
        return run.tapUntil(kWorkspaceProjectButton,
                            [&](const QImage& shown) { return programChangedShare(shown, figure) > 0.2; }) &&
               tapUntilChanged(run, kGoToMyProjects, 0.2);
    }
    /// Opens the community card of the first cell of the browser.
    bool openFirstCard(ProgramRun& run, int64_t asset)
    {
        return run.settle() && tapUntilRequest(run, kFirstCell, "/API/v1/Asset/" + std::to_string(asset), {});
    }
    /// On the open sign-in page: "alice" signs in, and the program keeps
    /// the session the service holds.
    void signInOnPage(ProgramRun& run)
    {
        run.settledPageAt(kSignInField);
        ASSERT_TRUE(run.clickAt(kSignInField));
        ASSERT_TRUE(run.type("alice", "Return"));
        ASSERT_TRUE(programWaitFor([&] { return !keptSession().isEmpty(); }, 60000)) << "signed in, the session kept";
        EXPECT_TRUE(server.hasSession(keptSession().toStdString()));
    }
    /// From the workspace showing `figure`: its card, the upload form, filled
    /// in; Upload is the caller's.
    void fillUploadForm(ProgramRun& run, const QImage& figure, const std::string& name, const std::string& description,
                        const std::string& tags)
    {
        ASSERT_TRUE(run.tapUntil(kWorkspaceProjectButton, [&](const QImage& shown) {
            return programChangedShare(shown, figure) > 0.2;
        })) << "the card flies out";
        const QImage card = run.settledPicture();
        keep(card, "workspace-card");
        ASSERT_TRUE(run.tapUntil(kShareEntry, [&](const QImage& shown) {
            return programChangedShare(shown, card) > 0.02;
        })) << "the upload form takes the menu's place";
        keep(run.settledPicture(), "upload-form");
        for (const auto& [field, text] :
             {std::pair{kNameField, name}, std::pair{kDescriptionField, description}, std::pair{kTagsField, tags}}) {
            ASSERT_TRUE(run.clickAt(field));
            ASSERT_TRUE(run.type(text));
        }
        keep(run.settledPicture(), "upload-form-filled");
    }
    /// On an open community card: a comment posted, and back to the card.
    void commentOn(ProgramRun& run, int64_t asset, const std::string& comment)
    {
        ASSERT_TRUE(tapUntilChanged(run, kCommentsRow)) << "the comments panel";
        keep(run.settledPicture(), "comments");
        ASSERT_TRUE(run.clickAt(kCommentField));
        ASSERT_TRUE(run.type(comment));
        run.clickAt(kCommentButton);
        ASSERT_TRUE(programWaitFor([&] {
            const auto comments = server.asset(asset).comments;
            return !comments.empty() && comments.back().body == comment;
        }, 30000)) << "the service holds the comment";
        keep(run.settledPicture(), "comment-posted");
        ASSERT_TRUE(tapUntilChanged(run, kCommentButton)) << "back to the menu";
    }
    /// On an open community card: the project downloaded, one more on this
    /// machine, and opened in the workspace.
    void downloadAndOpen(ProgramRun& run)
    {
        const qsizetype before = projects().size();
        ASSERT_TRUE(run.clickAt(kDownloadAndOpen));
        const bool downloaded = programWaitFor([&] { return projects().size() == before + 1; }, 60000);
        keep(run.picture(), "download");
        ASSERT_TRUE(downloaded) << "one more project";
        const bool opened = programWaitFor([&] { return programOffersBake(run.picture()); }, 60000);
        keep(run.settledPicture(), "opened");
        ASSERT_TRUE(opened) << "the workspace shows the downloaded project";
    }
    /// From the browser: the first project opened, baked and saved, and back
    /// in the browser. Only a baked figure can be printed.
    void bakeFirstProject(ProgramRun& run)
    {
        ASSERT_TRUE(tapUntilChanged(run, kFirstCell, 0.2)) << "the local project's card";
        ASSERT_TRUE(run.tapUntil(kFirstRow, [](const QImage& shown) { return programOffersBake(shown); }, 4, 60000))
            << "the project opens in the workspace";
        ASSERT_TRUE(run.tapUntil(kBakeButton, programShowsRoomOverlay, 1, 240000)) << "the bake ends in the mesh rooms";
        const QImage baked = run.settledPicture(programShowsRoomOverlay);
        ASSERT_TRUE(run.tapUntil(kWorkspaceProjectButton, [&](const QImage& shown) {
            return programChangedShare(shown, baked) > 0.2;
        })) << "the workspace's card";
        // Saved once the project's file takes its new name: a tap lost while
        // the card flew in passed on the flight's change alone, and the next
        // taps then met the Save row and the workspace, never the print.
        ASSERT_TRUE(run.settle());
        const QStringList unsaved = projects();
        ASSERT_TRUE(run.tapUntil(
            kFirstRow, [&](const QImage&) { return projects() != unsaved; }, 3, 60000))
            << "saved";
        ASSERT_TRUE(run.settle());
        ASSERT_TRUE(tapUntilChanged(run, kFirstRow, 0.2)) << "the browser";
    }
    /// From the browser: the baked first project's card, the print order's
    /// introduction, the name, the export and upload, and the price of the
    /// Small, then the Medium size; the uploaded design's uuid.
    void orderAPrint(ProgramRun& run, std::string& uuid)
    {
        ASSERT_TRUE(tapUntilChanged(run, kFirstCell, 0.2)) << "the baked project's card";
        QImage menu;
        const bool offered =
            programWaitFor([&] { return programShowsSomethingAt(menu = run.settledPicture(), kPrintRow); }, 60000);
        keep(menu, "baked-local-menu");
        ASSERT_TRUE(offered) << "the baked project's menu offers a print";
        ASSERT_TRUE(tapUntilChanged(run, kPrintRow)) << "the print order's first intro page";
        keep(run.settledPicture(), "print-intro");
        for (int page = 2; page <= 5; ++page)
            ASSERT_TRUE(tapUntilChanged(run, kPanelNextButton, 0.002)) << "intro page " << page;
        keep(run.settledPicture(), "print-name");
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
        markPrintRequests();
        // The upload's answer waits, so that its progress shows.
        printService.delayNext("POST", "/en/upload_design/a/3D/", 3000);
        run.clickAt(kPanelNextButton);
        ASSERT_TRUE(printServiceAsked("/en/upload_design/a/3D/")) << "exported, then uploaded";
        keep(run.picture(), "print-uploading");
        const std::vector<std::string> designs = printService.designs();
        ASSERT_FALSE(designs.empty());
        uuid = designs.back();
        const webtest::TestZuvorodaServer::Design design = printService.design(uuid);
        EXPECT_EQ(design.name, "Newt print");
        EXPECT_EQ(design.uploadFields.at("trackid"), "kTmbWeRu");
        EXPECT_EQ(design.uploadedFile.substr(0, 2), "PK");
        // The summary asks the price of the Small size, then of the Medium one.
        ASSERT_TRUE(printServiceAsked("/en/api/design/price/", atScale(3))) << "the Small size's price";
        keep(run.settledPicture(), "print-summary-small");
        // The upload's message stays over the summary a second, taking no
        // taps; on a loaded machine it stood still longer than the settling.
        ASSERT_TRUE(tapUntilPrintServiceHas(run, kMediumSize, "/en/api/design/price/", atScale(4)))
            << "the Medium size's price";
        keep(run.settledPicture(), "print-summary-medium");
        EXPECT_FALSE(QFile::exists(shared)) << "no archive in the shared folder";
    }
    /// From the print order's summary of `uuid`: the design in 3D, its model
    /// loaded, then Done, back to the summary.
    void viewIn3D(ProgramRun& run, const std::string& uuid)
    {
        const QImage sized = run.settledPicture();
        markPrintRequests();
        ASSERT_TRUE(tapUntilPrintServiceHas(run, kView3DButton, "/en/api/design/information/" + uuid))
            << "the design's information for the 3D view";
        ASSERT_TRUE(printServiceAsked("/gallery/3D/x_get_model/")) << "the 3D screen loads the model";
        // The model turns by itself, so the picture never settles.
        QImage shown3D;
        ASSERT_TRUE(programWaitFor(
            [&] { return programChangedShare(shown3D = run.picture(), sized) > 0.2; }, 30000))
            << "the 3D screen";
        // The model keeps turning on the display, where once only its first
        // frames showed.
        QImage turning = shown3D;
        for (int frame = 0; frame < 3; ++frame) {
            const QImage before = turning;
            ASSERT_TRUE(programWaitFor(
                [&] { return programChangedShare(turning = run.picture(), before) > 0.01; }, 30000))
                << "the model turns on the display by itself";
        }
        keep(turning, "print-3d-view");
        // A drag takes the turn over: the model stays where it leaves it.
        run.stroke(kTurnFrom, kTurnTo);
        QImage still;
        ASSERT_TRUE(run.waitForStillPicture(still)) << "a drag stops the model's own turn";
        // The next drag turns the still model: its own turn, which went on
        // while a loaded machine was slow to drag, could undo the first. How
        // much of the window a turn changes depends on where the model's own
        // turn had left it, which a loaded machine varies: the service's
        // model is a few large triangles, and a turned picture once matched
        // the still one. Each drag was seen to reach the view and turn it, so
        // the drag is made again while the picture stays as it was.
        QImage turned = still;
        for (int drag = 0; drag < 3 && programChangedShare(turned, still) <= 0.01; ++drag) {
            run.stroke(kTurnFrom, kTurnTo);
            ASSERT_TRUE(run.waitForStillPicture(turned)) << "the model stays where the drag leaves it";
        }
        EXPECT_GT(programChangedShare(turned, still), 0.01) << "the drag turned the model";
        keep(turned, "print-3d-turned");
        ASSERT_TRUE(run.tapUntil(kNavigationBack, [&](const QImage& picture) {
            return programChangedShare(picture, sized) < 0.01;
        })) << "Done: back to the summary";
    }
    /// From the summary: the storefront, which asks for its featured designs.
    void openStorefront(ProgramRun& run)
    {
        markPrintRequests();
        ASSERT_TRUE(tapUntilPrintServiceHas(run, kStorefrontButton, "/en/gallery/x_design_list/",
                                            [](const webtest::Request& r) {
                                                const auto found = r.params.find("design_list");
                                                return found != r.params.end() && found->second == "featured";
                                            }))
            << "the storefront's featured designs";
    }
    /// On the service's order page of `uuid`, in the client's session: added
    /// to the cart, the cart, then its checkout's payment page.
    void checkOut(ProgramRun& run, const std::string& uuid)
    {
        // Follows the page's button or link at `point` to the service's `path`,
        // on the page the last one led to.
        QImage left;
        const auto follow = [&](const QPoint& point, const std::string& path) {
            left = run.settledPageAt(point, left);
            markPrintRequests();
            return run.clickAt(point) && printServiceAsked(path);
        };
        ASSERT_TRUE(follow(kAddToCartButton, "/en/shop/order/" + uuid + "/")) << "Add to cart";
        ASSERT_TRUE(follow(kCartLink, "/en/shop/mobile/cart/")) << "the cart page";
        const auto lines = printService.cartLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.designUuid == uuid; }))
            << "the design is in the cart";
        keep(run.settledPage(), "cart-page");
        const size_t checkouts = printService.checkouts().size();
        ASSERT_TRUE(follow(kCheckoutLink, "/cgi-bin/webscr")) << "Checkout: the payment page";
        ASSERT_EQ(printService.checkouts().size(), checkouts + 1);
        const auto checkout = printService.checkouts().back();
        EXPECT_TRUE(std::any_of(checkout.lines.begin(), checkout.lines.end(),
                                [&](const auto& line) { return line.designUuid == uuid; }))
            << "the checkout holds the design";
        keep(run.settledPage(), "payment-page");
    }

    /// The print service's requests from now on are those the waits below
    /// look at.
    void markPrintRequests() { mPrintMark = printService.web().requests().size(); }
    /// Whether the print service has been asked for `path`, since the last
    /// mark, by a request that `matches`.
    bool printServiceHas(const std::string& path, const std::function<bool(const webtest::Request&)>& matches = {})
    {
        const auto requests = printService.web().requests();
        return std::any_of(requests.begin() + std::min(mPrintMark, requests.size()), requests.end(),
                           [&](const webtest::Request& r) { return r.path == path && (!matches || matches(r)); });
    }
    /// Taps `point` until the print service has been asked as
    /// `printServiceHas` says. A tap is repeated only after a minute without
    /// its request: a second tap after a slow first one would land on the
    /// screen it opened.
    [[nodiscard]] bool tapUntilPrintServiceHas(ProgramRun& run, const QPoint& point, const std::string& path,
                                 const std::function<bool(const webtest::Request&)>& matches = {})
    {
        return run.tapUntil(point, [&](const QImage&) { return printServiceHas(path, matches); }, 3, 60000);
    }
    /// True once the print service has been asked as `printServiceHas` says.
    bool printServiceAsked(const std::string& path, const std::function<bool(const webtest::Request&)>& matches = {})
    {
        return programWaitFor([&] { return printServiceHas(path, matches); }, 120000);
    }
    static std::function<bool(const webtest::Request&)> atScale(double scale)
    {
        return [scale](const webtest::Request& r) {
            const auto found = r.params.find("scale");
            return found != r.params.end() && std::stod(found->second) == scale;
        };
    }

    /// The folder of the run's pictures, and the number of the next one.
    const char* pictures = "community-path";
    int nextStage = 1;
    akTestUserFolders home;
    webtest::TestCommunityServer server;
    webtest::TestZuvorodaServer printService;

private:
    QByteArray mBus;
    size_t mPrintMark = 0;
};

}  // namespace programtest
