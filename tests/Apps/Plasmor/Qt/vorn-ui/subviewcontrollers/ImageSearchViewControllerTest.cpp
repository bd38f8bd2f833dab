/*
 * Exercises the paint panel's texture browser through its strip of cells and checks what it lists,
 * what the brush session holds and what the panel is told. The fixture swaps in a small engine
 * library and a file chooser that returns a preset path, so no dialog opens. Section 0 of the
 * strip holds the top level and section 1 the textures of an open group. With a group open, item 0
 * of section 0 leads back up instead of importing. The strip refuses touches while it changes
 * level, so the helpers wait before going on.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/ImageSearchViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "vornPanelsTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

/// The paint panel's part that the browser talks to.
class ImageSearchPaintPanel : public QWidget, public TextureThumbnailDelegate {
public:
    // Every update is kept, so that tests can count how often the browser reported a texture and
    // not just see the last one.
    void updateTextureThumbnail(const QImage& thumbnail) override { thumbnails.append(thumbnail); }
    QList<QImage> thumbnails;
};

// Gives each test a fresh library of three groups with one texture each, and a shown browser with
// the recording panel as its delegate.
class ImageSearchTest : public panelstest::PanelsTest {
protected:
    ImageSearchTest()
    {
        {
            // The context lasts for this block alone, so it has ended before the browser is built.
            akContext call(akContext::Const);
            akRES::Library::ImageLibraryMap groups;
            // "Stamps" is here to be left out: the tests expect the top level to list the other
            // two groups without it.
            for (const char* name : {"01_Stone", "Cloth", "Stamps"})
                groups[name] = new akRES::ImageLibrary(
                    name, {vx::Reference<akRES::Image>(new akRES::Image(name, "first", "Pattern_Checker.png", ""))});
            // The library's name starts each resource name, which is why the tests expect names
            // such as "Sculpt/Cloth/first".
            akSupport::ci().get<akRES::Loader>()->replaceLibrary(
                new akRES::Library("Sculpt", akRES::Library::kResource, {}, groups, {}, {}));
        }
        // The chooser is shared by all browsers and reads chosenFile when it is called, so a test
        // sets the path before it taps "Photos". An empty path stands for a cancelled choice.
        ImageSearchViewController::setImageFileChooser([this](QWidget*) {
            ++chooserCalls;
            return chosenFile;
        });
        browser = std::make_unique<ImageSearchViewController>(std::make_unique<HierarchyFlowLayout>());
        browser->resize(768, 97);
        browser->setToolsViewDelegate(&panel);
        browser->show();
    }
    // The chooser captured this fixture and is static, so it has to be cleared before the fixture
    // is gone.
    ~ImageSearchTest() override { ImageSearchViewController::setImageFileChooser({}); }

    HierarchyStripView& strip() { return *browser->collectionView(); }
    QStringList rootNames() const
    {
        QStringList names;
        for (const auto& item : browser->rootItems())
            names << item.value("name").toString();
        return names;
    }
    QStringList sampleNames() const
    {
        QStringList names;
        // No open group and an open but empty group both give an empty list here; tests that need
        // the difference ask samples() itself.
        for (const akResourceImage& image : browser->samples().value_or(QList<akResourceImage>()))
            names << image.resourceName();
        return names;
    }
    /// Taps the item and waits for the strip to take touches again.
    void tap(int section, int item)
    {
        // Calls the selection handler directly, without a mouse event. The wait keeps the next tap
        // from arriving while the strip is still changing level.
        browser->didSelectItem(strip(), {section, item});
        QTRY_VERIFY(strip().isUserInteractionEnabled());
    }
    /// Chooses a picture of that size in "Photos".
    void addPicture(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // The size is part of the file name, so pictures of different sizes do not overwrite each
        // other in the temporary folder.
        chosenFile = files.filePath(QStringLiteral("picked-%1x%2.png").arg(width).arg(height));
        ASSERT_TRUE(picture.save(chosenFile));
        // Item 0 is "Photos" at the top level only. With a group open the same tap closes it, so
        // tests go back up before they add another picture.
        tap(0, 0);
    }
    /// Long-presses the user image and answers the alert.
    void removeUserImage(int item, const QString& answer)
    {
        // "My Images" must be open, since the cell is looked up in section 1 and dereferenced.
        browser->performDeleteActionForCell(*strip().cellForItem({1, item}));
        auto* alert = browser->findChild<QMessageBox*>();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), "Remove image from My Images folder?");
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == answer)
                button->click();
        // The closed alert must be gone before the helper returns, or the next search for a
        // message box could find this one.
        QTRY_VERIFY(browser->findChild<QMessageBox*>() == nullptr);
        QTRY_VERIFY(strip().isUserInteractionEnabled());
    }
    static QString brushTexture() { return session("ak.tools.ProjPaintBrush.texture")->stringValue(); }

    QTemporaryDir files;
    QString chosenFile;
    int chooserCalls = 0;
    ImageSearchPaintPanel panel;
    // Declared last and so destroyed first, while the panel it holds as its delegate still exists.
    std::unique_ptr<ImageSearchViewController> browser;
};

TEST_F(ImageSearchTest, TheTopLevelListsTheImportSourcesThenTheGroups)
{
    // The names keep their number prefix here; it is the cell's label that drops it, as the check
    // on item 2 shows.
    EXPECT_EQ(rootNames(), QStringList({"Photos", "Camera", "01_Stone", "Cloth"}));
    EXPECT_EQ(strip().numberOfItemsInSection(0), 4);
    EXPECT_EQ(strip().cellForItem({0, 2})->cellLabel()->text(), "Stone");
    EXPECT_TRUE(strip().cellForItem({0, 2})->cellLabel()->autoFillBackground());
    EXPECT_FALSE(strip().cellForItem({0, 0})->cellLabel()->autoFillBackground()) << "import sources show a clear plate";
    EXPECT_EQ(strip().cellForItem({0, 0})->backgroundImage(),
              vornPanelIcon("Paint_Properties_TextureImportFromPhotos.png").toImage());
    EXPECT_EQ(strip().cellForItem({0, 1})->backgroundImage(),
              vornPanelIcon("Paint_Properties_TextureImportFromCamera.png").toImage());
    // A tile comes at once; its picture is decoded off the main thread and
    // follows.
    HierarchyCell* stone = strip().cellForItem({0, 2});
    EXPECT_TRUE(stone->cellImage()->pixmap().isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stone->cellImage()->pixmap().isNull(); }, 60000))
        << "a group shows its first texture";
    EXPECT_TRUE(browser->isRegisteredForTool("TextureBrowser"));
    EXPECT_FALSE(browser->isRegisteredForTool("ProjPaintBrush"));

    // A prefix goes only if it is all ASCII digits, is followed by an underscore and leaves
    // something behind. "99_A" becomes "A", but "01_" would become empty and stays whole, as do a
    // letter in the prefix, a hyphen and Arabic-Indic digits.
    const std::pair<QString, QString> labels[] = {
        {"01_Stone", "Stone"},  {"99_A", "A"},
        {"01_", "01_"},         {"1a_Rock", "1a_Rock"},
        {"01-Rock", "01-Rock"}, {QString::fromUtf8("\u0661\u0662_Rock"), QString::fromUtf8("\u0661\u0662_Rock")},
    };
    for (const auto& [name, label] : labels)
        EXPECT_EQ(ImageSearchViewController::labelForGroup(name), label) << name.toStdString();
}

TEST_F(ImageSearchTest, OpeningAGroupListsItsTexturesAndTappingOneMakesItTheBrushTexture)
{
    // Item 3 is "Cloth", after the two import sources and "01_Stone".
    tap(0, 3);
    EXPECT_EQ(browser->hierarchyLevel(), 1);
    EXPECT_EQ(sampleNames(), QStringList({"Sculpt/Cloth/first"}));
    ASSERT_EQ(strip().numberOfItemsInSection(1), 1);

    browser->didSelectItem(strip(), {1, 0});
    // Read straight after the selection with no wait: the brush texture is set before the handler
    // returns.
    EXPECT_EQ(brushTexture(), "Sculpt/Cloth/first");
    EXPECT_EQ(panel.thumbnails.size(), 1);
    EXPECT_FALSE(strip().cellForItem({1, 0})->isSelected());
    EXPECT_FALSE(strip().cellForItem({1, 0})->deleteBlock()) << "only the user's images can be removed";

    tap(0, 0);
    EXPECT_EQ(browser->hierarchyLevel(), 0);
    EXPECT_FALSE(browser->samples());
    EXPECT_EQ(strip().numberOfItemsInSection(0), 4);
    // Tapping item 0 in the open group went back up and was not taken for "Photos", so the chooser
    // was not called.
    EXPECT_EQ(chooserCalls, 0);
}

// Taps on the strip itself: an import that is cancelled, a group opened and
// closed. None leaves a cell highlighted.
TEST_F(ImageSearchTest, ATapHighlightsNoCell)
{
    const auto click = [&](const HierarchyIndexPath& path) {
        HierarchyCell* cell = strip().cellForItem(path);
        const QPoint at = cell->mapTo(browser.get(), cell->rect().center());
        // The click goes to the window at the cell's place, so it passes through normal event
        // delivery, where a press could select the cell. The tap() helper would bypass that.
        QTest::mouseClick(browser->windowHandle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(strip().isUserInteractionEnabled());
    };
    click({0, 0});
    // The chosen path is still empty, so this import counts as cancelled, yet the chooser was
    // asked.
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_FALSE(strip().cellForItem({0, 0})->isSelected());
    click({0, 3});
    ASSERT_EQ(browser->hierarchyLevel(), 1);
    click({0, 0});
    ASSERT_EQ(browser->hierarchyLevel(), 0);
    for (int item = 0; item < strip().numberOfItemsInSection(0); ++item)
        EXPECT_FALSE(strip().cellForItem({0, item})->isSelected()) << item;
}

TEST_F(ImageSearchTest, TheUsersOwnImagesAreAddedSelectedAndRemoved)
{
    addPicture(1024, 512);
    // The first picture creates "My Images", placed between the import sources and the engine's
    // groups, and the browser opens it at once.
    EXPECT_EQ(rootNames(), QStringList({"Photos", "Camera", "My Images", "01_Stone", "Cloth"}));
    EXPECT_EQ(browser->hierarchyLevel(), 1);
    ASSERT_EQ(sampleNames().size(), 1);
    const QString wide = sampleNames()[0];
    EXPECT_EQ(brushTexture(), wide);
    // A 1024 by 512 picture is stored as 512 by 512, so its proportions are not kept, while the
    // 400 by 300 one below keeps its size. The thumbnail is 100 by 100.
    EXPECT_EQ(QImage(akResourceImage(wide).filename()).size(), QSize(512, 512));
    EXPECT_EQ(QImage(akResourceImage(wide).thumbnailFilename()).size(), QSize(100, 100));

    tap(0, 0);
    addPicture(400, 300);
    const QString small = sampleNames().value(0);
    EXPECT_EQ(sampleNames(), QStringList({small, wide})) << "newest first";
    EXPECT_EQ(brushTexture(), small);
    EXPECT_EQ(QImage(akResourceImage(small).filename()).size(), QSize(400, 300));
    EXPECT_TRUE(strip().cellForItem({1, 0})->deleteBlock());

    tap(0, 0);
    addPicture(20, 10);
    const QString tiny = sampleNames().value(0);
    EXPECT_EQ(sampleNames(), QStringList({tiny, small, wide}));

    removeUserImage(0, "Cancel");
    EXPECT_EQ(sampleNames(), QStringList({tiny, small, wide}));

    // Removing the last selects the new last one.
    removeUserImage(2, "Remove");
    // Index 2 was removed from a list of three, so no picture moved into its place and the
    // selection falls back to index 1, the small one.
    EXPECT_EQ(sampleNames(), QStringList({tiny, small}));
    EXPECT_EQ(brushTexture(), small);
    EXPECT_TRUE(akResourceImage(wide).filename().isEmpty());

    // Removing the newest selects the one that takes its place.
    tap(1, 0);
    // Selects the newest first, so that the change of texture after its removal can be seen.
    EXPECT_EQ(brushTexture(), tiny);
    removeUserImage(0, "Remove");
    EXPECT_EQ(sampleNames(), QStringList({small}));
    EXPECT_EQ(brushTexture(), small);

    // The last one takes "My Images" with it; the brush gets the engine's first texture.
    removeUserImage(0, "Remove");
    EXPECT_EQ(brushTexture(), "Sculpt/01_Stone/first");
    EXPECT_EQ(browser->hierarchyLevel(), 0);
    EXPECT_FALSE(browser->samples());
    EXPECT_EQ(rootNames(), QStringList({"Photos", "Camera", "01_Stone", "Cloth"}));
    EXPECT_EQ(strip().numberOfItemsInSection(0), 4);
    // With the last picture gone the library reports no image list at all, which is not the same
    // as an empty list.
    EXPECT_FALSE(browser->userTextures().getResourceImages());
}

TEST_F(ImageSearchTest, ABrowserMadeLaterListsTheUsersImagesThirdAndRevealsTheBrushTexture)
{
    addPicture(40, 30);
    const QString added = sampleNames().value(0);
    // Built while the first browser still exists, it finds the added picture at construction
    // without being told. Index 2 is the first place after "Photos" and "Camera".
    ImageSearchViewController later(std::make_unique<HierarchyFlowLayout>());
    EXPECT_EQ(later.rootItems().value(2).value("name"), "My Images");
    EXPECT_TRUE(later.rootItems().value(2).value("editable").toBool());

    ImageSearchPaintPanel laterPanel;
    later.setToolsViewDelegate(&laterPanel);
    // Revealing the panel sends one thumbnail for the texture the brush already has; it does not
    // choose another.
    later.bladeWasRevealed();
    ASSERT_EQ(laterPanel.thumbnails.size(), 1);
    EXPECT_EQ(brushTexture(), added);
}

TEST_F(ImageSearchTest, ImportsWithoutAPictureAddNothing)
{
    // No camera here: reported, and no picture asked for.
    browser->didSelectItem(strip(), {0, 1});
    auto* alert = browser->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "No camera is available on this machine.");
    // Deleted at once so that the search after the cancelled choice finds no message box left over
    // from the camera.
    delete alert;
    EXPECT_EQ(chooserCalls, 0);

    chosenFile.clear();
    browser->didSelectItem(strip(), {0, 0});
    EXPECT_EQ(browser->findChild<QMessageBox*>(), nullptr) << "a cancelled choice says nothing";

    // The name ends like a picture's but the content is plain text, so the import has to fail on
    // reading the file, not on its extension.
    chosenFile = files.filePath("notes.png");
    QFile notes(chosenFile);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    browser->didSelectItem(strip(), {0, 0});
    EXPECT_NE(browser->findChild<QMessageBox*>(), nullptr);

    // Two calls: the cancelled choice and the unreadable file. The camera did not fall back to the
    // chooser.
    EXPECT_EQ(chooserCalls, 2);
    EXPECT_EQ(rootNames(), QStringList({"Photos", "Camera", "01_Stone", "Cloth"}));
    EXPECT_FALSE(browser->userTextures().getResourceImages());
    EXPECT_EQ(brushTexture(), "");
}

// A picture the library cannot store is told of, and nothing changes.
TEST_F(ImageSearchTest, APictureThatCannotBeStoredIsToldOfAndAddsNothing)
{
    QString support;
    {
        akContext call(akContext::Const);
        support = asQString(akSupport::ci().get<akRES::Loader>()->getAppSupportDirectory());
    }
    // A file where the library's folder would go.
    QFile blocker(support + QStringLiteral("/UserTextures"));
    // The support folder may not exist yet and has to be made first, or the blocking file could
    // not be created in it.
    ASSERT_TRUE(QDir().mkpath(support) && blocker.open(QIODevice::WriteOnly));
    blocker.close();

    addPicture(40, 30);
    auto* alert = browser->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "The picture could not be stored.");
    EXPECT_EQ(rootNames(), QStringList({"Photos", "Camera", "01_Stone", "Cloth"}));
    // The failed import leaves the browser at the top level instead of opening "My Images", and
    // the brush has no texture, as before.
    EXPECT_EQ(browser->hierarchyLevel(), 0);
    EXPECT_EQ(brushTexture(), "");
    // Left in place, this file would keep the library's folder from being made for whatever uses
    // the same support folder next.
    blocker.remove();
}

}  // namespace
