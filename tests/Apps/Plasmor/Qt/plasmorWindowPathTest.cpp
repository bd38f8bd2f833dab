// The user's path through the real window: the browser, the rooms, the bake,
// the brushes and their blade, the project card, with the mouse on real
// widgets and the figure.
#include "plasmorWindowPathFixture.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsTestServer.h"
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Apps/Plasmor/Qt/ui/Help/uiStartupSlideshowViewController.h"
#include "Framework/UI/akUIApplication.h"

#include <QFile>
#include <QPointer>
#include <QSettings>

namespace {

using windowpathtest::WindowPathTest;

// A first start, a new project, a cancelled bake and a finished one, a
// stroke undone and redone from the corners, then the card: the projects
// (which saves), back to the skeleton as a new project baked and saved in
// turn, and the first baked project reopened at its stage.
TEST_F(WindowPathTest, FromTheBrowserThroughTheBakeToTheCardAndBack)
{
    // The user has agreed to usage analytics.
    analyticstest::AnalyticsTestServer analytics;
    analytics.configure(delegate->userDefaults());
    uiUserDefaultsAdditions::setAnalyticsStatus(delegate->userDefaults(), 3);

    pressCreateNew();
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() && !workspace().dashboard(); }));
    EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder).size(), 1) << "saved at once";

    bake();
    ASSERT_TRUE(delegate->alertOverlay());
    EXPECT_TRUE(delegate->alertOverlay()->hasProgressBar());
    pressButton(delegate->alertOverlay()->cancelButton());
    EXPECT_EQ(overlaysLastWords(), QStringLiteral("Conversion cancelled"));
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SkeletonMode);
    EXPECT_FALSE(call("sculptCheckIfBaked").toBool());

    bake();
    EXPECT_EQ(overlaysLastWords(), QStringLiteral("Conversion finished"));
    ASSERT_EQ(workspace().currentMode(), scpMainViewController::SculptMode);
    ASSERT_TRUE(tab("Sculpt"));
    pressButton(tab("Sculpt"));
    ASSERT_TRUE(waitFor([&] { return panel<SizeStrengthViewController>() != nullptr; }));
    // The create room entered from the browser, the bake, the sculpt room.
    ASSERT_TRUE(waitFor([&] { return analytics.events().size() >= 3; }));
    EXPECT_EQ(analytics.names(), QStringList({"room", "converted", "room"}));
    auto destination = [&](int event) {
        return analytics.events()[event].value("parameters").toObject().value("destination").toString();
    };
    EXPECT_EQ(destination(0), QStringLiteral("skeleton"));
    EXPECT_EQ(destination(2), QStringLiteral("sculpt"));

    // The corner buttons follow the undo state as its notices arrive.
    ASSERT_TRUE(stroke({384, 420}, {384, 560}));
    EXPECT_TRUE(waitFor([&] { return workspace().undoButton()->isVisible(); }));
    pressButton(workspace().undoButton());
    EXPECT_FALSE(akHaveUndoStates());
    EXPECT_TRUE(waitFor([&] { return workspace().redoButton()->isEnabled(); }));
    pressButton(workspace().redoButton());
    EXPECT_TRUE(waitFor([&] { return workspace().undoButton()->isEnabled(); }));

    saveAndGoBack();
    ASSERT_TRUE(workspace().dashboard());
    const QString baked = workspace().currentAsset().filename();
    EXPECT_FALSE(call("isDocumentModified").toBool());
    EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder), QStringList({baked})) << "the old file goes";
    ASSERT_TRUE(workspace().undoButton()->isEnabled()) << "the stroke's";
    openFromBrowser(baked);
    EXPECT_TRUE(waitFor([&] { return figureOnTop(); })) << "the card's picture went with it";
    EXPECT_FALSE(workspace().undoButton()->isEnabled()) << "an opened project has no history";

    chooseOnCard("New Vexling from Skeleton");
    // The copy opens once the card has gone.
    EXPECT_TRUE(waitFor([&] { return workspace().currentMode() == scpMainViewController::SkeletonMode; }));
    EXPECT_FALSE(call("sculptCheckIfBaked").toBool());
    EXPECT_NE(workspace().currentAsset().filename(), baked);
    EXPECT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() != nullptr; }));
    EXPECT_EQ(workspace().undoButton()->isEnabled(), akHaveUndoStates());

    // Baked after other projects, the copy is a change to save.
    bake();
    ASSERT_EQ(overlaysLastWords(), QStringLiteral("Conversion finished"));
    EXPECT_TRUE(call("isDocumentModified").toBool());
    saveAndGoBack();
    ASSERT_TRUE(workspace().dashboard());
    openFromBrowser(baked);
    EXPECT_EQ(workspace().currentMode(), scpMainViewController::SculptMode);
    EXPECT_TRUE(call("sculptCheckIfBaked").toBool());
    EXPECT_TRUE(tab("Sculpt"));
}

// The application goes while its bake runs: the bake ends with it, nothing
// of it is left running or waiting to finish, and the project's file stays
// as it was saved.
TEST_F(WindowPathTest, AnApplicationThatGoesMidBakeEndsTheBakeFirst)
{
    pressCreateNew();
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() && !workspace().dashboard(); }));
    QFile project(FileIO::getPathInDir(FileIO::FormFolder, workspace().currentAsset().filename()));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray saved = project.readAll();
    project.close();
    bake();
    ASSERT_TRUE(waitFor([&] { return delegate->alertOverlay() && delegate->alertOverlay()->progressValue() > 0; }));
    delegate.reset();
    EXPECT_EQ(akUI::Application::asyncOperationCount(), 0) << "the bake cancelled and let go";
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_EQ(project.readAll(), saved);
}

// The user has switched the introduction on, and the next start reopens the
// project in the room it was left in: that room's own introduction plays
// once the start's has gone, as on any first visit while it is on.
TEST_F(WindowPathTest, TheRoomAStartReopensPlaysItsIntroductionAfterTheStarts)
{
    pressCreateNew();
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() && !workspace().dashboard(); }));
    bake();
    ASSERT_EQ(overlaysLastWords(), QStringLiteral("Conversion finished"));
    pressButton(tab("Paint"));
    ASSERT_TRUE(waitFor([&] { return panel<PaintToolsViewController>() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain([&] {
        QSettings(home.settingsFile(), QSettings::IniFormat).setValue("ShowSlideshowSetting", true);
    }));

    QPointer<uiStartupSlideshowViewController> shown;
    const auto showing = [&](const char* identifier) {
        return waitFor([&] {
            for (QWidget* child : delegate->mainView()->findChildren<QWidget*>())
                if (auto* slideshow = dynamic_cast<uiStartupSlideshowViewController*>(child);
                    slideshow && slideshow->isVisible() && slideshow->identifier() == QLatin1String(identifier))
                    shown = slideshow;
            return shown && shown->identifier() == QLatin1String(identifier);
        });
    };
    ASSERT_TRUE(showing("StartSlides"));
    shown->done();
    ASSERT_TRUE(showing("PaintSlide")) << "the room's own introduction";
    EXPECT_FALSE(delegate->userDefaults().value("PaintSlide").toBool()) << "played once";
    shown->done();
    EXPECT_TRUE(waitFor([&] { return rooms.currentRoom() == QLatin1String("Paint") && panel<PaintToolsViewController>(); }))
        << "the room it was left in";
}

// Each skeleton tool from the create room, used on the starting figure; the
// prompt of the tool shows, fades with a touch and opens its topic; then,
// after the bake, each brush from the sculpt room, sized and weighted by the
// blade's sliders, and symmetry switched from the blade.
TEST_F(WindowPathTest, EachToolOfTheRoomsWorksOnTheFigureWithItsPromptAndItsBlade)
{
    workspace().startNewProject();
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() != nullptr; }));
    CreateToolsViewController& create = *panel<CreateToolsViewController>();
    uiHelpPromptView& prompt = uiHelpViewController::sharedPromptView();
    // Joints and handles of the starting figure as the camera first shows
    // it: a hand pulled out and moved, a leg's shaping mark pulled down,
    // the pelvis's pose ring turned a quarter and the chest scaled.
    const QPoint pelvis(398, 497);
    const struct {
        const char* tool;
        std::optional<QPoint> select;
        QPoint from, to;
    } skeletonTools[] = {
        {"impDrawTool", {}, {541, 395}, {650, 300}},
        {"impMoveTool", {}, {255, 395}, {215, 350}},
        {"impShapeTool", {}, {469, 611}, {469, 743}},
        {"impRotateTool", pelvis, pelvis + QPoint(30, 0), pelvis + QPoint(0, 30)},
        {"impScaleTool", {}, {398, 263}, {398, 395}},
    };
    ASSERT_EQ(create.buttons().size(), std::size(skeletonTools));
    for (std::size_t i = 0; i < std::size(skeletonTools); ++i) {
        SCOPED_TRACE(skeletonTools[i].tool);
        QTest::mousePress(create.buttons()[int(i)], Qt::LeftButton);
        QTest::mouseRelease(create.buttons()[int(i)], Qt::LeftButton);
        EXPECT_EQ(call("getCurrentTool").toString(), QLatin1String(skeletonTools[i].tool));
        // The prompt names the tool as its button does, and the pose tool's
        // prompt asks for what it needs: a joint tapped first.
        EXPECT_TRUE(prompt.label()->text().startsWith(create.buttons()[int(i)]->text() + ": "))
            << prompt.label()->text().toStdString();
        if (skeletonTools[i].select) {
            EXPECT_TRUE(prompt.label()->text().contains(QStringLiteral("Tap a joint")))
                << prompt.label()->text().toStdString();
        }
        if (skeletonTools[i].select)
            QTest::mouseClick(workspace().glView(), Qt::LeftButton, {}, *skeletonTools[i].select);
        EXPECT_TRUE(stroke(skeletonTools[i].from, skeletonTools[i].to)) << "an edit of the figure";
    }

    // The touch faded the prompt; a first tap brings it back, the next opens
    // its topic. Each touch's fade comes 0.75 s after it and nothing cancels
    // it: on a loaded machine one still to come took the prompt the tap had
    // brought back away again, and it is tapped back as a user would.
    EXPECT_TRUE(waitFor([&] { return prompt.alpha() == 0.0; }));
    EXPECT_TRUE(waitFor([&] {
        if (prompt.alpha() == 0.0)
            prompt.handleTapGesture();
        return prompt.alpha() == 1.0;
    }));
    EXPECT_FALSE(uiHelpFormSheet::containing(prompt.label()));
    QTest::mouseClick(&prompt, Qt::LeftButton);
    uiHelpFormSheet* help = nullptr;
    for (QWidget* widget : workspace().window()->findChildren<QWidget*>())
        if (auto* sheet = dynamic_cast<uiHelpFormSheet*>(widget))
            help = sheet;
    ASSERT_TRUE(help) << "the topic opens";
    pressButton(help->doneButton());

    bake();
    ASSERT_EQ(overlaysLastWords(), QStringLiteral("Conversion finished"));
    pressButton(tab("Sculpt"));
    ASSERT_TRUE(waitFor([&] { return panel<SizeStrengthViewController>() != nullptr; }));
    SculptToolsViewController& sculpt = *panel<SculptToolsViewController>();
    SizeStrengthViewController& blade = *panel<SizeStrengthViewController>();
    const char* brushes[] = {"WaxBrush", "SculptPushBrush", "SmoothBrush", "PinchBrush", "FlattenBrush", "GrabBrush"};
    ASSERT_EQ(sculpt.buttons().size(), std::size(brushes));
    for (std::size_t i = 0; i < std::size(brushes); ++i) {
        SCOPED_TRACE(brushes[i]);
        QTest::mousePress(sculpt.buttons()[int(i)], Qt::LeftButton);
        QTest::mouseRelease(sculpt.buttons()[int(i)], Qt::LeftButton);
        EXPECT_EQ(call("getCurrentTool").toString(), QLatin1String(brushes[i]));
        EXPECT_TRUE(prompt.label()->text().startsWith(sculpt.buttons()[int(i)]->text() + ": "))
            << prompt.label()->text().toStdString();
        TappableSlider* size = blade.sizeSlider();
        TappableSlider* strength = blade.opacitySlider();
        QTest::mouseClick(size, Qt::LeftButton, {}, QPoint(size->width() * 3 / 4, size->height() / 2));
        QTest::mouseClick(strength, Qt::LeftButton, {}, QPoint(strength->width() / 4, strength->height() / 2));
        ASSERT_TRUE(uiViewPty::pty(size) && uiViewPty::pty(strength));
        EXPECT_EQ(uiViewPty::pty(size)->basename(), QStringLiteral("size"));
        EXPECT_NEAR(uiViewPty::pty(size)->doubleValueFraction(), 0.75, 0.02);
        EXPECT_NEAR(uiViewPty::pty(strength)->doubleValueFraction(), 0.25, 0.02);
        EXPECT_TRUE(stroke({384, 420}, {384, 560})) << "a stroke on the body";
    }

    const auto symmetry = [] {
        return akProperty::getSessionProperties().at(QStringLiteral("ak.sculpt.symmetry"))->boolValue();
    };
    EXPECT_TRUE(symmetry()) << "on after the bake";
    pressButton(blade.symmetryButton());
    EXPECT_FALSE(symmetry());
    pressButton(blade.symmetryButton());
    EXPECT_TRUE(symmetry());
    EXPECT_TRUE(prompt.label()->text().startsWith(QStringLiteral("Symmetry")));

    // The paint room: a colour picked on the wheel, then on the sliders,
    // then on a swatch becomes the brush's and paints the body.
    BladeControllerManager::instance().tabHandlesVC()->expandOverlayTapped(nullptr);
    pressButton(tab("Paint"));
    ASSERT_TRUE(waitFor([&] { return panel<PaintToolsViewController>() != nullptr; }));
    PaintToolsViewController& paint = *panel<PaintToolsViewController>();
    EXPECT_TRUE(waitFor([&] { return call("getCurrentTool").toString() == QStringLiteral("PaintBrush"); }));
    pressButton(paint.colorToolbarButton());
    ASSERT_TRUE(waitFor([&] { return panel<SwatchPaletteViewController>() != nullptr; }));
    iPColorSelectorViewController& picker = *panel<SwatchPaletteViewController>()->colorSelectorViewControllerInBlade();
    const auto brushColour = [] {
        return akProperty::getSessionProperties().at(QStringLiteral("ak.tools.PaintBrush.color"))->colorValue();
    };
    if (picker.colorWheelView()->isHidden())
        pressButton(picker.showPaletteButton());
    iPColorWheelView& wheel = *picker.colorWheelView();
    ASSERT_TRUE(waitFor([&] { return wheel.isVisible(); }));
    const QPoint ringLeft = iPColorWheelView::ringRect.center().toPoint() - QPoint(110, 0);
    QTest::mouseClick(&wheel, Qt::LeftButton, {}, ringLeft);
    const QColor fromWheel = brushColour();
    EXPECT_EQ(fromWheel.rgb(), QColor::fromRgbF(wheel.red(), wheel.green(), wheel.blue()).rgb()) << "the wheel";
    iPSlider& blue =
        *(picker.rgbSlidersView()->isVisible() ? picker.rgbSlidersView() : picker.hsbSlidersView())->slider(2);
    QTest::mousePress(&blue, Qt::LeftButton, {}, {2, blue.height() / 2});
    QTest::mouseMove(&blue, {blue.width() - 1, blue.height() / 2});
    QTest::mouseRelease(&blue, Qt::LeftButton, {}, {blue.width() - 1, blue.height() / 2});
    EXPECT_EQ(brushColour().rgb(), QColor::fromRgbF(wheel.red(), wheel.green(), wheel.blue()).rgb()) << "a slider";
    EXPECT_NE(brushColour().rgb(), fromWheel.rgb());
    pressButton(picker.showPaletteButton());
    iPColorSelectorView& swatches = *picker.colorSelectorView();
    ASSERT_TRUE(waitFor([&] { return swatches.isVisible(); }));
    const QImage before = workspace().glView()->grabFramebuffer();
    const int swatch = farthestSwatchFrom(swatches, before);
    QTest::mouseClick(&swatches, Qt::LeftButton, {}, swatches.chips()[swatch]->geometry().center());
    const QColor picked = swatches.colors()[swatch];
    EXPECT_EQ(brushColour().rgb(), picked.rgb()) << "a swatch";
    EXPECT_EQ(call("getCurrentTool").toString(), QStringLiteral("PaintBrush"));
    ASSERT_TRUE(stroke({384, 420}, {384, 560})) << "paint on the body";
    EXPECT_LT(distanceOnTheStroke(workspace().glView()->grabFramebuffer(), picked),
              distanceOnTheStroke(before, picked) * 0.8)
        << "the body took the colour";

    // A picture of the user's own, added from a file, projected, then
    // removed; colorize; and the fill.
    ImageSearchViewController::setImageFileChooser([&](QWidget*) { return userPicture(); });
    pressButton(paint.textureSwitch());
    EXPECT_TRUE(waitFor([&] { return call("getCurrentTool").toString() == QStringLiteral("ProjPaintBrush"); }));
    pressButton(paint.textureToolbarButton());
    ASSERT_TRUE(waitFor([&] { return panel<ImageSearchViewController>() != nullptr; }));
    ImageSearchViewController& browser = *panel<ImageSearchViewController>();
    HierarchyStripView& strip = *browser.collectionView();
    tapCell(strip, {0, 0});  // "Photos"
    ASSERT_TRUE(waitFor([&] { return browser.samples() && browser.samples()->size() == 1; }));
    const QString mine = browser.samples()->front().resourceName();
    const auto brushTexture = [] {
        return akProperty::getSessionProperties().at(ImageSearchViewController::kTextureProperty)->stringValue();
    };
    EXPECT_EQ(brushTexture(), mine);
    EXPECT_TRUE(stroke({384, 420}, {384, 560})) << "the picture projected on the body";
    QWidget& mineCell = *strip.cellForItem({1, 0})->contentView();
    QTest::mousePress(&mineCell, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return browser.findChild<QMessageBox*>() != nullptr; }));
    QTest::mouseRelease(&mineCell, Qt::LeftButton);
    for (QAbstractButton* button : browser.findChild<QMessageBox*>()->buttons())
        if (button->text() == QLatin1String("Remove"))
            pressButton(button);
    EXPECT_TRUE(
        waitFor([&] { return !browser.samples() && browser.userTextures().getResourceImages() == std::nullopt; }));
    EXPECT_NE(brushTexture(), mine);
    EXPECT_FALSE(brushTexture().isEmpty()) << "the brush took one of the application's textures";
    ImageSearchViewController::setImageFileChooser({});

    pressButton(paint.colorizeSwitch());
    EXPECT_TRUE(akProperty::getSessionProperties().at(QStringLiteral("ak.tools.ProjPaintBrush.colorize"))->boolValue());
    EXPECT_TRUE(stroke({384, 420}, {384, 560})) << "the colorized projection";

    // No panel offers the fill: the engine's tool is called as the panels call tools.
    call("eraseCurrentDocumentUndo");
    vornToolsPanel::invokeTool(QStringLiteral("SculptFill"));
    EXPECT_TRUE(waitFor([] { return akHaveUndoStates(); }, 30000)) << "the fill";
}

}  // namespace
