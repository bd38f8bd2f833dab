#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootToolsViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootPresetStrip.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "vornPanelsTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest/QTest>

namespace {

// The panel without a workspace: no stage is built, so the strip's choices
// and the user's backgrounds are seen through the panel's state alone.
class PhotoShootTest : public panelstest::PanelsTest {
protected:
    PhotoShootTest()
    {
        PhotoShootToolsViewController::setImageFileChooser([this](QWidget*) { return chosenFile; });
        room.show();
        room.effectsController()->show();
    }
    ~PhotoShootTest() override
    {
        PhotoShootToolsViewController::setImageFileChooser({});
        // Without a manager the blade is the test's; its strip's jobs end first.
        room.workQueue().waitForDone();
        delete room.effectsController();
    }

    PhotoShootPresetStrip& strip() { return *room.navigator(); }
    QStringList rootNames()
    {
        QStringList names;
        for (const auto& item : strip().rootItems())
            names << item.value("name").toString();
        return names;
    }
    /// Chooses a picture in "Photos"; "Photos" itself is never selected.
    void addPhoto(const QColor& colour, const QSize& size = QSize(40, 20))
    {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(colour);
        chosenFile = files.filePath(QStringLiteral("photo-%1.png").arg(++photos));
        ASSERT_TRUE(photo.save(chosenFile));
        EXPECT_FALSE(strip().shouldSelectItem(*strip().collectionView(), {0, 0}));
        QTRY_VERIFY(strip().collectionView()->isUserInteractionEnabled());
    }
    QStringList userBackgrounds() const
    {
        QStringList names;
        for (const akResourceImage& image : room.backgroundImages())
            names << image.resourceName();
        return names;
    }
    void removeBackground(int item, const QString& answer)
    {
        strip().performDeleteActionForCell(*strip().collectionView()->cellForItem({1, item}));
        auto* alert = strip().findChild<QMessageBox*>();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), "Remove image from My Backgrounds folder?");
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == answer)
                button->click();
        QTRY_VERIFY(strip().findChild<QMessageBox*>() == nullptr);
        QTRY_VERIFY(strip().collectionView()->isUserInteractionEnabled());
    }

    QTemporaryDir files;
    QString chosenFile;
    int photos = 0;
    PhotoShootToolsViewController room;
};

TEST_F(PhotoShootTest, TheButtonsSpreadOverThePanelAndEachModeListsItsChoices)
{
    room.resize(768, PhotoShootToolsViewController::kHeight);
    const int xs[] = {57, 200, 343, 486};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(room.buttons()[i]->geometry(), QRect(xs[i], 15, 86, 60)) << i;
    EXPECT_EQ(room.exportButton()->geometry(), QRect(629, 15, 86, 60));

    room.switchMode(room.buttons()[PhotoShootToolsViewController::Backgrounds]);
    QStringList backgrounds = rootNames();
    ASSERT_EQ(backgrounds.size(), 24);
    EXPECT_EQ(backgrounds.mid(0, 4), QStringList({"Photos", "Camera", "Transparent", "Blue_Gradient.xml"}));
    EXPECT_EQ(strip().collectionView()->cellForItem({0, 10})->cellLabel()->text(), "Headlights Pink Triple");
    // The held preset, 0, is selected at its place after the three sources.
    EXPECT_EQ(strip().collectionView()->selectedItem(), std::optional(HierarchyIndexPath{0, 3}));

    room.switchMode(room.buttons()[PhotoShootToolsViewController::Effects]);
    EXPECT_EQ(rootNames().size(), 15);
    EXPECT_EQ(rootNames().first(), "None");
    EXPECT_EQ(strip().collectionView()->selectedItem(), std::optional(HierarchyIndexPath{0, 0})) << "no effect";

    // A landscape frame lists the landscape variants.
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Frames]);
    EXPECT_EQ(rootNames(), QStringList({"Portrait_with_Border", "Portrait", "Landscape_with_Border", "Landscape"}));
    strip().didSelectItem(*strip().collectionView(), {0, 3});
    EXPECT_EQ(room.activeFrame(), 3);
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Backgrounds]);
    EXPECT_EQ(rootNames()[3], "Blue_Gradient_Landscape.xml");
    EXPECT_EQ(strip().collectionView()->cellForItem({0, 3})->cellLabel()->text(), "Blue Gradient");

    // Choices by position: "Transparent" is no background, "None" no effect.
    strip().didSelectItem(*strip().collectionView(), {0, 2});
    EXPECT_EQ(room.activeBackground(), -1);
    strip().didSelectItem(*strip().collectionView(), {0, 5});
    EXPECT_EQ(room.activeBackground(), 2);
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Effects]);
    strip().didSelectItem(*strip().collectionView(), {0, 4});
    EXPECT_EQ(room.activeEffect(), 3);
    strip().didSelectItem(*strip().collectionView(), {0, 0});
    EXPECT_EQ(room.activeEffect(), -1);
}

TEST_F(PhotoShootTest, TheUsersPhotosComeAndGoThroughTheirFolder)
{
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Backgrounds]);
    strip().didSelectItem(*strip().collectionView(), {0, 7});
    ASSERT_EQ(room.activeBackground(), 4);

    addPhoto(Qt::red);
    EXPECT_EQ(rootNames().mid(0, 4), QStringList({"Photos", "Camera", "My Backgrounds", "Transparent"}));
    EXPECT_EQ(strip().hierarchyLevel(), 1);
    ASSERT_EQ(userBackgrounds().size(), 1);
    const QString first = userBackgrounds()[0];
    EXPECT_EQ(room.activeBackgroundName(), first);
    EXPECT_EQ(strip().collectionView()->numberOfItemsInSection(1), 1);

    strip().didSelectItem(*strip().collectionView(), {0, 0});  // closes the folder
    QTRY_VERIFY(strip().collectionView()->isUserInteractionEnabled());
    addPhoto(Qt::green);
    strip().didSelectItem(*strip().collectionView(), {0, 0});
    QTRY_VERIFY(strip().collectionView()->isUserInteractionEnabled());
    addPhoto(Qt::blue);
    const QStringList three = userBackgrounds();
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[2], first) << "newest first";
    EXPECT_EQ(room.activeBackgroundName(), three[0]);

    removeBackground(0, "Cancel");
    EXPECT_EQ(userBackgrounds(), three);

    // The newest goes: the one taking its place is the background.
    removeBackground(0, "Remove");
    EXPECT_EQ(userBackgrounds(), three.mid(1));
    EXPECT_EQ(room.activeBackgroundName(), three[1]);
    // The last goes: the new last.
    removeBackground(1, "Remove");
    EXPECT_EQ(room.activeBackgroundName(), three[1]);
    // The only one goes with the folder, and the preset held before is back.
    removeBackground(0, "Remove");
    EXPECT_TRUE(room.activeBackgroundName().isEmpty());
    EXPECT_EQ(room.activeBackground(), 4);
    EXPECT_EQ(strip().hierarchyLevel(), 0);
    EXPECT_FALSE(rootNames().contains("My Backgrounds"));
    EXPECT_FALSE(room.userTextures().getResourceImages());
}

// A photo taller or wider than the screen is kept at the screen's height on
// its longer side, with no bands around it: the background fills the screen
// with the photo alone.
TEST_F(PhotoShootTest, ALargePhotoIsKeptAtItsScaledSize)
{
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Backgrounds]);
    const int screen = qRound(room.screenBounds().height() * room.devicePixelRatioF());
    addPhoto(Qt::red, QSize(screen * 4, screen));
    ASSERT_EQ(userBackgrounds().size(), 1);
    EXPECT_EQ(QImage(akResourceImage(userBackgrounds()[0]).filename()).size(), QSize(screen, screen / 4));
}

// Import sources and frames stand on their plates, with no picture and a
// clear name plate (the light rigs too: the render room's path test, where
// the engine lists them); a cell built again for an effect loses the plate,
// and only "None" keeps a clear name plate.
TEST_F(PhotoShootTest, PlatesAreTheGroundOfTheCellsThatHaveOne)
{
    const auto cell = [this](int item) { return strip().collectionView()->cellForItem({0, item}); };
    const auto expectPlate = [&](int item, const QString& plate) {
        EXPECT_EQ(cell(item)->backgroundImage(), vornPanelIcon(plate).toImage()) << plate.toStdString();
        EXPECT_TRUE(cell(item)->cellImage()->pixmap().isNull()) << plate.toStdString();
        EXPECT_FALSE(cell(item)->cellLabel()->autoFillBackground()) << plate.toStdString();
    };
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Backgrounds]);
    expectPlate(0, "Paint_Properties_TextureImportFromPhotos.png");
    expectPlate(1, "Paint_Properties_TextureImportFromCamera.png");

    room.switchMode(room.buttons()[PhotoShootToolsViewController::Frames]);
    const char* frames[] = {"Render_Orientation_PortraitBorder.png", "Render_Orientation_Portrait.png",
                            "Render_Orientation_LandscapeBorder.png", "Render_Orientation_Landscape.png"};
    for (int i = 0; i < 4; ++i)
        expectPlate(i, frames[i]);

    room.switchMode(room.buttons()[PhotoShootToolsViewController::Effects]);
    const HierarchyCell plain(QRect(0, 0, 92, 92));
    for (int i : {0, 1})
        EXPECT_EQ(cell(i)->backgroundImage(), plain.backgroundImage()) << i;
    EXPECT_FALSE(cell(0)->cellImage()->pixmap().isNull()) << "None shows the sample";
    EXPECT_FALSE(cell(0)->cellLabel()->autoFillBackground());
    EXPECT_TRUE(cell(1)->cellLabel()->autoFillBackground());
}

// With a landscape frame the effects' sample on "None" is turned a quarter
// clockwise, as the effects show it on the turned stage.
TEST_F(PhotoShootTest, TheEffectsSampleTurnsWithTheFrame)
{
    // Every effect's thumbnail is cached: no job runs.
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::gray);
    for (const QStringList* names :
         {&vornPhotoRoomPresets::effectsPortrait(), &vornPhotoRoomPresets::effectsLandscape()})
        for (const QString& name : *names)
            ASSERT_TRUE(dot.save(room.cache().thumbnailPath(name)));
    const auto none = [this] { return strip().collectionView()->cellForItem({0, 0})->cellImage()->pixmap().toImage(); };
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Effects]);
    const QImage upright = none();
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Frames]);
    strip().didSelectItem(*strip().collectionView(), {0, 3});
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Effects]);
    const QImage turned = none();
    EXPECT_EQ(strip().pendingThumbnails(), 0);

    ASSERT_EQ(turned.size(), upright.size());
    const int side = upright.width();
    const auto hueGap = [](const QColor& a, const QColor& b) {
        const int gap = std::abs(a.hue() - b.hue());
        return std::min(gap, 360 - gap);
    };
    const QColor right = upright.pixelColor(side - 12, side / 2);
    EXPECT_LE(hueGap(right, turned.pixelColor(side / 2, side - 12)), 12);
    EXPECT_GT(hueGap(right, turned.pixelColor(side - 12, side / 2)), 45);
}

// Thumbnails are made off the main thread, under a spinner that leaves the
// preset's name in sight, and land on the cell that asked, in the mode that
// asked; after a change of mode they are still cached.
TEST_F(PhotoShootTest, PresetThumbnailsAreMadeOnceAndOnlyShownWhereStillWanted)
{
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Effects]);
    ASSERT_GT(strip().pendingThumbnails(), 0);
    HierarchyCell* sepia = strip().collectionView()->cellForItem({0, 1});
    ASSERT_TRUE(sepia);
    const QWidget* spinner = sepia->contentView()->findChild<QWidget*>("PhotoShootSpinner");
    ASSERT_TRUE(spinner) << "busy while its job runs";
    EXPECT_FALSE(spinner->geometry().intersects(sepia->cellLabel()->geometry())) << "the name stays in sight";
    QTRY_COMPARE_WITH_TIMEOUT(strip().pendingThumbnails(), 0, 60000);
    EXPECT_FALSE(sepia->contentView()->findChild<QWidget*>("PhotoShootSpinner"));
    EXPECT_FALSE(sepia->cellImage()->pixmap().isNull());
    EXPECT_EQ(QImage(room.cache().thumbnailPath("Sepia_1.xml")).size(), QSize(100, 100));

    // Cached now: shown at once, no job.
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Frames]);
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Effects]);
    EXPECT_FALSE(strip().collectionView()->cellForItem({0, 1})->cellImage()->pixmap().isNull());

    // A job overtaken by a change of mode still writes its file but leaves
    // the frame cells alone.
    QFile::remove(room.cache().thumbnailPath("Sepia_2.xml"));
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Frames]);
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Effects]);
    room.switchMode(room.buttons()[PhotoShootToolsViewController::Frames]);
    QTRY_COMPARE_WITH_TIMEOUT(strip().pendingThumbnails(), 0, 60000);
    EXPECT_TRUE(QFile::exists(room.cache().thumbnailPath("Sepia_2.xml")));
    EXPECT_EQ(strip().collectionView()->cellForItem({0, 2})->cellLabel()->text(), "Landscape with Border");
    EXPECT_TRUE(strip().collectionView()->cellForItem({0, 2})->cellImage()->pixmap().isNull());
}

}  // namespace
