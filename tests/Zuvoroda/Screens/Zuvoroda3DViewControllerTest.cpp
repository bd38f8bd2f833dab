/*
 * Runs the screen of one design against a local test service and checks its toolbar, alerts,
 * saving, sharing, model loading and turning. A test prepares the design, puts a new screen in a
 * navigation controller with show() or presentOver(), then drives it through its actions, its
 * callbacks or simulated touch and mouse input. Results are read from the delegate's record, the
 * alerts, the service or the pixels on the display. Replies and drawing arrive later through the
 * event loop, so tests poll with webtest::waitFor before they check.
 */
#include "Zuvoroda/Screens/Zuvoroda3DViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Window/akLetterboxView.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"
#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"
#include "Zuvoroda/Screens/Zuvoroda3DGLView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QOpenGLWidget>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>

namespace screentest {

// Records what the screen reports. `answersSave` chooses whether this delegate claims a save for
// itself or leaves it to the screen.
struct Told : Zuvoroda3DViewControllerDelegate {
    std::vector<int> actions;
    bool answersSave = false;
    int saves = 0;
    void zuvoroda3DViewControllerDidFinishWithAction(Zuvoroda3DViewController&, int action) override
    {
        actions.push_back(action);
    }
    bool zuvoroda3DViewControllerSaveButtonClicked(Zuvoroda3DViewController&, QAction&) override
    {
        // The bool adds 0 or 1, so this counts the saves the delegate claimed, not the times it
        // was asked.
        saves += answersSave;
        return answersSave;
    }
};

}  // namespace screentest

namespace {

/// Presses the button of that title on the alert showing; false without one.
bool pressAlertButton(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            for (QAbstractButton* button : box->buttons())
                if (button->text() == title) {
                    // Returns straight after the click, since a click can close the box whose
                    // buttons the loops are going through.
                    button->click();
                    return true;
                }
    return false;
}

// An action that is gone and one without text both give an empty string, so the "" in an expected
// list holds the place of such an item.
QStringList titles(const QList<QPointer<QAction>>& items)
{
    QStringList found;
    for (const auto& item : items)
        found << (item ? item->text() : QString());
    return found;
}

// Builds the model by writing a mesh file and loading it, so the test's model passes through the
// real file reader. Vertices 0 and 1 are the ends of the x axis, 2 and 3 of the y axis, 4 and 5 of
// the z axis.
vx::Reference<ZuvorodaMesh> octahedron()
{
    using namespace zuvorodaTest;
    // Four faces meet at vertex 4 and four at vertex 5. Each is listed counter-clockwise as seen
    // from outside; for example 0, 2, 4 has its normal towards (1, 1, 1). Swapping two indices
    // would turn a face inwards.
    const std::vector<Triangle> triangles = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                             {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    SVMWriter writer;
    writer.header(svmHeader(ContentVertices | ContentFaces));
    writer.faces(triangles, 8);
    const std::uint16_t minus = quantise16(-0.8f), zero = quantise16(0), plus = quantise16(0.8f);
    writer.vertices({{plus, zero, zero},
                     {minus, zero, zero},
                     {zero, plus, zero},
                     {zero, minus, zero},
                     {zero, zero, plus},
                     {zero, zero, minus}},
                    triangles);
    const std::string path = uniqueTempPath("octahedron.svm");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(writer.data.data(), 1, writer.data.size(), file);
    // Closing writes out what is still buffered, so it has to come before the load.
    std::fclose(file);
    vx::Reference<ZuvorodaMesh> mesh = ZuvorodaMesh::initFromFile(path, nullptr);
    std::remove(path.c_str());
    return mesh;
}

}  // namespace

// A design "Ring" on the service with a price, its screen on a navigation
// stack that the test shows.
class Zuvoroda3DViewControllerTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // Points the shared client at the test's service, so this must come before a request is
        // made.
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        webtest::TestZuvorodaServer::Design served;
        served.name = "Ring";
        // Takes the id the service gave out, so that the client's design and the served one are
        // the same to both sides.
        design = new Design(QString::fromStdString(service.addDesign(served)));
        design->name = QStringLiteral("Ring");
        design->descr = QStringLiteral("A ring for every finger");
        design->printingOptions->price = QStringLiteral("$12.34");
    }
    void TearDown() override
    {
        // Deleting does nothing when the pointer is already null, as it is once a presenting
        // window has taken the navigation controller with it.
        delete navigation;
        // The client is a singleton and outlives the test, so a user left signed in would change
        // the toolbar in the next one.
        Zuvoroda::singleton().setUser_id(0);
        ClientTest::TearDown();
    }

    /// The screen for `shown` (none for no design), on screen.
    void show(const vx::Reference<Design>& shown)
    {
        screen = Zuvoroda3DViewController::zuvoroda3DViewController();
        // The design and the delegate are set before the window is shown, so the screen has both
        // from its first appearance.
        screen->setDesign(shown);
        screen->setDelegate(&told);
        navigation = new uiNavigationController(screen);
        navigation->resize(768, 1024);
        navigation->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(navigation));
    }
    // Looks the item up by screen, so it can be used only after show() or presentOver() has set
    // both pointers.
    uiNavigationItem& item() { return navigation->navigationItem(screen); }

    /// The screen for the design presented over `presenter`, with an
    /// octahedron for its model.
    void presentOver(QWidget& presenter);
    /// The model, once drawn, turns on the display (`window`'s part of the
    /// screen) by itself, then by a drag with the mouse.
    void expectTurnsOnTheDisplay(QWidget& window);

    webtest::TestZuvorodaServer service;
    vx::Reference<Design> design;
    screentest::Told told;
    // Not cleared when the navigation controller is deleted, so a test that deletes it must call
    // show() again before using the screen.
    Zuvoroda3DViewController* screen = nullptr;
    // Gone with the window a test presents it over.
    QPointer<uiNavigationController> navigation;
};

void Zuvoroda3DViewControllerTest::presentOver(QWidget& presenter)
{
    screen = Zuvoroda3DViewController::zuvoroda3DViewController();
    screen->setDesign(design);
    navigation = new uiNavigationController(screen);
    navigation->present(&presenter, false);
    // The viewer appears some time after the screen does, and the mesh can be given to it only
    // then.
    ASSERT_TRUE(webtest::waitFor([&] { return screen->mview() != nullptr; }));
    const vx::Reference<ZuvorodaMesh> mesh = octahedron();
    // Makes the design's callback by hand, so the model comes from the octahedron and not from a
    // download.
    screen->designDidUpdateMesh(*design, mesh.get());
}

void Zuvoroda3DViewControllerTest::expectTurnsOnTheDisplay(QWidget& window)
{
    Zuvoroda3DGLView* view = screen->glView();
    // Below the option toolbar, whose text has shades of its own.
    const QRect area = QRect(view->mapTo(view->window(), QPoint()), view->size()).adjusted(0, 64, 0, 0);
    // Turns the view's own coordinates into those of `window`. If the view's top-level widget is
    // 768 wide and `window` 384, the scale is 0.5 and the 64 pixels left out at the top become 32.
    const double scale = double(window.width()) / view->window()->width();
    const QRect shownArea(area.topLeft() * scale, area.size() * scale);
    const auto displayed = [&] {
        const QPoint at = window.mapToGlobal(QPoint());
        // Window 0 stands for the whole screen, so the grab goes by global position and holds what
        // is really displayed there, including anything lying on top.
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), window.width(), window.height())
            .toImage()
            .copy(shownArea);
    };
    // The lit model, light in the middle and in many shades; without its
    // shaders the viewer draws it flat, or not at all.
    const auto shaded = [](const QImage& picture) {
        // Checks the middle first, as a dark centre means that no lit model is there and spares
        // the sampling.
        if (qGray(picture.pixel(picture.rect().center())) < 128)
            return false;
        // Samples every eighth pixel in both directions, so a picture of 400 by 400 gives 2,500
        // samples; more than eight different colours count as shading.
        QSet<QRgb> shades;
        for (int y = 0; y < picture.height(); y += 8)
            for (int x = 0; x < picture.width(); x += 8)
                shades.insert(picture.pixel(x, y));
        return shades.size() > 8;
    };
    QImage before;
    // The condition also stores the picture it accepts in `before`. Loading is tested first, so
    // nothing is grabbed until the model is in.
    ASSERT_TRUE(webtest::waitFor([&] { return !screen->mview()->loading() && shaded(before = displayed()); }));
    // Each round must differ from the picture of the round before. One change could be a single
    // late redraw; three in a row show that the loop keeps running.
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(webtest::waitFor([&] { return displayed() != before; })) << "turning by itself, " << turn;
        before = displayed();
    }
    // The model has to be at rest before the drag, or its own turning would change the picture and
    // the last check would pass without the mouse.
    screen->setAutorotate(false);
    ASSERT_TRUE(webtest::waitFor([&] { return view->paused() && shaded(before = displayed()); }));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 400));
    QTest::mouseMove(view, QPoint(380, 400));
    QTest::mouseMove(view, QPoint(420, 420));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(420, 420));
    EXPECT_TRUE(webtest::waitFor([&] { return displayed() != before; })) << "turned by the drag";
}

TEST_F(Zuvoroda3DViewControllerTest, SavingIsOfferedToASignedInUserWithAnEditSession)
{
    // A user id of 0 means nobody is signed in. The cases give a session alone, a user alone and
    // both together, and only the last adds the save item.
    struct Case {
        int user;
        bool session;
        QStringList toolbar;
    };
    for (const Case& c : {Case{0, true, {"", "Share"}}, Case{7, false, {"", "Share"}},
                          Case{7, true, {"Save to My Designs", "", "Share"}}}) {
        SCOPED_TRACE(testing::Message() << "user " << c.user << ", session " << c.session);
        Zuvoroda::singleton().setUser_id(c.user);
        // Each case gets a copy, so the session begun for one is not carried into the next.
        vx::Reference<Design> shown = design->copy();
        if (c.session) {
            shown->beginServerEdit();
            ASSERT_TRUE(webtest::waitFor([&] { return shown->edit_session().has_value(); }));
        }
        show(shown);
        EXPECT_EQ(item().title, "Ring");
        EXPECT_EQ(titles(item().toolbarItems), c.toolbar);
        // Removes this case's window before show() overwrites the pointer, which would leave the
        // old one open.
        delete navigation;
        navigation = nullptr;
    }
}

TEST_F(Zuvoroda3DViewControllerTest, BuyingAndTheToolbarWaitForAPrice)
{
    design->printingOptions->price.reset();
    show(design);
    EXPECT_FALSE(screen->actionButton()->isEnabled());
    EXPECT_TRUE(navigation->isToolbarHidden());
    design->printingOptions->price = QStringLiteral("$9.00");
    // The test changes the field itself and then makes the callback, on which the screen looks at
    // the price again and brings back the button and toolbar.
    screen->didUpdatePrice(*design);
    EXPECT_TRUE(screen->actionButton()->isEnabled());
    EXPECT_FALSE(navigation->isToolbarHidden());
}

TEST_F(Zuvoroda3DViewControllerTest, BuyingAndTheToolbarWaitWhileTheEditSessionSynchronises)
{
    design->beginServerEdit();
    ASSERT_TRUE(webtest::waitFor([&] { return design->edit_session().has_value(); }));
    // Holds back the reply so that synchronising is still going on while the screen is built and
    // checked. It must be set up before updateOperation() sends the request.
    service.delayNext("POST", "/en/design/customizable/x_modify_operation/", 500);
    // Without a model to fetch once synchronised.
    design->local = true;
    design->updateOperation(1, {});
    ASSERT_TRUE(design->edit_syncing());
    show(design);
    EXPECT_FALSE(screen->actionButton()->isEnabled());
    EXPECT_TRUE(navigation->isToolbarHidden());
    // A request cut off would keep the server's connection to its time-out.
    EXPECT_TRUE(webtest::waitFor([&] { return !design->edit_syncing(); }));
}

TEST_F(Zuvoroda3DViewControllerTest, TheBuyAlertAndDoneTellTheDelegate)
{
    show(design);
    EXPECT_TRUE(screen->actionButton()->isEnabled());
    screen->actionButton()->trigger();
    // Takes the first alert away, so the presses below find the alert opened by their own call.
    auto alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Confirm");
    EXPECT_EQ(alerts[0].message, "Add to cart for $12.34 ?");

    screen->buyButtonAction();
    ASSERT_TRUE(pressAlertButton("No"));
    EXPECT_TRUE(told.actions.empty());
    screen->buyButtonAction();
    ASSERT_TRUE(pressAlertButton("Yes"));
    screen->doneButtonAction();
    // "No" added nothing, so the record holds one Buy from "Yes" and then one Done.
    EXPECT_EQ(told.actions,
              (std::vector<int>{Zuvoroda3DViewControllerDelegate::Buy, Zuvoroda3DViewControllerDelegate::Done}));

    screen->descriptionButtonAction();
    alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Description");
    EXPECT_EQ(alerts[0].message, "A ring for every finger");
}

TEST_F(Zuvoroda3DViewControllerTest, TheShareChoiceOffersItsButtonsInOrderAndCancelDoesNothing)
{
    show(design);
    screen->shareButtonAction();
    ASSERT_TRUE(screen->shareActionSheet());
    QStringList buttons;
    for (QAction* action : screen->shareActionSheet()->actions())
        buttons << action->text();
    EXPECT_EQ(buttons,
              (QStringList{"Send via email", "Share on Facebook", "Tweet it!", "Save image to library", "Cancel"}));
    // Runs parallel to the titles above: 3 belongs to mail, 4 to Facebook, 5 to the tweet, 2 to
    // the album and -1 to Cancel. Moving a button means moving its entry here as well.
    EXPECT_EQ(screen->shareActionSheetActions(), (QList<int>{3, 4, 5, 2, -1}));
    screen->shareActionSheet()->actions().last()->trigger();
    // Making a choice empties the list, even when the choice is Cancel.
    EXPECT_TRUE(screen->shareActionSheetActions().isEmpty());
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(Zuvoroda3DViewControllerTest, TheMailOfANewCopyIsCustomized)
{
    show(design);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const vx::Reference<Design> copy = design->copy();
    // Both designs are named "Ring", so the name alone does not decide the subject: the copy gets
    // the general sentence, the design the service knows gets its name.
    for (Design* rendered : {copy.get(), design.get()}) {
        // A new mail program for each pass, so the arguments read below belong to this render.
        designtest::FakeMailProgram mail;
        screen->didRender(*rendered, picture, Zuvoroda3DViewController::RenderForMail);
        EXPECT_EQ(designtest::FakeMailProgram::value(mail.arguments(), "--subject"),
                  rendered == copy.get() ? "Someone shared a Personal collaborative design with you" : "Ring");
    }
}

// Two saves of one design within a second share a name; each keeps its own file.
TEST_F(Zuvoroda3DViewControllerTest, RendersForTheAlbumLandInThePicturesFolderEachInAFileOfItsOwn)
{
    show(design);
    const QDir pictures(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    ASSERT_TRUE(pictures.path().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))) << "the test's own pictures";
    // Lists what is there already, so that only files added by this test are counted and opened.
    const QStringList before = pictures.entryList({"*.png"});
    for (const QColor colour : {QColor(Qt::green), QColor(Qt::red)}) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(colour);
        screen->didRender(*design, picture, Zuvoroda3DViewController::RenderForAlbum);
        const auto alerts = takeAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "");
        EXPECT_EQ(alerts[0].message, "Image saved to library.");
    }
    const QStringList after = pictures.entryList({"*.png"});
    ASSERT_EQ(after.size(), before.size() + 2);
    // The colours show which picture each new file holds. If the second save had replaced the
    // first, red alone would be left; PNG keeps colours exactly, so they can be compared for
    // equality.
    QSet<QRgb> saved;
    for (const QString& name : after) {
        if (!before.contains(name))
            saved.insert(QImage(pictures.filePath(name)).pixel(0, 0));
    }
    EXPECT_EQ(saved, (QSet<QRgb>{QColor(Qt::green).rgb(), QColor(Qt::red).rgb()}));
}

TEST_F(Zuvoroda3DViewControllerTest, SavingToMyDesignsCommitsAndTellsTheLists)
{
    Zuvoroda::singleton().setUser_id(7);
    design->beginServerEdit();
    ASSERT_TRUE(webtest::waitFor([&] { return design->edit_session().has_value(); }));
    show(design);
    // The save item comes first when a user is signed in and the design has an edit session, which
    // is why both are set up before show().
    QAction* save = item().toolbarItems.first();
    ASSERT_TRUE(save);

    // When the delegate claims the save, the screen leaves the matter to it and the button stays
    // enabled.
    told.answersSave = true;
    save->trigger();
    EXPECT_EQ(told.saves, 1);
    EXPECT_TRUE(save->isEnabled());

    // Now the screen saves by itself: the button is disabled at once, and the notification and the
    // alert follow when the service has answered.
    told.answersSave = false;
    int saved = 0;
    // Added before the trigger so that the notification cannot be missed. The observer refers to
    // the local `saved`, so it has to be removed before the test returns.
    const auto token =
        akNotificationCenter::defaultCenter().addObserver("savedDesign", [&](const akNotification&) { ++saved; });
    save->trigger();
    EXPECT_FALSE(save->isEnabled());
    // An EXPECT and not an ASSERT, so the observer is removed even when the wait fails.
    EXPECT_TRUE(webtest::waitFor([&] { return saved == 1; }));
    akNotificationCenter::defaultCenter().removeObserver(token);
    const auto alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Design saved.");
}

TEST_F(Zuvoroda3DViewControllerTest, WithoutADesignSetUpDoesNothing)
{
    // An empty reference stands for no design. The screen still opens, but with no title, no
    // toolbar items and no gesture recognisers.
    show({});
    EXPECT_EQ(item().title, "");
    EXPECT_TRUE(item().toolbarItems.isEmpty());
    EXPECT_FALSE(screen->recognisersInstalled());
    EXPECT_TRUE(screen->windowTitle().isEmpty());
}

TEST_F(Zuvoroda3DViewControllerTest, ADragTurnsTheViewerAndTheLoopStopsOnceStill)
{
    show(design);
    ASSERT_TRUE(webtest::waitFor([&] { return screen->mview() != nullptr; }));
    // Switched off first, so that a changed rotation can come only from the drag.
    screen->setAutorotate(false);
    const MView::Quaternion before = screen->mview()->rotq();
    // Static, so the touch device is registered once and stays for the whole run.
    static QPointingDevice* const device = QTest::createTouchDevice();
    Zuvoroda3DGLView* view = screen->glView();
    // Each touchEvent() is a temporary that sends its event when the statement ends, so these four
    // lines arrive as four separate updates.
    QTest::touchEvent(view, device).press(0, QPoint(300, 400));
    QTest::touchEvent(view, device).move(0, QPoint(380, 400));
    QTest::touchEvent(view, device).move(0, QPoint(420, 420));
    QTest::touchEvent(view, device).release(0, QPoint(420, 420));
    EXPECT_NE(screen->mview()->rotq(), before);
    EXPECT_FALSE(screen->autorotate());
    EXPECT_TRUE(webtest::waitFor([&] { return view->paused(); }));

    // The mouse, as a desktop's user drags.
    const MView::Quaternion touched = screen->mview()->rotq();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 400));
    QTest::mouseMove(view, QPoint(380, 400));
    QTest::mouseMove(view, QPoint(420, 420));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(420, 420));
    EXPECT_NE(screen->mview()->rotq(), touched);
}

// The screen presented over a window that had a GL view of its own from the
// start, as the program's does; the picture is what the display shows.
TEST_F(Zuvoroda3DViewControllerTest, OverAWindowWithAGLViewTheModelTurnsOnTheDisplayByItselfAndByADrag)
{
    QWidget host;
    host.resize(768, 1024);
    (new QOpenGLWidget(&host))->resize(host.size());
    // An opaque sheet over the window's own GL view, so that view's picture does not show through.
    auto* cover = new QWidget(&host);
    cover->setAutoFillBackground(true);
    cover->resize(host.size());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    presentOver(host);
    expectTurnsOnTheDisplay(host);
}

// As in the program: the layout, with a GL view of its own, scaled in a
// letterbox in the window, where a GL view's frames show only when the
// letterbox draws them.
TEST_F(Zuvoroda3DViewControllerTest, InALetterboxTheModelTurnsOnTheDisplayByItselfAndByADrag)
{
    QWidget window;
    // Half of the layout's 768 by 1024 in both directions, so the layout fits the letterbox
    // exactly at scale 0.5.
    window.resize(384, 512);
    auto* layout = new QWidget;
    layout->resize(768, 1024);
    (new QOpenGLWidget(layout))->resize(layout->size());
    (new QVBoxLayout(&window))->setContentsMargins(0, 0, 0, 0);
    window.layout()->addWidget(new akLetterboxView(layout));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Presented over the layout inside the letterbox, while the pixels are checked in the outer
    // window, so the frames must pass through the scaling to be seen.
    presentOver(*layout);
    expectTurnsOnTheDisplay(window);
}

TEST_F(Zuvoroda3DViewControllerTest, TheViewerLoadsUntilAReadyMeshArrives)
{
    show(design);
    ASSERT_TRUE(webtest::waitFor([&] { return screen->mview() != nullptr; }));
    // No mesh yet means that the viewer goes on showing its loading state.
    screen->designDidUpdateMesh(*design, nullptr);
    EXPECT_TRUE(screen->mview()->loading());

    const vx::Reference<ZuvorodaMesh> mesh = octahedron();
    ASSERT_TRUE(mesh->ready());

    screen->designDidUpdateMesh(*design, mesh.get());
    EXPECT_FALSE(screen->mview()->loading());
    // Compares addresses: the viewer must hold this very mesh, not an equal one.
    EXPECT_EQ(screen->mview()->mesh().get(), mesh.get());
    EXPECT_FALSE(screen->glView()->paused());
    // The loaded model asks for the design's information with its box.
    EXPECT_TRUE(webtest::waitFor([&] { return design->extended; }));
}

TEST_F(Zuvoroda3DViewControllerTest, MailSharingFinishesTheDesignThenMailsItsServerRender)
{
    design->render_uuid = design->uuid;
    show(design);
    ASSERT_TRUE(webtest::waitFor([&] { return screen->mview() != nullptr; }));
    designtest::FakeMailProgram mail;
    screen->shareButtonAction();
    screen->shareActionSheet()->actions().at(0)->trigger();
    const QStringList arguments = mail.arguments();
    // Read after the mail's arguments, because the design has to be finished on the service before
    // the mail goes out.
    EXPECT_TRUE(service.design(design->uuid->toStdString()).finished);
    EXPECT_EQ(designtest::FakeMailProgram::value(arguments, "--subject"), "Ring");
    // Opens the attachment as an image, so a missing or unreadable file fails too: it would have
    // no size.
    EXPECT_EQ(QImage(designtest::FakeMailProgram::value(arguments, "--attach")).size(), QSize(400, 400));
}

TEST_F(Zuvoroda3DViewControllerTest, FeedAndTweetSharingOpenTheBrowserOnceTheDesignIsFinished)
{
    zuvorodatest::OpenedUrls opened{{"https"}};
    show(design);
    // The number serves twice, as the button's place in the sheet and as the count of addresses
    // opened so far. Waiting in each round keeps the two addresses in order.
    for (const int button : {1, 2}) {
        screen->shareButtonAction();
        screen->shareActionSheet()->actions().at(button)->trigger();
        EXPECT_TRUE(webtest::waitFor([&] { return opened.urls.size() == button; }));
    }
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0].path(), "/dialog/feed");
    EXPECT_EQ(opened.urls[1].path(), "/intent/tweet");
}

TEST_F(Zuvoroda3DViewControllerTest, APlacementReportsItsMeshOnDone)
{
    struct Placed : ZuvorodaMeshPlacementDelegate {
        std::vector<ZuvorodaMesh*> meshes;
        void zuvorodaMeshPlacedAtLocation(ZuvorodaMesh& mesh, const std::array<float, 3>&) override
        {
            meshes.push_back(&mesh);
        }
    } placed;
    show(design);
    // An empty mesh is enough, since the test looks only at which mesh is reported, not at its
    // shape.
    const vx::Reference<ZuvorodaMesh> mesh = new ZuvorodaMesh;
    screen->placeMeshIn3DView(mesh, &placed);
    EXPECT_EQ(item().title, "Place Design");
    EXPECT_FALSE(item().leftBarButtonItem);
    EXPECT_TRUE(item().leftItemsSupplementBackButton);
    ASSERT_TRUE(item().rightBarButtonItem);
    EXPECT_EQ(item().rightBarButtonItem->text(), "Done");
    EXPECT_TRUE(item().rightBarButtonItem->isEnabled());
    item().rightBarButtonItem->trigger();
    // The second press must report nothing: the list below holds the mesh once.
    item().rightBarButtonItem->trigger();
    EXPECT_EQ(placed.meshes, std::vector<ZuvorodaMesh*>{mesh.get()});
}
