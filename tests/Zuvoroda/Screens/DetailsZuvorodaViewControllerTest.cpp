/*
 * Drives the print panel from its introduction through upload and summary to the 3D view, the cart
 * and the storefront, with a fake card on one side and a local test server on the other. The
 * fixture's upload() types a name, clicks Start, lets FakeCard write the archive and then starts
 * the upload; the tests wait until the summary, an alert or a request shows up. Answers that
 * differ from the server's own are scripted before the step that asks for them. The delegate with
 * its overlay is shared by the whole suite, while server, card and panel are new for each test.
 */
#include "Zuvoroda/Screens/DetailsZuvorodaViewController.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Framework/UI/akUIInitialize.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Screens/ZuvorodaCardHost.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace printpaneltest {

// Where the upload is posted; used both to script its answer and to find its fields among the
// requests received.
const char* const uploadPath = "/en/upload_design/a/3D/";

// A card laid out as the real one: its picture on the left of the card.
class FakeCard : public ZuvorodaCardHost {
public:
    // The picture fills the left 320 pixels of the 640 wide container, and SetUp moves the panel
    // to the other half. Container and picture are children of root, which deletes them.
    FakeCard()
    {
        root.resize(768, 1024);
        container = new QWidget(&root);
        container->setGeometry(64, 262, 640, 500);
        picture = new QLabel(container);
        picture->setGeometry(0, 0, 320, 500);
        root.show();
    }

    QWidget* view() override { return &root; }
    QLabel* leftSideImageView() const override { return picture; }
    QWidget* cardContainerView() const override { return container; }
    bool isShownByBrowser() const override { return byBrowser; }
    bool hasSeenZuvorodaTutorial() const override { return seen; }
    void setHasSeenZuvorodaTutorial(bool value) override { seen = value; }
    void beginBackgroundNetworkTransaction() override { calls << "begin"; }
    void endBackgroundNetworkTransaction() override { calls << "end"; }
    // As the card does: the archive lands in the panel's folder.
    void exportMeshWithFileName(const QString& fileName, bool viaEmail) override
    {
        // The flag is recorded as 0 or 1, so an export without email reads "export
        // ZuvorodaExport.zip 0".
        calls << QStringLiteral("export %1 %2").arg(fileName).arg(viaEmail);
        QFile archive(QDir(DetailsZuvorodaViewController::zuvorodaExportFolder()).filePath(fileName));
        if (archive.open(QIODevice::WriteOnly))
            archive.write("PK\x03\x04 vexling.obj vexling.mtl vexling.png");
    }
    void popSubVC() override { calls << "pop"; }

    QWidget root;
    QWidget* container;
    QLabel* picture;
    // Decides where the introduction's pictures go: over the card's picture when true, over the
    // root view when false.
    bool byBrowser = true;
    // Set by the panel when the introduction is left for the name page, not while its pages are
    // turned.
    bool seen = false;
    // The panel's calls in order, so that a test can compare the whole sequence or look for a
    // single one.
    QStringList calls;
};

// The file FakeCard writes during an export; tests use it to check that the archive is gone once
// the upload has ended, well or badly.
QString archivePath()
{
    return QDir(DetailsZuvorodaViewController::zuvorodaExportFolder()).filePath("ZuvorodaExport.zip");
}

QList<QWidget*> taggedViews(const QWidget& parent)
{
    // The search goes through all descendants, so one from the root also finds views over the
    // card's picture. A widget without the property reads as tag 0.
    QList<QWidget*> found;
    for (QWidget* child : parent.findChildren<QWidget*>())
        if (child->property("tag").toInt() >= DetailsZuvorodaViewController::backingTag && !child->isHidden())
            found << child;
    return found;
}

/// The application's overlay comes from a delegate that is never launched.
class PrintPanelTest : public zuvorodatest::ClientTest {
protected:
    // One delegate serves the whole suite, which is why TearDown has to dismiss an overlay that a
    // test left open.
    static void SetUpTestSuite() { delegate = std::make_unique<scpAppDelegate>(&akUI::initializeFramework, false); }
    static void TearDownTestSuite() { delegate.reset(); }

    void SetUp() override
    {
        ClientTest::SetUp();
        // Must come before the panel is used, so that its requests go to this test's own server.
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        // The box that uploaded designs get. The sizes expected below are this box times the
        // scale: at scale 3 it is 3 x 6 x 1.5.
        webtest::TestZuvorodaServer::Design prototype;
        prototype.box[0] = 1.0;
        prototype.box[1] = 2.0;
        prototype.box[2] = 0.5;
        service.setUploadPrototype(prototype);
        panel = new DetailsZuvorodaViewController(card, card.container);
        panel->move(320, 0);
        panel->show();
    }
    void TearDown() override
    {
        // The panel goes while the card it refers to still exists. A test that deletes it must
        // leave null or a new panel here, or it would be deleted twice.
        delete panel;
        delegate->dismissAlertOverlay({}, 0);
        ClientTest::TearDown();
    }

    /// From the name page, with `name` typed, through the export to the
    /// upload's end.
    void upload(const QString& name)
    {
        // Page 4 is the last of the introduction, so a single tap leads to the name page.
        panel->setZuvorodaIntroPage(4);
        panel->zuvorodaIntroNextTapped();
        panel->zuvorodaModelNameField()->setPlainText(name);
        QTest::mouseClick(panel->zuvorodaStartView()->findChild<QPushButton*>("Start"), Qt::LeftButton);
        // The click has to export before it returns, since the archive must be on disk when the
        // upload starts on the next line. A failure here leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(card.calls.contains("export ZuvorodaExport.zip 0"));
        panel->performZuvorodaUploadProcess();
    }
    bool summaryShown() { return panel->view() == panel->zuvorodaSummaryView(); }
    // The fields of the first upload received, or an empty map while none has arrived, which lets
    // a test wait for the request itself.
    std::map<std::string, std::string> uploadedFields()
    {
        for (const auto& request : service.web().requests())
            if (request.path == uploadPath)
                return request.params;
        return {};
    }
    AlertOverlay* overlay()
    {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(delegate->alertOverlay());
        return delegate->alertOverlay();
    }
    /// Waits for `done`, following the overlay: without a window its
    /// delayed end comes at once, and it fades before it goes.
    bool waitFollowingOverlay(const std::function<bool()>& done)
    {
        return webtest::waitFor([&] {
            // Remembers the overlay while the delegate still has it, so that its words can be read
            // during the fade, after the delegate has let go of it.
            if (delegate->alertOverlay())
                followed = delegate->alertOverlay();
            if (followed)
                overlaysWords = followed->message();
            return done();
        });
    }
    // Turns null by itself when the overlay is deleted; the words below keep the last message
    // seen.
    QPointer<AlertOverlay> followed;
    QString overlaysWords;

    static inline std::unique_ptr<scpAppDelegate> delegate;
    webtest::TestZuvorodaServer service;
    FakeCard card;
    // Created in SetUp and deleted in TearDown; some tests replace it in between.
    DetailsZuvorodaViewController* panel = nullptr;
};

}  // namespace printpaneltest

using namespace printpaneltest;

TEST_F(PrintPanelTest, TheFirstOrderOpensOnTheIntroductionLaterOnesOnTheNamePage)
{
    // The first tap shows page 1, three more reach page 4, and the fifth leaves the introduction.
    panel->zuvorodaIntroNextTapped();
    EXPECT_EQ(panel->zuvorodaIntroPage(), 1u);
    EXPECT_EQ(panel->view(), panel->zuvorodaIntroView());
    EXPECT_FALSE(panel->zuvorodaIntroHeaderText()->text().isEmpty());
    // The picture with its shadow and backing lies over the card's picture.
    const QList<QWidget*> laid = taggedViews(*card.picture);
    ASSERT_EQ(laid.size(), 3);
    // The first view covers the picture exactly; the third is only required to share its centre.
    EXPECT_EQ(laid[0]->geometry(), card.picture->rect());
    EXPECT_EQ(laid[2]->geometry().center(), card.picture->rect().center());

    panel->zuvorodaIntroNextTapped();
    panel->zuvorodaIntroNextTapped();
    panel->zuvorodaIntroNextTapped();
    EXPECT_EQ(panel->zuvorodaIntroPage(), 4u);
    // Nothing runs the event loop here, so views waiting for deleteLater are removed by hand
    // before they are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(taggedViews(*card.picture).isEmpty());
    // Reaching the last page does not count as having seen the introduction; leaving it does.
    EXPECT_FALSE(card.seen);
    panel->zuvorodaIntroNextTapped();
    EXPECT_EQ(panel->view(), panel->zuvorodaStartView());
    EXPECT_TRUE(card.seen);

    // A later order, from the workspace: straight to the name page.
    delete panel;
    card.byBrowser = false;
    // Kept in the fixture's member so that TearDown deletes this panel too.
    panel = new DetailsZuvorodaViewController(card, card.container);
    panel->setZuvorodaIntroPage(4);
    panel->zuvorodaIntroNextTapped();
    EXPECT_EQ(panel->zuvorodaIntroPage(), 5u);
    EXPECT_EQ(panel->view(), panel->zuvorodaStartView());
}

TEST_F(PrintPanelTest, PicturesOverTheWorkspaceGoWithThePanel)
{
    card.byBrowser = false;
    panel->zuvorodaIntroNextTapped();
    // The card's picture stays free, and the three views are found from the root instead. They are
    // therefore not deleted along with the picture, and the panel has to remove them.
    EXPECT_TRUE(taggedViews(*card.picture).isEmpty());
    ASSERT_EQ(taggedViews(card.root).size(), 3);
    delete panel;
    // Makes the delete in TearDown harmless.
    panel = nullptr;
    // Carries out deletions that the panel's destructor may only have queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(taggedViews(card.root).isEmpty());
}

TEST_F(PrintPanelTest, ALineBreakEndsEditingAndStaysInTheName)
{
    panel->setZuvorodaIntroPage(4);
    panel->zuvorodaIntroNextTapped();
    QPlainTextEdit* field = panel->zuvorodaModelNameField();
    // A field gets the keyboard focus only in an active window, and activation may take a while,
    // hence the wait below.
    card.root.activateWindow();
    field->setFocus();
    ASSERT_TRUE(webtest::waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "Rex");
    QTest::keyClick(field, Qt::Key_Return);
    // Return does two things at once: it takes the focus away and still puts its line break into
    // the text.
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->toPlainText(), "Rex\n");
}

TEST_F(PrintPanelTest, AnUploadShowsThePrintedSizeAndPriceOfTheSmallSize)
{
    // The two price answers (the design's scale, then the Small size's)
    // come late enough for the waiting label to be seen on any machine.
    webtest::Reply price;
    // Only the price is scripted; the sizes come from the design's box and scale.
    price.body = R"({"body":{"price":{"total_cost":"$12.34"}}})";
    price.delayMs = 3000;
    service.script("GET", "/en/api/design/price/", price, 2);
    upload("Rex\nthe second");
    // The overlay is up as soon as the upload has started, before an answer is read.
    EXPECT_EQ(overlay()->message(), "Uploading Vexling");
    ASSERT_TRUE(waitFollowingOverlay([&] { return summaryShown(); }));
    // Compares the whole list: the background transaction opens before the export and closes at
    // the end, and the panel is not popped after a success.
    EXPECT_EQ(card.calls, (QStringList{"begin", "export ZuvorodaExport.zip 0", "end"}));
    EXPECT_EQ(overlaysWords, "Vexling Upload Complete!");
    EXPECT_FALSE(QFile::exists(archivePath()));

    const auto fields = uploadedFields();
    EXPECT_EQ(fields.at("name"), "Rex\nthe second");
    EXPECT_EQ(fields.at("description"), "A model created in Plasmor.");
    EXPECT_EQ(fields.at("share"), "0");
    EXPECT_EQ(fields.at("trackid"), "kTmbWeRu");

    ASSERT_TRUE(panel->uploadedDesign());
    EXPECT_EQ(panel->uploadedDesign()->printingOptions->scale, 3.0);
    EXPECT_EQ(panel->zuvorodaSizeBackgroundImage(), "3dPrint_Tab_Small");
    // Box 1 x 2 x 0.5 at scale 3 is 3 x 6 x 1.5 inches. In millimetres that is 76.2, 152.4 and
    // 38.1, shown without decimals.
    EXPECT_EQ(panel->zuvorodaObjectDimensionsInches()->text(), "3.00 x 6.00 x 1.50inches");
    EXPECT_EQ(panel->zuvorodaObjectDimensionsMm()->text(), "76 x 152 x 38mm");
    // The summary does not wait for the price; the dots stand until the delayed answer arrives.
    EXPECT_EQ(panel->zuvorodaObjectPrice()->text(), "...");
    ASSERT_TRUE(webtest::waitFor([&] { return panel->zuvorodaObjectPrice()->text().startsWith("$"); }));
    EXPECT_TRUE(panel->zuvorodaAddToCartButton()->isEnabled());

    QTest::mouseClick(panel->sizeButton(DetailsZuvorodaViewController::Medium), Qt::LeftButton);
    // Scale 4 of the same box gives 4 x 8 x 2, and the labels follow the click at once, without
    // waiting for a new price.
    EXPECT_EQ(panel->uploadedDesign()->printingOptions->scale, 4.0);
    EXPECT_EQ(panel->zuvorodaSizeBackgroundImage(), "3dPrint_Tab_Medium");
    EXPECT_EQ(panel->zuvorodaObjectDimensionsInches()->text(), "4.00 x 8.00 x 2.00inches");

    // An empty price is no price to buy at.
    panel->didFetchPriceInformation(*panel->uploadedDesign(), QString());
    EXPECT_FALSE(panel->zuvorodaAddToCartButton()->isEnabled());
}

TEST_F(PrintPanelTest, AnEmptyNameUploadsTheDefaultWithTheTrackingSetting)
{
    // Set before the upload because the field is sent with it; the test above, which leaves the
    // setting alone, sees a different id.
    Constants::userDefaults().setValue("TRACKID", "partner7");
    upload(QString());
    ASSERT_TRUE(webtest::waitFor([&] { return summaryShown(); }));
    const auto fields = uploadedFields();
    EXPECT_EQ(fields.at("name"), "My Vexling.");
    EXPECT_EQ(fields.at("trackid"), "partner7");
}

TEST_F(PrintPanelTest, SizeLabelsConvertFromTheUnitTheBoxIsIn)
{
    struct Case {
        Design::Box box;
        const char* unit;
    };
    // Both boxes are the same size: 7.62, 15.24 and 3.81 cm divided by 2.54 are 3, 6 and 1.5
    // inches, so the texts must agree.
    for (const Case& c : {Case{{3.0, 6.0, 1.5}, "in"}, Case{{7.62, 15.24, 3.81}, "cm"}}) {
        EXPECT_EQ(DetailsZuvorodaViewController::inchesText(c.box, c.unit), "3.00 x 6.00 x 1.50inches") << c.unit;
        EXPECT_EQ(DetailsZuvorodaViewController::millimetresText(c.box, c.unit), "76 x 152 x 38mm") << c.unit;
    }
}

TEST_F(PrintPanelTest, MetricUsersSeeTheSamePrintedSize)
{
    // Has to be set before the upload for the design to be measured in centimetres.
    Constants::setUnitSettings(1);
    upload("Rex");
    ASSERT_TRUE(webtest::waitFor([&] { return summaryShown(); }));
    // Scale 3 of 1 x 2 x 0.5 model units is in centimetres now.
    EXPECT_EQ(panel->zuvorodaObjectDimensionsMm()->text(), "30 x 60 x 15mm");
    // 3, 6 and 1.5 cm divided by 2.54 give 1.18, 2.36 and 0.59 inches.
    EXPECT_EQ(panel->zuvorodaObjectDimensionsInches()->text(), "1.18 x 2.36 x 0.59inches");
}

TEST_F(PrintPanelTest, TheLastPercentOfTheUploadCannotBeCancelled)
{
    // No upload runs here; the overlay is shown directly with a cancel button that does nothing,
    // and progress is fed in by hand.
    delegate->showAlertOverlay("Uploading Vexling", false, true, card.root.geometry(), true, [] {});
    panel->setProgress(0.98f);
    // The upload fills the second half of the bar: a report p shows as 0.5 + p / 2, so 0.98 gives
    // 0.99 and the 0.99 below gives 0.995.
    EXPECT_FLOAT_EQ(overlay()->progressValue(), 0.99f);
    EXPECT_TRUE(overlay()->cancelButtonAvailability());
    panel->setProgress(0.99f);
    EXPECT_FLOAT_EQ(overlay()->progressValue(), 0.995f);
    // The button goes at a report of 0.99, although 0.98 still left it available.
    EXPECT_FALSE(overlay()->cancelButtonAvailability());
}

TEST_F(PrintPanelTest, ReportsFromAnotherThreadReachTheOverlayOnTheMainThread)
{
    delegate->showAlertOverlay("Uploading Vexling", false, true, card.root.geometry(), true, [] {});
    // Starts the bar at the upload's half, so that a change can be told from the initial value.
    delegate->updateAlertOverlayProgress(0.5f);
    // Joined at once, so the report has surely been made when the next line finds the bar unmoved:
    // it waits for the main thread's event loop.
    std::thread([this] { panel->setProgress(0.2f); }).join();
    EXPECT_FLOAT_EQ(overlay()->progressValue(), 0.5f);
    ASSERT_TRUE(webtest::waitFor([&] { return overlay()->progressValue() > 0.5f; }));
    // A report of 0.2 shows as 0.5 + 0.2 / 2.
    EXPECT_FLOAT_EQ(overlay()->progressValue(), 0.6f);
}

TEST_F(PrintPanelTest, ACancelledUploadReportsNothingEvenWhenItsAnswerComes)
{
    upload("Rex");
    // The server has the whole request at this point, so the cancel meets an upload that can no
    // longer be stopped from arriving.
    ASSERT_TRUE(webtest::waitFor([&] { return !uploadedFields().empty(); }));
    // The answer is on its way; the user cancels before it is read.
    const QPointer<AlertOverlay> shown = overlay();
    shown->cancelButtonTapped();
    // Cancelling does not close the overlay at once; it stays up with a new message while the
    // upload winds down.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message(), "Cancelling...");
    ASSERT_TRUE(webtest::waitFor([&] { return !panel->uploadToZuvoroda(); }));
    // Gives a late answer time to arrive, as the checks below would pass too easily without it.
    QTest::qWait(300);
    EXPECT_FALSE(summaryShown());
    EXPECT_FALSE(panel->uploadedDesign());
    EXPECT_TRUE(takeAlerts().empty());
    EXPECT_FALSE(card.calls.contains("pop"));
}

// The alert comes once the progress box has gone, not behind it.
TEST_F(PrintPanelTest, AFailedUploadAlertsAndClosesThePanel)
{
    // Scripted before the upload starts, so that the post gets this answer.
    service.script("POST", uploadPath, webtest::Reply{503, {}, "busy"});
    upload("Rex");
    const QPointer<AlertOverlay> box = overlay();
    // Looks for a message box really on the screen, which takeAlerts() alone would not tell.
    const auto alertShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
            return qobject_cast<const QMessageBox*>(window) && window->isVisible();
        });
    };
    bool behindTheBox = false;
    ASSERT_TRUE(webtest::waitFor([&] {
        // Checked at each poll and kept once true, so an overlap that is over by the end still
        // fails the test.
        behindTheBox = behindTheBox || (alertShown() && box && box->isVisible());
        return alertShown() && card.calls.contains("pop");
    }));
    EXPECT_FALSE(behindTheBox);
    const auto alerts = takeAlerts();
    // One failure gives one alert, not one per layer that notices it.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Upload Failed");
    EXPECT_EQ(alerts[0].message, "Please check your connection and try again.");
    EXPECT_TRUE(card.calls.contains("end"));
    EXPECT_FALSE(QFile::exists(archivePath()));
}

TEST_F(PrintPanelTest, The3DViewShowsTheUploadedDesignsModelAndGoesWhenDone)
{
    QFile model(QStringLiteral(PLASMOR_TEST_DATA "/ZuvorodaSVM/corpus/tetrahedron-v1-materials.svm"));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    webtest::TestZuvorodaServer::Design prototype;
    prototype.box[0] = 1.0;
    prototype.box[1] = 2.0;
    prototype.box[2] = 0.5;
    prototype.mesh = model.readAll().toStdString();
    // Replaces the prototype from SetUp before the upload, since the uploaded design takes its
    // model from it. The box is the same as there.
    service.setUploadPrototype(prototype);
    upload("Rex");
    ASSERT_TRUE(webtest::waitFor([&] { return summaryShown(); }));
    QTest::mouseClick(panel->zuvorodaSummaryView()->findChild<QPushButton*>("View in 3D"), Qt::LeftButton);
    ASSERT_TRUE(webtest::waitFor([&] { return panel->glViewController() && panel->glViewController()->mesh(); }))
        << "the model reaches the 3D screen";
    // The 3D screen must hold the design just uploaded, so the ids are compared by value.
    EXPECT_EQ(*panel->glViewController()->design()->uuid, *panel->uploadedDesign()->uuid);
    int models = 0;
    for (const auto& request : service.web().requests())
        models += request.path == "/gallery/3D/x_get_model/";
    EXPECT_EQ(models, 1) << "one 3D screen, one model";
    const QPointer<Zuvoroda3DViewController> screen = panel->glViewController();
    // Stands in for the user's Done; the screen is then deleted at some later time, which the
    // pointer shows by turning null.
    panel->zuvoroda3DViewControllerDidFinishWithAction(*screen, Zuvoroda3DViewControllerDelegate::Done);
    EXPECT_TRUE(webtest::waitFor([&] { return !screen; }));
    EXPECT_TRUE(summaryShown());
}

TEST_F(PrintPanelTest, ADesignThatCannotBeLoadedForThe3DViewLeavesTheSummary)
{
    upload("Rex");
    ASSERT_TRUE(webtest::waitFor([&] { return summaryShown(); }));
    // Scripted only now because the path contains the id that the upload gave the design.
    service.script("GET", "/en/api/design/information/" + panel->uploadedDesign()->uuid->toStdString(),
                   webtest::Reply{404, {}, "gone"});
    QTest::mouseClick(panel->zuvorodaSummaryView()->findChild<QPushButton*>("View in 3D"), Qt::LeftButton);
    // Gathered across polls, so that an alert taken in one of them is not lost to the checks
    // below.
    std::vector<zuvorodatest::Alert> alerts;
    ASSERT_TRUE(webtest::waitFor([&] {
        for (const auto& alert : takeAlerts())
            alerts.push_back(alert);
        return !alerts.empty();
    }));
    EXPECT_EQ(alerts[0].title, "Error");
    EXPECT_EQ(alerts[0].message, "Could not load design");
    EXPECT_FALSE(panel->glViewController());
    EXPECT_TRUE(summaryShown());
}

// The summary's button opens the cart with a way back; a design bought on
// the storefront's page goes into the cart first, and its cart leads on.
TEST_F(PrintPanelTest, TheCartOpensWithAWayBack)
{
    // Makes buying open the cart view controller that the loop below looks for.
    Zuvoroda::singleton().setNativeCart(true);
    upload("Rex");
    ASSERT_TRUE(webtest::waitFor([&] { return summaryShown(); }));
    // A null right means that no right button is checked; printsAfter is the total in the cart so
    // far, not what the case adds.
    struct Case {
        std::function<void()> open;
        const char* left;
        const char* right;
        int printsAfter;
    };
    // Declared after the fixture's card, so it is destroyed first and removes itself from root.
    QWidget page(&card.root);
    const Case cases[] = {
        {[&] { panel->zuvorodaBuyTapped(); }, "Back", nullptr, 1},
        {[&] { panel->zuvorodaDesignDetailsViewControllerDidBuyDesign(page, *panel->uploadedDesign()); },
         "Continue shopping", "3D View", 2},
    };
    for (const Case& c : cases) {
        c.open();
        ZuvorodaCartViewController* cart = panel->cartViewController();
        ASSERT_TRUE(cart);
        uiNavigationController* navigation = uiNavigationController::of(cart);
        ASSERT_TRUE(navigation);
        const uiNavigationItem& item = navigation->navigationItem(cart);
        ASSERT_TRUE(item.leftBarButtonItem);
        EXPECT_EQ(item.leftBarButtonItem->text(), c.left);
        if (c.right) {
            ASSERT_TRUE(item.rightBarButtonItem);
            EXPECT_EQ(item.rightBarButtonItem->text(), c.right);
        }
        // Each way adds the design once.
        EXPECT_TRUE(webtest::waitFor([&] {
            // Quantities are summed because the same design bought twice may be one line of two or
            // two lines of one.
            int prints = 0;
            for (const auto& line : service.cartLines())
                prints += line.quantity;
            return prints == c.printsAfter;
        })) << c.left;
        const QPointer<uiNavigationController> shown(navigation);
        // The left button closes the cart, and it must be gone before the next case opens its own.
        item.leftBarButtonItem->trigger();
        EXPECT_TRUE(webtest::waitFor([&] { return !shown; })) << c.left;
    }
}

TEST_F(PrintPanelTest, TheArchiveLivesInAFolderOnlyItsUserMayEnter)
{
    const QFileInfo folder(DetailsZuvorodaViewController::zuvorodaExportFolder());
    ASSERT_TRUE(folder.isDir());
    // The archive must not lie directly in the shared temporary folder.
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The user's bits are masked out because Qt reports them next to the owner's. What is left
    // must be exactly the owner's three, so a single group or other bit fails.
    EXPECT_EQ(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The summary leads to the storefront only once the program has installed a
// way to open it, which then opens over the card.
TEST_F(PrintPanelTest, TheSummaryOpensTheStorefrontThroughTheInstalledOpener)
{
    EXPECT_TRUE(panel->zuvorodaStorefrontButton()->isHidden());
    std::vector<QWidget*> presenters;
    // The opener belongs to the class, not to a panel, so it outlives the delete below and applies
    // to the panel built next.
    DetailsZuvorodaViewController::setStorefrontOpener([&](QWidget& presenter) { presenters.push_back(&presenter); });
    delete panel;
    panel = new DetailsZuvorodaViewController(card, card.container);
    EXPECT_FALSE(panel->zuvorodaStorefrontButton()->isHidden());
    EXPECT_EQ(panel->zuvorodaStorefrontButton()->parentWidget(), panel->zuvorodaSummaryView());
    panel->zuvorodaStorefrontButton()->click();
    // Cleared before the test returns: the opener holds a reference to the local presenters, and
    // later tests expect none installed.
    DetailsZuvorodaViewController::setStorefrontOpener({});
    // One click opens the storefront once, with the card's view as presenter rather than the
    // panel.
    EXPECT_EQ(presenters, std::vector<QWidget*>{card.view()});
}
