/*
 * Drives the paint room's tools panel with mouse clicks and direct calls, then reads the outcome
 * from the list of invoked tools, the tab's current tool and the session properties under
 * ak.tools. The fixture opens the paint room before each test body, so a test starts with
 * PaintBrush already invoked. The tab's tool and the invoked tool are checked apart, because a
 * browser can be current in the tab while a brush stays the tool last invoked. Properties changed
 * straight in the session reach the panel once they are shown and updateProperties is posted.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PaintToolsViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SculptToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SizeStrengthViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SwatchPaletteViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Framework/Platform/Bridge/akResourceImage.h"
#include "vornPanelsTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

using panelstest::PanelsTest;

// The sculpt and paint rooms side by side, as at the sculpt stage, the
// paint room open.
class PaintPanelTest : public PanelsTest {
protected:
    // The order matters: both tabs are added before the blades are set up, and the paint room is
    // shown before the current tab is read, so that tab is the paint room's.
    PaintPanelTest()
    {
        // The same size and strength blade is given to both rooms, so one instance has to serve
        // whichever is open.
        manager.addTab(QStringLiteral("Sculpt"), {sculpt, sizeStrength}, QPixmap(), nullptr, 1);
        manager.addTab(QStringLiteral("Paint"), {panel, sizeStrength, palette}, QPixmap(), nullptr, 1);
        manager.setupBladesAndTabs();
        manager.showCompactModeForTab(QStringLiteral("Paint"));
        tab = manager.tabHandlesVC()->currentTab();
    }

    // The palette counts as up only while its direct parent is the foreground container; being
    // constructed or registered is not enough.
    bool paletteIsUp() const { return palette->parentWidget() == manager.foregroundBladeContainerVC(); }
    // Joins the parts into a property name, so "PaintBrush" and "texture" read
    // ak.tools.PaintBrush.texture. The temporary string lives until the full expression ends,
    // which keeps the pointer from c_str() valid during the call.
    static QString stamp(const char* tool, const char* name)
    {
        return session((std::string("ak.tools.") + tool + "." + name).c_str())->stringValue();
    }

    // These initialisers run after the base class is built and before the constructor body, so the
    // manager and the panels both exist when the tabs are added.
    SculptToolsViewController* sculpt = new SculptToolsViewController;
    SizeStrengthViewController* sizeStrength = new SizeStrengthViewController;
    PaintToolsViewController* panel = new PaintToolsViewController;
    SwatchPaletteViewController* palette = new SwatchPaletteViewController;
    TabButton* tab = nullptr;
};

TEST_F(PaintPanelTest, BothRoomsLayTheirRowsAcrossTheNarrowerToolsView)
{
    const int tools = manager.tabHandlesVC()->toolsView()->width();
    // The positions below hold for this width alone, so another width stops the test here.
    ASSERT_EQ(tools, 678);
    EXPECT_EQ(panel->width(), tools);
    // Six places of 72 in seven gaps of ceil((678 - 432) / 7) = 36.
    const QWidget* places[] = {panel->paintBrushButton(), panel->airBrushButton(),     panel->textureSwitch(),
                               panel->colorizeSwitch(),   panel->colorToolbarButton(), panel->textureToolbarButton()};
    // Each place is a gap of 36 plus 72 of width, a pitch of 108; place 2 has its centre at 36 +
    // 216 + 36 = 288. QRectF is used because QRect::center() works in whole pixels and would give
    // 287.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(QRectF(places[i]->geometry()).center().x(), 36 + i * 108 + 36) << "place " << i;

    manager.tabHandlesVC()->expandOverlayTapped(nullptr);
    // The sculpt tab was added first, so the front tab opens that room, and its panel is measured
    // only once it is the open one.
    manager.tabHandlesVC()->roomTapped(manager.tabHandlesVC()->tabs().front());
    EXPECT_EQ(sculpt->width(), tools);
    EXPECT_EQ(sculpt->buttons().front()->x(), 36);
    // QRect::right() is one less than x plus width, hence the 1. The last button ends at 648,
    // which leaves 30 of the 678 free: rounding the gap up takes its surplus from the right end.
    EXPECT_EQ(sculpt->buttons().back()->geometry().right() + 1, 36 + 5 * 108 + 72) << "inside the tools view";
}

// The colour and texture buttons' titles stand below their samples and
// the samples' frames, level with the brushes' titles.
TEST_F(PaintPanelTest, TheSampleButtonsTitlesClearTheirSamples)
{
    // Title rectangles are in their own button's coordinates, so they are moved into the panel's
    // before two buttons are compared.
    const auto titleInPanel = [&](const vornToolButton* button) {
        return button->titleRect().translated(button->mapTo(panel, QPoint()));
    };
    for (const vornToolButton* button : {panel->colorToolbarButton(), panel->textureToolbarButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        // Only direct children have their geometry in the button's own coordinates, the same as
        // titleRect(), so the two can be intersected without mapping.
        const QList<QWidget*> samples = button->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(samples.size(), 2) << "the sample and its frame";
        for (const QWidget* sample : samples)
            EXPECT_FALSE(button->titleRect().intersects(sample->geometry()));
        EXPECT_EQ(titleInPanel(button).top(), titleInPanel(panel->paintBrushButton()).top());
    }
}

TEST_F(PaintPanelTest, FirstEntryPicksThePaintBrushAndTheBrushesSetTheStamps)
{
    const std::optional<QList<akResourceImage>> stamps =
        akResourceImage::getImagesFromResLib(QStringLiteral("Sculpt"), QStringLiteral("Stamps"));
    // The optional is tested before its list is read, and two stamps are needed because the
    // brushes use entries 0 and 1.
    ASSERT_TRUE(stamps && stamps->size() >= 2);
    EXPECT_EQ(invoked, QStringList{"PaintBrush"});
    EXPECT_EQ(tab->currentTool(), QStringLiteral("PaintBrush"));
    EXPECT_TRUE(tab->changingToolChangesViews());
    EXPECT_TRUE(panel->paintBrushButton()->isSelected());
    // One pick writes the same stamp under two names: "texture" for the paint brush and "stamp"
    // for the projection brush.
    EXPECT_EQ(stamp("PaintBrush", "texture"), stamps->at(0).resourceName());
    EXPECT_EQ(stamp("ProjPaintBrush", "stamp"), stamps->at(0).resourceName());
    EXPECT_TRUE(panel->textureToolbarButton()->isHidden());

    QTest::mouseClick(panel->airBrushButton(), Qt::LeftButton);
    EXPECT_EQ(invoked, QStringList{"PaintBrush"}) << "no tool is invoked";
    EXPECT_TRUE(panel->airBrushButton()->isSelected());
    EXPECT_FALSE(panel->paintBrushButton()->isSelected());
    // The air brush is the same engine tool with the second stamp, so only the selection and the
    // stamps change.
    EXPECT_EQ(stamp("PaintBrush", "texture"), stamps->at(1).resourceName());
    EXPECT_EQ(stamp("ProjPaintBrush", "stamp"), stamps->at(1).resourceName());
}

TEST_F(PaintPanelTest, TheTextureSwitchCarriesTheBrushSettingsAcrossAndBack)
{
    // The values are set before the click because the switch copies them at that moment.
    session("ak.tools.PaintBrush.size")->setDouble(0.15);
    session("ak.tools.PaintBrush.strength")->setDouble(0.4);
    session("ak.tools.PaintBrush.color")->setColor(QColor(10, 200, 30));

    QTest::mouseClick(panel->textureSwitch(), Qt::LeftButton);
    EXPECT_EQ(invoked.last(), QStringLiteral("ProjPaintBrush"));
    EXPECT_EQ(tab->currentTool(), QStringLiteral("TextureBrowser")) << "no blade is registered for it yet";
    EXPECT_DOUBLE_EQ(session("ak.tools.ProjPaintBrush.size")->doubleValue(), 0.15);
    EXPECT_DOUBLE_EQ(session("ak.tools.ProjPaintBrush.strength")->doubleValue(), 0.4);
    // Comparing rgb() reduces both colours to eight bits a channel, so a difference in how a
    // QColor is stored does not count.
    EXPECT_EQ(session("ak.tools.ProjPaintBrush.color")->colorValue().rgb(), QColor(10, 200, 30).rgb());
    for (const QWidget* shown :
         {static_cast<QWidget*>(panel->colorizeSwitch()), static_cast<QWidget*>(panel->colorizeSwitchLabel()),
          static_cast<QWidget*>(panel->textureToolbarButton())})
        EXPECT_FALSE(shown->isHidden());

    // Only the projection brush gets 0.25 while the paint brush still has 0.15, so finding 0.25
    // there afterwards proves the copy ran the other way.
    session("ak.tools.ProjPaintBrush.size")->setDouble(0.25);
    QTest::mouseClick(panel->textureSwitch(), Qt::LeftButton);
    EXPECT_EQ(invoked.last(), QStringLiteral("PaintBrush"));
    EXPECT_EQ(tab->currentTool(), QStringLiteral("PaintBrush"));
    EXPECT_DOUBLE_EQ(session("ak.tools.PaintBrush.size")->doubleValue(), 0.25) << "copied back";
    EXPECT_TRUE(panel->textureToolbarButton()->isHidden());

    // Re-entering with the switch on brings the projection brush back.
    QTest::mouseClick(panel->textureSwitch(), Qt::LeftButton);
    leaveRoom();
    EXPECT_EQ(invoked.last(), QStringLiteral("Empty"));
    manager.tabHandlesVC()->roomTapped(tab);
    EXPECT_EQ(invoked.last(), QStringLiteral("ProjPaintBrush"));
}

// A switch that is on: a blue pill outlined in black, its white knob to the right.
TEST_F(PaintPanelTest, TheSwitchesLightUpInTheirBlue)
{
    QTest::mouseClick(panel->textureSwitch(), Qt::LeftButton);
    for (QCheckBox* on : {panel->textureSwitch(), panel->colorizeSwitch()}) {
        // This turns the colorize switch on; the texture switch is already on from the click, and
        // setting it again changes nothing.
        on->setChecked(true);
        const QImage look = on->grab().toImage();
        // The sample points come from the grabbed image, whose size is in device pixels. In an
        // image of 60 by 30 they would be x 15 for the pill, x 45 for the middle of the knob and
        // the top row at x 30 for the outline.
        const int middle = look.height() / 2;
        EXPECT_EQ(look.pixelColor(look.width() / 4, middle).rgb(), QColor(49, 134, 238).rgb());
        EXPECT_EQ(look.pixelColor(look.width() - look.height() / 2, middle).rgb(), QColor(Qt::white).rgb());
        EXPECT_EQ(look.pixelColor(look.width() / 2, 0).rgb(), QColor(Qt::black).rgb());
    }
}

TEST_F(PaintPanelTest, TheColourButtonRaisesThePaletteWhosePickerSetsTheBrushColour)
{
    EXPECT_TRUE(palette->isRegisteredForTool(QStringLiteral("ColorBrowser")));
    for (const char* other : {"TextureBrowser", "PaintBrush", ""})
        EXPECT_FALSE(palette->isRegisteredForTool(QString::fromLatin1(other))) << other;
    EXPECT_FALSE(paletteIsUp());
    // With the palette down the button still shows the brush's colour.
    const QColor first(200, 50, 50);
    // The colour is stored first, then the properties are shown and the update posted, since the
    // swatch is read straight after the post.
    session("ak.tools.PaintBrush.color")->setColor(first);
    showProperties({"ak.tools.PaintBrush.size", "ak.tools.PaintBrush.strength", "ak.tools.PaintBrush.color"});
    akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    EXPECT_EQ(panel->colorSwatch()->palette().color(QPalette::Window).rgb(), first.rgb());
    // The palette entry alone would not prove that the colour is painted, so a pixel inside the
    // swatch is read too.
    EXPECT_EQ(panel->colorSwatch()->grab().toImage().pixelColor(5, 5).rgb(), first.rgb()) << "as drawn";

    QTest::mouseClick(panel->colorToolbarButton(), Qt::LeftButton);
    EXPECT_EQ(tab->currentTool(), QStringLiteral("ColorBrowser"));
    ASSERT_TRUE(paletteIsUp());
    EXPECT_TRUE(panel->isTextureToggled());
    EXPECT_EQ(invoked, QStringList{"PaintBrush"}) << "painting goes on with the brush";

    // The colour button follows its bound property into the swatch and the picker.
    const QColor brush(20, 40, 220);
    session("ak.tools.PaintBrush.color")->setColor(brush);
    showProperties({"ak.tools.PaintBrush.size", "ak.tools.PaintBrush.strength", "ak.tools.PaintBrush.color"});
    akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    iPColorSelectorViewController* picker = palette->colorSelectorViewControllerInBlade();
    // The panel is the picker's delegate, so a colour chosen in the blade comes back to the panel
    // that holds the swatch.
    EXPECT_EQ(picker->delegate(), panel);
    EXPECT_EQ(picker->currentColor().rgb(), brush.rgb());
    EXPECT_EQ(panel->colorSwatch()->palette().color(QPalette::Window).rgb(), brush.rgb());

    const QColor picked(250, 120, 0);
    // Here the colour travels from the picker to the session, and the swatch follows without
    // another updateProperties.
    picker->colorWasSelected(picked);
    EXPECT_EQ(session("ak.tools.PaintBrush.color")->colorValue().rgb(), picked.rgb());
    EXPECT_EQ(panel->colorSwatch()->palette().color(QPalette::Window).rgb(), picked.rgb());

    // Pressed again, then again: the blades sink to the default level, then rise.
    const int raised = manager.foregroundBladeContainerVC()->y();
    QTest::mouseClick(panel->colorToolbarButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isTextureToggled());
    EXPECT_GT(manager.foregroundBladeContainerVC()->y(), raised);
    QTest::mouseClick(panel->colorToolbarButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->isTextureToggled());
    EXPECT_EQ(manager.foregroundBladeContainerVC()->y(), raised);
}

TEST_F(PaintPanelTest, TheTextureButtonRaisesTheBrowserWithoutCopyingSettings)
{
    // The palette is raised first, so that its absence later shows the browser took its place.
    QTest::mouseClick(panel->colorToolbarButton(), Qt::LeftButton);
    session("ak.tools.ProjPaintBrush.size")->setDouble(0.3);
    // Called directly because the texture button is hidden while the paint brush is in use. Unlike
    // a click on the switch, this path must leave the 0.3 alone, though it ends with the switch
    // on.
    panel->textureToggled(panel->textureToolbarButton());
    EXPECT_EQ(invoked.last(), QStringLiteral("ProjPaintBrush"));
    EXPECT_EQ(tab->currentTool(), QStringLiteral("TextureBrowser"));
    EXPECT_FALSE(paletteIsUp());
    EXPECT_TRUE(panel->textureSwitch()->isChecked());
    EXPECT_TRUE(panel->isTextureToggled());
    EXPECT_DOUBLE_EQ(session("ak.tools.ProjPaintBrush.size")->doubleValue(), 0.3) << "nothing copied";
}

}  // namespace
