/*
 * Tests the colour picker as a whole: a colour goes from the client to the swatch grid and the
 * wheel, and a commit goes back to the client. The buttons swap the two views and the two slider
 * sets, and each offers what is not showing. The fixture joins a picker to a recording client over
 * temporary user defaults, where the view in front and the swatches are stored. Several tests read
 * those defaults directly to see what was saved.
 */
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorViewController.h"

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorChipView.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorView.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSliderSet.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorWheelView.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPRGBView.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Window/akAppDelegate.h"
#include "iPColorPickerTestSupport.h"

#include <QImage>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString iPPickerSwatchesKey = QStringLiteral("colorsKey");

struct iPColorSelectorViewControllerTest : testing::Test {
    iPColorSelectorViewControllerTest() { picker.setDelegate(&client); }
    // Drags the current colour onto the first swatch, which marks the swatches changed.
    void changeASwatch()
    {
        // The press lands on the current colour's bar and the release inside the first swatch. The
        // points are in the grid's own coordinates, and no move is needed between them.
        iPColorSelectorView* grid = picker.colorSelectorView();
        iPSendMouse(grid, QEvent::MouseButtonPress, {300, 40});
        iPSendMouse(grid, QEvent::MouseButtonRelease, {30, 100});
    }

    // The user defaults must exist before the picker is built and the client must outlive it, so
    // the picker stands last.
    iPPickerUser user;
    iPRecordingClient client;
    iPColorSelectorViewController picker;
};

TEST_F(iPColorSelectorViewControllerTest, TheClientsColourReachesBothViews)
{
    // Set before show, because appearing is what makes the picker ask the client. Pure blue is hue
    // 240.
    client.current = QColor::fromRgbF(0, 0, 1);
    picker.show();  // appearing refreshes from the client
    EXPECT_EQ(picker.getSelectedColor(), client.current);
    EXPECT_EQ(picker.colorSelectorView()->currentColorChip()->color(), client.current);
    EXPECT_EQ(picker.colorWheelView()->rgbColorView()->blue(), 1);
    EXPECT_EQ(picker.colorWheelView()->hue(), 240);
}

TEST_F(iPColorSelectorViewControllerTest, CommitsReachTheClientAndTheBar)
{
    // The button commits a fully transparent colour, which has to reach the client, the picker's
    // own state and the bar.
    picker.alphaSwatchButton()->click();
    ASSERT_EQ(client.selected.size(), 1u);
    EXPECT_EQ(client.selected[0].alpha(), 0);
    EXPECT_EQ(picker.getSelectedColor().alpha(), 0);
    EXPECT_EQ(picker.colorSelectorView()->currentColorChip()->color().alpha(), 0);

    picker.colorPickerButton()->click();
    EXPECT_EQ(client.pickerPresses, 1);
    // Still one: the colour picker button is reported by its own call and commits no colour.
    EXPECT_EQ(client.selected.size(), 1u);
}

// The swatches show first; the palette button swaps in the wheel, and
// offers whichever view is not shown.
TEST_F(iPColorSelectorViewControllerTest, SwapsTheViewsAndRecordsTheOneInFront)
{
    EXPECT_TRUE(picker.colorWheelView()->isHidden());
    EXPECT_FALSE(picker.colorSelectorView()->isHidden());
    EXPECT_EQ(picker.showPaletteButton()->accessibleName(), "Wheel");
    // Rendered to an image so that the two icons can be compared by their pixels after the swap.
    const QImage offeringTheWheel = picker.showPaletteButton()->icon().pixmap(40).toImage();
    picker.showPaletteButton()->click();
    EXPECT_FALSE(picker.colorWheelView()->isHidden());
    EXPECT_TRUE(picker.colorSelectorView()->isHidden());
    // The stored number tells which view is in front: 2 for the wheel, 1 for the swatches.
    EXPECT_EQ(user.defaults().value("colorViewKey").toInt(), 2);
    EXPECT_EQ(picker.showPaletteButton()->accessibleName(), "Swatches");
    EXPECT_NE(picker.showPaletteButton()->icon().pixmap(40).toImage(), offeringTheWheel);
    picker.toggleColorWheelSwatches();
    EXPECT_TRUE(picker.colorWheelView()->isHidden());
    EXPECT_FALSE(picker.colorSelectorView()->isHidden());
    EXPECT_EQ(user.defaults().value("colorViewKey").toInt(), 1);
    EXPECT_EQ(picker.showPaletteButton()->accessibleName(), "Wheel");
}

TEST_F(iPColorSelectorViewControllerTest, SwapsTheSliderSetsAndTheButtonOffersTheOther)
{
    EXPECT_FALSE(picker.rgbSlidersView()->isHidden());
    EXPECT_EQ(picker.slidersButton()->accessibleName(), "HSB");
    picker.slidersButton()->click();
    EXPECT_TRUE(picker.rgbSlidersView()->isHidden());
    EXPECT_FALSE(picker.hsbSlidersView()->isHidden());
    EXPECT_EQ(picker.slidersButton()->accessibleName(), "RGB");
    // Called directly, to show that it does the same as a click on the button.
    picker.toggleColorSliders();
    EXPECT_FALSE(picker.rgbSlidersView()->isHidden());
    EXPECT_EQ(picker.slidersButton()->accessibleName(), "HSB");
}

TEST_F(iPColorSelectorViewControllerTest, DimmingMakesOneCoverAndFadesItAway)
{
    // Taking the dimming away when there is none must not create a cover.
    picker.dimColorSelector(false);
    EXPECT_EQ(picker.dimView(), nullptr);
    picker.dimColorSelector(true);
    QWidget* cover = picker.dimView();
    ASSERT_NE(cover, nullptr);
    picker.dimColorSelector(true);
    // The same pointer shows that dimming twice does not stack a second cover.
    EXPECT_EQ(picker.dimView(), cover);
    EXPECT_EQ(cover->geometry(), picker.rect());
    picker.dimColorSelector(false);
    // The cover stays until its fade ends, so its removal is waited for. The pointer kept above is
    // not used after this.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.dimView() == nullptr; }, 60000));
}

// Hiding the picker or the application going to the background saves changed
// swatches; unchanged ones are left as stored.
TEST_F(iPColorSelectorViewControllerTest, SavesChangedSwatchesWhenHiddenOrInTheBackground)
{
    // A full list of 40 readable entries makes a picker that starts with nothing to save. The
    // fixture's picker was built before this value was stored, so a second one is needed.
    user.defaults().setValue(iPPickerSwatchesKey, QStringList(40, QStringLiteral("#ffffffff")));
    iPColorSelectorViewController stored;
    stored.setDelegate(&client);
    stored.show();
    // With the key gone, any write by hide would show as the key coming back.
    user.defaults().remove(iPPickerSwatchesKey);
    stored.hide();
    EXPECT_FALSE(user.defaults().contains(iPPickerSwatchesKey));

    picker.show();
    changeASwatch();
    // The save happens during the post, as the defaults are read right after it.
    akNotificationCenter::defaultCenter().post(QString::fromLatin1(akAppDidEnterBackgroundNotification));
    const QStringList written = user.defaults().value(iPPickerSwatchesKey).toStringList();
    ASSERT_EQ(written.size(), 40);
    // The client's 0.2, 0.4, 0.6 times 255 are 51, 102 and 153, in hex 33, 66 and 99, followed by
    // the alpha.
    EXPECT_EQ(written[0], "#336699ff");
    // Removed again to show that hiding saves by itself: the whole list is written once more
    // although no swatch changed since the first save.
    user.defaults().remove(iPPickerSwatchesKey);
    picker.hide();
    EXPECT_EQ(user.defaults().value(iPPickerSwatchesKey).toStringList(), written);
}

}  // namespace
