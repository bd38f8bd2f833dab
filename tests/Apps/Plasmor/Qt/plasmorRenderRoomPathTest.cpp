// The render room through the real window: after the bake, a light rig, a
// background preset, the user's photo, an effect and a frame, the live view
// and the picture, and the picture saved; the window goes on while a picture
// is composed, and leaving takes the room's overlay along.
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootEffectLayer.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootPresetStrip.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Base/RuntimeBinding/vxRTBObjCClient.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Bridge/akProperty.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIDocument.h"
#include "plasmorWindowPathFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QTransform>
#include <QVector3D>

#include <algorithm>
#include <optional>

namespace {

class RenderRoomPathTest : public windowpathtest::WindowPathTest {
protected:
    void TearDown() override
    {
        PhotoShootToolsViewController::setImageFileChooser({});
        PhotoShootToolsViewController::setPictureFileChooser({});
        WindowPathTest::TearDown();
    }

    /// Taps a cell of the strip's top level (or, in section 1, a user's
    /// background), then waits for the new picture on the stage.
    void tapCell(PhotoShootToolsViewController& room, int section, int item)
    {
        HierarchyCell* cell = room.navigator()->collectionView()->cellForItem({section, item});
        ASSERT_TRUE(cell) << section << ", " << item;
        QTest::mouseClick(cell, Qt::LeftButton);
        ASSERT_TRUE(pictureShown(room));
    }
    void switchMode(PhotoShootToolsViewController& room, int mode)
    {
        QTest::mousePress(room.buttons()[mode], Qt::LeftButton);
        QTest::mouseRelease(room.buttons()[mode], Qt::LeftButton);
    }
    /// Where a picture shows the grey figure (not a coloured background, a
    /// dark view or a shadow), shrunk to 64 x 48 cells.
    static QImage silhouette(const QImage& picture)
    {
        const QImage small = picture.convertToFormat(QImage::Format_RGB32)
                                 .scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage mask(small.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) {
                const QColor pixel = small.pixelColor(x, y);
                const int low = std::min({pixel.red(), pixel.green(), pixel.blue()});
                const int high = std::max({pixel.red(), pixel.green(), pixel.blue()});
                mask.setPixelColor(x, y, high - low < 25 && low > 55 ? Qt::white : Qt::black);
            }
        return mask;
    }
    /// The share of cells set in either mask that are set in both.
    static double overlap(const QImage& a, const QImage& b)
    {
        int both = 0, either = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const bool inA = qGray(a.pixel(x, y)) > 128, inB = qGray(b.pixel(x, y)) > 128;
                both += inA && inB;
                either += inA || inB;
            }
        return either ? double(both) / either : 0;
    }
    /// The room's own overlay is up.
    bool processingFilm() const
    {
        return delegate->alertOverlay() && delegate->alertOverlay()->message() == QStringLiteral("Processing film...");
    }
    static QString session(const char* key)
    {
        return akProperty::getSessionProperties()
            .at(QStringLiteral("ak.tools.SculptRender.") + QLatin1String(key))
            ->stringValue();
    }
    static bool symmetryOn()
    {
        return akProperty::getSessionProperties().at(QStringLiteral("ak.sculpt.symmetry"))->boolValue();
    }
    static void setSymmetry(bool on)
    {
        akProperty::getSessionProperties().at(QStringLiteral("ak.sculpt.symmetry"))->setBool(on);
    }
    /// The camera's up direction.
    static QVector3D cameraUp()
    {
        const QVariantList up = QJsonDocument::fromJson(call("getCurrentCameraAsJSON").toString().toUtf8())
                                    .object()
                                    .value(QStringLiteral("camera"))
                                    .toObject()
                                    .value(QStringLiteral("up"))
                                    .toArray()
                                    .toVariantList();
        return up.size() == 3 ? QVector3D(up[0].toFloat(), up[1].toFloat(), up[2].toFloat()) : QVector3D();
    }
    bool renderToolInHand() const { return call("getCurrentTool").toString() == QStringLiteral("SculptRender"); }
    static int framebuffersInUse()
    {
        const akContext look(akContext::Const);
        return akSupport::ci().get<akGR::DrawSystem>()->getFBOPool().numInUse();
    }
    /// Taps a light rig and goes on without waiting for its picture.
    static void chooseRig(PhotoShootToolsViewController& room, int rig)
    {
        QTest::mouseClick(room.navigator()->collectionView()->cellForItem({0, rig}), Qt::LeftButton);
    }
};

TEST_F(RenderRoomPathTest, StagesThePictureAndSavesIt)
{
    VX_REQUIRE_TOOL("pngcheck");
    workspace().startNewProject();
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() != nullptr; }));
    bake();
    ASSERT_EQ(overlaysLastWords(), QStringLiteral("Conversion finished"));
    ASSERT_TRUE(tab("Sculpt") && tab("Paint") && tab("Render"));

    pressButton(tab("Render"));
    ASSERT_TRUE(waitFor([&] { return panel<PhotoShootToolsViewController>() != nullptr; }));
    PhotoShootToolsViewController& room = *panel<PhotoShootToolsViewController>();
    // An event queued once the overlay is up runs before the picture lands:
    // the picture is made off the window's thread.
    ASSERT_TRUE(waitFor([&] { return processingFilm(); }));
    std::optional<bool> landedFirst;
    QTimer::singleShot(0, [&] { landedFirst = room.showsPicture(); });
    ASSERT_TRUE(waitFor([&] { return landedFirst.has_value(); }));
    EXPECT_FALSE(*landedFirst) << "the window waited for the picture";
    // The mode's prompt fades 30 s after the room showed it, however the
    // modes change meanwhile.
    {
        const int due = room.promptClearDue();
        ASSERT_GT(due, 2000) << "the entry's prompt still up";
        ASSERT_TRUE(waitFor([&] { return room.promptClearDue() < due - 500; }));
        switchMode(room, PhotoShootToolsViewController::Backgrounds);
        switchMode(room, PhotoShootToolsViewController::LightRigs);
        EXPECT_LT(room.promptClearDue(), due - 500) << "put off by the new modes";
    }
    ASSERT_TRUE(pictureShown(room)) << "the stage covers the live view";
    EXPECT_EQ(call("getCurrentTool").toString(), QStringLiteral("SculptRender"));
    EXPECT_TRUE(workspace().undoButton()->isHidden()) << "the room hides undo and redo";

    // The stage casts its shadow on the backdrop, most of it just above.
    {
        const QImage backdrop = room.backdrop()->grab().toImage();
        const double scale = backdrop.devicePixelRatio();
        const QRectF stage = room.effectLayer()->shownStage();
        const auto shade = [&](double x, double y) {
            return backdrop.pixelColor((QPointF(x, y) * scale).toPoint()).red();
        };
        EXPECT_LT(shade(stage.center().x(), stage.top() - 4), 26) << "above";
        EXPECT_LT(shade(stage.left() - 3, stage.center().y()), 26) << "beside";
        EXPECT_EQ(shade(stage.center().x(), stage.bottom() + 40), 31) << "far below, the bare backdrop";
    }

    // A light rig, each on its stage plate.
    ASSERT_GE(room.lightRigs().size(), 2);
    for (int i = 0; i < room.lightRigs().size(); ++i)
        EXPECT_EQ(room.navigator()->collectionView()->cellForItem({0, i})->backgroundImage(),
                  vornPanelIcon(QStringLiteral("Render_LightRigBackplate.png")).toImage())
            << i;
    tapCell(room, 0, 1);
    EXPECT_EQ(session("activeLightRig"), room.lightRigs()[1]);
    // Under the picture the live view draws no frame, whatever the rig.
    const int framesUnderThePicture = workspace().glView()->framesDrawn();
    tapCell(room, 0, 0);
    tapCell(room, 0, 1);
    EXPECT_EQ(workspace().glView()->framesDrawn(), framesUnderThePicture);
    // A rig chosen while the figure is drawn for another: that render ends
    // there, its buffer given back, and only the last rig's picture stays,
    // the one it gives when chosen alone.
    {
        const QImage lit = room.effectLayer()->contents();
        akUI::Document& document = *akPlatformApplication()->getCurrentDocument();
        int slicesDrawn = 0;
        const vx::Reference<vxRTB::ObjCClient<akUI::Document*>> slices(
            new vxRTB::ObjCClient<akUI::Document*>([&](akUI::Document*) { ++slicesDrawn; }));
        slices->connect(document.sigOffscreenRenderBegin);
        chooseRig(room, 0);
        ASSERT_TRUE(waitFor([&] { return slicesDrawn > 0; }));
        const int drawing = framebuffersInUse();
        chooseRig(room, 1);
        EXPECT_EQ(framebuffersInUse(), drawing - 1) << "the replaced render's buffer went back at once";
        ASSERT_TRUE(pictureShown(room));
        EXPECT_TRUE(room.effectLayer()->contents() == lit);
    }

    // A background preset: "Photos", "Camera", "Transparent", then the presets.
    switchMode(room, PhotoShootToolsViewController::Backgrounds);
    tapCell(room, 0, 4);
    EXPECT_EQ(room.activeBackground(), 1);

    // The user's photo becomes the background, in its opened folder.
    PhotoShootToolsViewController::setImageFileChooser(
        [](QWidget*) { return QStringLiteral(PLASMOR_TEST_DATA "/PhotoRoom/photo.png"); });
    QTest::mouseClick(room.navigator()->collectionView()->cellForItem({0, 0}), Qt::LeftButton);
    ASSERT_TRUE(pictureShown(room));
    EXPECT_FALSE(room.activeBackgroundName().isEmpty());
    EXPECT_EQ(room.navigator()->backgroundImages().size(), 1);

    // An effect: a blur and a blue tint, chosen while another is composed;
    // only its picture stays, the one it gives when chosen alone.
    switchMode(room, PhotoShootToolsViewController::Effects);
    QTest::mouseClick(room.navigator()->collectionView()->cellForItem({0, 2}), Qt::LeftButton);
    ASSERT_TRUE(room.isComposing());
    tapCell(room, 0, 4);
    EXPECT_EQ(room.activeEffect(), 3);
    const QImage superseding = room.effectLayer()->contents();
    tapCell(room, 0, 2);
    tapCell(room, 0, 4);
    EXPECT_TRUE(room.effectLayer()->contents() == superseding);

    // A frame with a border, portrait.
    switchMode(room, PhotoShootToolsViewController::Frames);
    tapCell(room, 0, 0);
    EXPECT_EQ(room.activeFrame(), 0);

    // A touch on the scene shows the live view; its end composes again.
    QTest::mousePress(workspace().glView(), Qt::LeftButton, {}, workspace().glView()->rect().center());
    EXPECT_FALSE(room.showsPicture());
    QTest::mouseRelease(workspace().glView(), Qt::LeftButton, {}, workspace().glView()->rect().center());
    ASSERT_TRUE(pictureShown(room)) << "the picture comes back after the touch";

    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("vexling.png"));
    PhotoShootToolsViewController::setPictureFileChooser([&](QWidget*) { return saved; });
    pressButton(room.exportButton());
    EXPECT_FALSE(room.exportButton()->isSelected());
    const auto [status, output] = vxTest::runCommand("pngcheck -q '" + saved.toStdString() + "' 2>&1");
    EXPECT_EQ(status, 0) << output;
    const QImage picture(saved);
    const double scale = workspace().glView()->devicePixelRatioF();
    EXPECT_EQ(picture.size(), (QSizeF(workspace().size()) * scale).toSize()) << "the screen's size in pixels";
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white)) << "the frame's border";

    // On its side without a border, the picture is saved upright.
    tapCell(room, 0, 3);
    const QString turned = folder.filePath(QStringLiteral("landscape.png"));
    PhotoShootToolsViewController::setPictureFileChooser([&](QWidget*) { return turned; });
    pressButton(room.exportButton());
    const QImage landscape(turned);
    EXPECT_EQ(landscape.size(), picture.size().transposed());
    EXPECT_NE(landscape.pixelColor(2, 2), QColor(Qt::white));

    // A share cancelled leaves the clipboard as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    PhotoShootToolsViewController::setPictureFileChooser([](QWidget*) { return QString(); });
    pressButton(room.exportButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    // On a landscape stage the live view stands as the picture does, the
    // figure without effect, touched and let go.
    switchMode(room, PhotoShootToolsViewController::Effects);
    tapCell(room, 0, 0);
    const QImage shown = room.effectLayer()->contents().transformed(QTransform().rotate(90));
    akGLView* view = workspace().glView();
    QTest::mousePress(view, Qt::LeftButton, {}, view->rect().center());
    ASSERT_FALSE(room.showsPicture());
    const QImage live = view->grabFramebuffer();
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->rect().center());
    ASSERT_TRUE(pictureShown(room));
    EXPECT_GT(live.width(), live.height()) << "the live view takes the landscape stage";
    const QImage figure = silhouette(shown);
    const QImage seen = silhouette(live);
    const double upright = overlap(seen, figure);
    EXPECT_GT(upright, 0.5);
    for (const int turn : {90, 180, 270})
        EXPECT_GT(upright, overlap(seen, silhouette(shown.transformed(QTransform().rotate(turn))))) << turn;

    // Left while a picture is composed: the overlay goes with the room and
    // the picture lands nowhere.
    tapCell(room, 0, 2);
    QTest::mouseClick(room.navigator()->collectionView()->cellForItem({0, 4}), Qt::LeftButton);
    ASSERT_TRUE(processingFilm());
    BladeControllerManager::instance().tabHandlesVC()->expandOverlayTapped(nullptr);
    ASSERT_TRUE(waitFor([&] { return !panel<PhotoShootToolsViewController>(); }));
    EXPECT_FALSE(processingFilm()) << "the overlay outlived the room";
    EXPECT_FALSE(room.isComposing());

    // Quitting in the room on its landscape stage, symmetry off: the next
    // start is in that room with symmetry off, the scene rolled once for the
    // stage, and upright outside the room.
    ASSERT_TRUE(waitFor([&] { return !renderToolInHand(); }));
    const QVector3D sceneUp = cameraUp();
    pressButton(tab("Render"));
    ASSERT_TRUE(waitFor([&] { return panel<PhotoShootToolsViewController>() && renderToolInHand(); }));
    ASSERT_TRUE(pictureShown(*panel<PhotoShootToolsViewController>()));
    const QVector3D onItsSide = cameraUp();
    ASSERT_LT(QVector3D::dotProduct(onItsSide, sceneUp), 0.1) << "the landscape stage rolls the scene";
    setSymmetry(false);
    // The browser the launch showed stands over the workspace no longer.
    workspace().dismissDashboard();
    // A rig chosen as it quits, its picture still to come, is kept.
    PhotoShootToolsViewController& quitting = *panel<PhotoShootToolsViewController>();
    switchMode(quitting, PhotoShootToolsViewController::LightRigs);
    chooseRig(quitting, 0);
    const QString lastRig = quitting.lightRigs()[0];
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    ASSERT_TRUE(waitFor([&] { return panel<PhotoShootToolsViewController>() && renderToolInHand(); }))
        << "the room it was left in";
    EXPECT_EQ(session("activeLightRig"), lastRig);
    EXPECT_FALSE(symmetryOn());
    EXPECT_GT(QVector3D::dotProduct(cameraUp(), onItsSide), 0.99) << "rolled once";
    BladeControllerManager::instance().tabHandlesVC()->expandOverlayTapped(nullptr);
    ASSERT_TRUE(waitFor([&] { return !renderToolInHand(); }));
    EXPECT_GT(QVector3D::dotProduct(cameraUp(), sceneUp), 0.99) << "upright outside the room";

    // Quitting while a tapped room slides in: the next start is in the room
    // the user chose, not on the overlay it was leaving.
    const TabHandlesViewController& handles = *BladeControllerManager::instance().tabHandlesVC();
    ASSERT_TRUE(waitFor([&] { return handles.overlayViewShownStatus(); }));
    pressButton(tab("Sculpt"));
    ASSERT_FALSE(handles.currentTab()) << "still sliding in";
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    EXPECT_TRUE(waitFor([&] { return rooms.currentRoom() == QLatin1String("Sculpt"); })) << "the room chosen";

    // Gone to the projects from the room's card: the room stays down under
    // the browser, with neither its stage nor its message over it.
    pressButton(tab("Render"));
    ASSERT_TRUE(waitFor([&] { return panel<PhotoShootToolsViewController>() != nullptr; }));
    PhotoShootToolsViewController& left = *panel<PhotoShootToolsViewController>();
    ASSERT_TRUE(pictureShown(left));
    saveAndGoBack();
    ASSERT_TRUE(dashboard() && dashboard()->isVisible());
    EXPECT_FALSE(left.backdrop()) << "the stage stood up again";
    EXPECT_FALSE(processingFilm());
}

// Every choice of the room, saved from the card opened over it and opened
// again from the browser, is the room's again on the next entry, the last
// rig too, chosen while the picture of another was drawn and saved before
// its own came. A new figure from the skeleton, asked from the card opened
// while a rig's picture is drawn, is the project the next start reopens.
TEST_F(RenderRoomPathTest, KeepsItsChoicesThroughASaveAndAnOpen)
{
    pressCreateNew();
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() != nullptr; }));
    bake();
    ASSERT_EQ(overlaysLastWords(), QStringLiteral("Conversion finished"));
    pressButton(tab("Render"));
    ASSERT_TRUE(waitFor([&] { return panel<PhotoShootToolsViewController>() != nullptr; }));
    PhotoShootToolsViewController& room = *panel<PhotoShootToolsViewController>();
    ASSERT_TRUE(pictureShown(room));

    ASSERT_GE(room.lightRigs().size(), 2);
    switchMode(room, PhotoShootToolsViewController::Backgrounds);
    tapCell(room, 0, 3 + 3);  // after "Photos", "Camera" and "Transparent"
    switchMode(room, PhotoShootToolsViewController::Effects);
    tapCell(room, 0, 1 + 2);  // after "None"
    switchMode(room, PhotoShootToolsViewController::Frames);
    tapCell(room, 0, 1);
    ASSERT_EQ(room.backgrounds().value(room.activeBackground()), QStringLiteral("Brown_Ramp.xml"));
    ASSERT_EQ(room.effects().value(room.activeEffect()), QStringLiteral("Sepia_3.xml"));
    switchMode(room, PhotoShootToolsViewController::LightRigs);
    int slicesDrawn = 0;
    const vx::Reference<vxRTB::ObjCClient<akUI::Document*>> slices(
        new vxRTB::ObjCClient<akUI::Document*>([&](akUI::Document*) { ++slicesDrawn; }));
    slices->connect(akPlatformApplication()->getCurrentDocument()->sigOffscreenRenderBegin);
    chooseRig(room, 0);
    ASSERT_TRUE(waitFor([&] { return slicesDrawn > 0; }));
    chooseRig(room, 1);
    const QString rig = room.lightRigs()[1];

    saveAndGoBack();
    ASSERT_TRUE(dashboard() && dashboard()->isVisible());
    const QString project = workspace().currentAsset().filename();
    openFromBrowser(project);
    ASSERT_TRUE(waitFor([&] { return tab("Render") && tab("Render")->isVisible(); }));
    pressButton(tab("Render"));
    ASSERT_TRUE(waitFor([&] { return panel<PhotoShootToolsViewController>() && renderToolInHand(); }));
    PhotoShootToolsViewController& reopened = *panel<PhotoShootToolsViewController>();
    ASSERT_TRUE(pictureShown(reopened));
    EXPECT_EQ(session("activeLightRig"), rig);
    EXPECT_EQ(reopened.activeBackground(), 3) << "Brown Ramp";
    EXPECT_EQ(reopened.activeEffect(), 2) << "Sepia 3";
    EXPECT_EQ(reopened.activeFrame(), 1) << "portrait without a border";

    // The card, opened while the rig's picture is drawn, saves the project
    // and makes the new figure.
    chooseRig(reopened, 0);
    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Save (overwrite existing)")));
    ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("New Vexling from Skeleton")));
    ASSERT_TRUE(waitFor([&] { return workspace().currentMode() == scpMainViewController::SkeletonMode; }));
    const QString copy = workspace().currentAsset().filename();
    EXPECT_NE(copy, project);
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    EXPECT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() != nullptr; }));
    EXPECT_EQ(workspace().currentAsset().filename(), copy);
    EXPECT_FALSE(call("sculptCheckIfBaked").toBool());
}

}  // namespace
