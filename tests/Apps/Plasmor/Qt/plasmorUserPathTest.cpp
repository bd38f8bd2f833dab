// The whole of a user's path through the real window, in the order a new
// user takes it, with a picture of the window at each stage kept under the
// build folder.
#include "plasmorWindowPathFixture.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Apps/Plasmor/Qt/ui/Help/uiStartupSlideshowViewController.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"
#include "Modules/Sculpt/dataModel/alg/export/akDMASculptObjExport.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class UserPathTest : public windowpathtest::WindowPathTest {
protected:
    UserPathTest() { firstStart = true; }

    /// Pages an introduction that stands over the window to its end with
    /// its dots and closes it with "Done".
    void skipSlideshow()
    {
        uiStartupSlideshowViewController* slideshow = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* child : delegate->mainView()->findChildren<QWidget*>())
                if (auto* shown = dynamic_cast<uiStartupSlideshowViewController*>(child); shown && shown->isVisible())
                    slideshow = shown;
            return slideshow != nullptr;
        })) << "the introduction of a first start and of each room's first visit";
        QPointer<uiStartupSlideshowViewController> showing = slideshow;
        uiHelpPageControl* dots = slideshow->pageControl();
        for (int page = 0; page < 10 && !slideshow->doneButton()->isEnabled(); ++page)
            QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(dots->width() - 5, dots->height() / 2));
        ASSERT_TRUE(slideshow->doneButton()->isEnabled());
        pressButton(slideshow->doneButton());
        ASSERT_TRUE(waitFor([&] { return !showing || !showing->isVisible(); }));
    }
    /// The window as the user sees it, kept as the stage's picture.
    void picture(const char* stage)
    {
        QDir folder(QStringLiteral(QT_TESTCASE_BUILDDIR "/user-path"));
        if (stages == 0)
            folder.removeRecursively();  // no picture of an earlier run stays
        folder.mkpath(QStringLiteral("."));
        QTest::qWait(300);
        const QString file = folder.filePath(
            QStringLiteral("%1-%2.png").arg(++stages, 2, 10, QLatin1Char('0')).arg(QLatin1String(stage)));
        EXPECT_TRUE(delegate->window()->grab().save(file)) << file.toStdString();
    }
    /// The figure as the document holds it: its skeleton's joints and its
    /// sculpt mesh with its paint, as the mesh's own export writes them.
    /// The camera and the projection that follows it are the view's, which
    /// opening a project frames again.
    QByteArray fingerprint()
    {
        akContext call(akContext::Const);
        QByteArray figure;
        if (const akDMD::Skeleton* skeleton = akDMD::findSkeleton()) {
            vx::vector<akDMD::Skeleton::Vertex*> joints;
            skeleton->vertices(joints);
            for (const akDMD::Skeleton::Vertex* joint : joints)
                figure.append(reinterpret_cast<const char*>(joint->position().data()), 3 * sizeof(double));
        }
        for (const akDMD::Object* object : delegate->uiApp().getCurrentDocument()->model()->getObjects()) {
            const auto* sculpt = object->findAttribute<akDMD::SculptMesh>();
            const QString zip = scratch.filePath(QStringLiteral("figure.zip"));
            vxUtil::Progress progress;
            if (!sculpt || !akDMA::sculptObjExportZip(sculpt, vxString::IString(L"figure"),
                                                      vxString::IString(zip.toStdWString().c_str()), progress))
                continue;
            const auto [status, entries] = vxTest::runCommand("unzip -p '" + zip.toStdString() + "'");
            EXPECT_EQ(status, 0);
            // The export's own time stamps are no part of the figure.
            QByteArray written = QByteArray::fromStdString(entries);
            for (qsizetype stamp = written.indexOf("# File Created"); stamp >= 0;
                 stamp = written.indexOf("# File Created", stamp))
                written.remove(stamp, written.indexOf('\n', stamp) - stamp);
            figure += written;
        }
        return figure;
    }
    /// The rooms' overlay brought back; the room's tools go once it is in.
    void backToTheRooms()
    {
        BladeControllerManager::instance().tabHandlesVC()->expandOverlayTapped(nullptr);
        ASSERT_TRUE(waitFor([&] {
            return !panel<SculptToolsViewController>() && !panel<PaintToolsViewController>() &&
                   !panel<PhotoShootToolsViewController>();
        }));
    }
    void bakeWithProgress()
    {
        bake();
        ASSERT_TRUE(delegate->alertOverlay());
        EXPECT_TRUE(delegate->alertOverlay()->hasProgressBar());
        EXPECT_TRUE(
            waitFor([&] { return !delegate->alertOverlay() || delegate->alertOverlay()->progressValue() > 0; }, 60000));
        picture("bake");
        EXPECT_EQ(overlaysLastWords(), QStringLiteral("Conversion finished"));
    }

    QTemporaryDir scratch;
    int stages = 0;
};

TEST_F(UserPathTest, FromTheFirstStartToTheExportedArchive)
{
    VX_REQUIRE_TOOL("unzip");
    VX_REQUIRE_TOOL("assimp");
    VX_REQUIRE_TOOL("pngcheck");

    // The first start, its introduction skipped.
    ASSERT_NO_FATAL_FAILURE(skipSlideshow());
    ASSERT_TRUE(waitFor([&] { return workspace().dashboard() && workspace().dashboard()->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return !delegate->splashScreenView(); }));
    picture("first-start");

    // A new project from the starting skeleton: a limb drawn, a joint moved.
    pressCreateNew();
    ASSERT_NO_FATAL_FAILURE(skipSlideshow());
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() != nullptr; }));
    CreateToolsViewController& create = *panel<CreateToolsViewController>();
    pressButton(create.buttons()[0]);
    ASSERT_EQ(call("getCurrentTool").toString(), QStringLiteral("impDrawTool"));
    EXPECT_TRUE(stroke({541, 395}, {650, 300})) << "a limb drawn from the hand";
    pressButton(create.buttons()[1]);
    ASSERT_EQ(call("getCurrentTool").toString(), QStringLiteral("impMoveTool"));
    EXPECT_TRUE(stroke({255, 395}, {215, 350})) << "the other hand moved";
    picture("skeleton");

    // The bake, with its progress.
    bakeWithProgress();
    ASSERT_EQ(workspace().currentMode(), scpMainViewController::SculptMode);

    // A symmetric sculpt stroke off the middle.
    pressButton(tab("Sculpt"));
    ASSERT_NO_FATAL_FAILURE(skipSlideshow());
    ASSERT_TRUE(waitFor([&] { return panel<SizeStrengthViewController>() != nullptr; }));
    EXPECT_TRUE(akProperty::getSessionProperties().at(QStringLiteral("ak.sculpt.symmetry"))->boolValue());
    EXPECT_TRUE(stroke({374, 420}, {374, 560})) << "sculpted";
    picture("sculpt");

    // A paint stroke in a colour chosen on the swatch palette.
    backToTheRooms();
    pressButton(tab("Paint"));
    ASSERT_NO_FATAL_FAILURE(skipSlideshow());
    ASSERT_TRUE(waitFor([&] { return panel<PaintToolsViewController>() != nullptr; }));
    PaintToolsViewController& paint = *panel<PaintToolsViewController>();
    // The room is in once its brush is the engine's tool.
    ASSERT_TRUE(waitFor([&] { return call("getCurrentTool").toString() == QStringLiteral("PaintBrush"); }));
    pressButton(paint.colorToolbarButton());
    ASSERT_TRUE(waitFor([&] { return panel<SwatchPaletteViewController>() != nullptr; }));
    iPColorSelectorViewController& picker = *panel<SwatchPaletteViewController>()->colorSelectorViewControllerInBlade();
    if (picker.colorSelectorView()->isHidden())
        pressButton(picker.showPaletteButton());
    iPColorSelectorView& swatches = *picker.colorSelectorView();
    ASSERT_TRUE(waitFor([&] { return swatches.isVisible(); }));
    const QImage unpainted = workspace().glView()->grabFramebuffer();
    const int swatch = farthestSwatchFrom(swatches, unpainted);
    QTest::mouseClick(&swatches, Qt::LeftButton, {}, swatches.chips()[swatch]->geometry().center());
    const QColor chosen = swatches.colors()[swatch];
    ASSERT_TRUE(stroke({384, 420}, {384, 560})) << "painted";
    EXPECT_LT(distanceOnTheStroke(workspace().glView()->grabFramebuffer(), chosen),
              distanceOnTheStroke(unpainted, chosen) * 0.8);
    picture("paint");

    // A texture of the application's projected onto the body.
    pressButton(paint.textureSwitch());
    pressButton(paint.textureToolbarButton());
    ASSERT_TRUE(waitFor([&] { return panel<ImageSearchViewController>() != nullptr; }));
    ImageSearchViewController& browser = *panel<ImageSearchViewController>();
    HierarchyStripView& strip = *browser.collectionView();
    ASSERT_GE(strip.numberOfItemsInSection(0), 3);
    tapCell(strip, {0, 2});  // the first group after the import sources
    ASSERT_TRUE(waitFor([&] { return browser.samples() && !browser.samples()->isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return strip.isUserInteractionEnabled(); }));
    tapCell(strip, {1, 0});
    const auto brushTexture = [] {
        return akProperty::getSessionProperties().at(ImageSearchViewController::kTextureProperty)->stringValue();
    };
    EXPECT_EQ(brushTexture(), browser.samples()->front().resourceName());
    EXPECT_EQ(call("getCurrentTool").toString(), QStringLiteral("ProjPaintBrush"));
    EXPECT_TRUE(stroke({384, 420}, {384, 560})) << "projected";
    picture("projection");

    // A picture of the figure from the render room, saved.
    backToTheRooms();
    pressButton(tab("Render"));
    ASSERT_NO_FATAL_FAILURE(skipSlideshow());
    ASSERT_TRUE(waitFor([&] { return panel<PhotoShootToolsViewController>() != nullptr; }));
    PhotoShootToolsViewController& render = *panel<PhotoShootToolsViewController>();
    ASSERT_TRUE(pictureShown(render));
    const QString saved = scratch.filePath(QStringLiteral("vexling.png"));
    PhotoShootToolsViewController::setPictureFileChooser([&](QWidget*) { return saved; });
    pressButton(render.exportButton());
    PhotoShootToolsViewController::setPictureFileChooser({});
    const auto [checked, pngcheck] = vxTest::runCommand("pngcheck -q '" + saved.toStdString() + "' 2>&1");
    EXPECT_EQ(checked, 0) << pngcheck;
    picture("render");

    // Saved, closed and reopened: the same document.
    const QByteArray beforeClosing = fingerprint();
    ASSERT_FALSE(beforeClosing.isEmpty());
    saveAndGoBack();
    ASSERT_TRUE(workspace().dashboard());
    const QString project = workspace().currentAsset().filename();
    picture("projects");
    openFromBrowser(project);
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SculptMode);
    EXPECT_TRUE(fingerprint() == beforeClosing) << "the reopened document equals the saved one";
    picture("reopened");

    // Undo and redo of the last edit, from the corners.
    backToTheRooms();
    pressButton(tab("Sculpt"));
    ASSERT_TRUE(waitFor([&] { return panel<SizeStrengthViewController>() != nullptr; }));
    ASSERT_TRUE(stroke({374, 440}, {374, 520}));
    const QByteArray edited = fingerprint();
    EXPECT_FALSE(edited == beforeClosing);
    pressButton(workspace().undoButton());
    EXPECT_TRUE(fingerprint() == beforeClosing) << "undone";
    pressButton(workspace().redoButton());
    EXPECT_TRUE(fingerprint() == edited) << "redone";
    picture("undo-redo");

    // The export, read by the outside tools.
    VornDetailsViewController* card = openCard();
    ASSERT_TRUE(card);
    // The edit is saved first: a changed project offers only the saves.
    ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Save (overwrite existing)")));
    ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Export Mesh")));
    QWidget* sendToDocuments = nullptr;
    ASSERT_TRUE(waitFor([&] {
        sendToDocuments =
            card->childVCForDetails() ? card->childVCForDetails()->findChild<QWidget*>("Save to Downloads") : nullptr;
        return sendToDocuments && sendToDocuments->isVisible();
    }));
    QTest::mouseClick(sendToDocuments, Qt::LeftButton);
    const QString stem = QFileInfo(workspace().currentAsset().filename()).completeBaseName();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    ASSERT_TRUE(downloads.startsWith(home.path() + '/')) << "the test's own: " << downloads.toStdString();
    const QString archive = QDir(downloads).filePath(stem + QStringLiteral(".zip"));
    ASSERT_TRUE(waitFor([&] { return !delegate->alertOverlay() && QFile::exists(archive); }, 180000));
    QMessageBox* savedWord = nullptr;
    ASSERT_TRUE(waitFor([&] { return (savedWord = card->findChild<QMessageBox*>()) && savedWord->isVisible(); }))
        << "the export says where the archive went";
    EXPECT_TRUE(savedWord->text().contains(QFileInfo(archive).fileName())) << savedWord->text().toStdString();
    picture("export");
    savedWord->buttons().front()->click();
    const std::string zip = archive.toStdString();
    EXPECT_EQ(vxTest::runCommand("unzip -t '" + zip + "' >/dev/null").first, 0);
    const QString folder = scratch.filePath(QStringLiteral("export"));
    ASSERT_EQ(vxTest::runCommand("unzip -q '" + zip + "' -d '" + folder.toStdString() + "'").first, 0);
    const QStringList objs = QDir(folder).entryList({QStringLiteral("*.obj")});
    ASSERT_EQ(objs.size(), 1);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.mtl")}).size(), 1);
    EXPECT_GE(QDir(folder).entryList({QStringLiteral("*.png")}).size(), 1);
    const auto [loaded, info] =
        vxTest::runCommand("assimp info '" + QDir(folder).filePath(objs.front()).toStdString() + "' 2>&1");
    EXPECT_EQ(loaded, 0) << info;
}

}  // namespace
