/*
 * Runs the paint room's panel: two brush buttons, the texture and colorize switches, and the
 * colour and texture buttons that open browser blades. Plain and textured painting are separate
 * tools, PaintBrush and ProjPaintBrush, so switching between them copies size, strength and colour
 * across. The tab holds the current tool and blade level, and mTextureToggled remembers whether
 * the browser's blades are up. Colour travels both ways: property updates repaint the swatch and
 * feed the palette's picker, whose selections are written back to the property. Updates are
 * received only while the panel is shown.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PaintToolsViewController.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SwatchPaletteViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolsPanel.h"
#include "Components/Qt/BladeController/BladeContainerViewController.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabButton.h"
#include "Components/Qt/Utilities/uiImageTransform.h"
#include "Framework/Platform/Bridge/akResourceImage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kPaintThumbnailTag = 1000;

// Hands the caller sole ownership of one session property. It is moved out of the local map, which
// is destroyed on return, and is null for an unknown key.
std::unique_ptr<akProperty> paintSession(const QString& key)
{
    akProperty::Map session = akProperty::getSessionProperties();
    const auto found = session.find(key);
    return found != session.end() ? std::move(found->second) : nullptr;
}

// Size, strength and colour pass from one brush to the other.
void paintCopyBrushSettings(const QString& from, const QString& to)
{
    const QString prefix = QStringLiteral("ak.tools.");
    for (const char* name : {"size", "strength"}) {
        // The keys read like "ak.tools.PaintBrush.size". A setting that either brush lacks is
        // skipped, and the others are still copied.
        const auto source = paintSession(prefix + from + u'.' + QLatin1String(name));
        const auto target = paintSession(prefix + to + u'.' + QLatin1String(name));
        if (source && target)
            target->setDouble(source->doubleValue());
    }
    const auto source = paintSession(prefix + from + QStringLiteral(".color"));
    const auto target = paintSession(prefix + to + QStringLiteral(".color"));
    if (source && target)
        target->setColor(source->colorValue());
}

void paintShowPrompt(const QString& topic)
{
    const scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (app && app->mainVC())
        app->mainVC()->showPromptForTopic(topic);
}

/// An on/off switch: a pill outlined in black that lights up in blue, its
/// white knob at the side it is set to.
class PaintSwitch : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // A check box normally reacts only around its indicator and text. The pill is painted over the
    // whole widget, so the whole widget has to take the click.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it
        // sharp. At 44 by 24 the pill is 43 by 23 with a radius of 11.5; the knob's radius is 9.5
        // and its centre lies at x 12 when off and x 32 when on.
        const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = pill.height() / 2;
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(isChecked() ? QColor(49, 134, 238) : QColor(58, 60, 66));
        painter.drawRoundedRect(pill, radius, radius);
        const qreal knob = radius - 2;
        const qreal x = isChecked() ? pill.right() - radius : pill.left() + radius;
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(130, 132, 138));
        painter.drawEllipse(QPointF(x, pill.center().y()), knob, knob);
    }
};

QLabel* paintSwitchCaption(const QString& text, QWidget* parent)
{
    QLabel* label = vornPanelCaption(text, 12, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A picture laid over a button's sample; touches pass to the button.
QLabel* paintSampleFrame(const QString& picture, QWidget* button)
{
    auto* frame = new QLabel(button);
    frame->setPixmap(vornPanelIcon(picture));
    frame->resize(frame->pixmap().deviceIndependentSize().toSize());
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

void paintFillSwatch(QWidget* swatch, const QColor& colour)
{
    // Only the Window role changes, so the swatch shows the colour only if it fills its own
    // background from that role, as the constructor arranges.
    QPalette fill = swatch->palette();
    fill.setColor(QPalette::Window, colour);
    swatch->setPalette(fill);
}

}  // namespace

// The swatch, the thumbnail and the texture frame are children of two of the buttons, and mButtons
// copies the button pointers. Members are initialised in the order of their declaration, so the
// buttons must stay declared ahead of all of these.
PaintToolsViewController::PaintToolsViewController(QWidget* parent)
    : uiPtyViewController(parent),
      mPaintBrushButton(new vornToolButton(tr("Paint"), vornPanelIcon(QStringLiteral("Paint_Brush.png")),
                                           vornPanelIcon(QStringLiteral("Paint_Brush_Active.png")), this)),
      mAirBrushButton(new vornToolButton(tr("Airbrush"), vornPanelIcon(QStringLiteral("Paint_AirBrush.png")),
                                         vornPanelIcon(QStringLiteral("Paint_AirBrush_Active.png")), this)),
      mColorToolbarButton(new vornToolButton(tr("Color"), QPixmap(), QPixmap(), this)),
      mTextureToolbarButton(new vornToolButton(tr("Texture"), QPixmap(), QPixmap(), this)),
      mTextureSwitch(new PaintSwitch(this)), mTextureSwitchLabel(paintSwitchCaption(tr("Texture"), this)),
      mColorizeSwitch(new PaintSwitch(this)), mColorizeSwitchLabel(paintSwitchCaption(tr("Colorize"), this)),
      mColorSwatch(new QWidget(mColorToolbarButton)), mTextureThumbnail(new QLabel(mTextureToolbarButton)),
      mTextureFrame(paintSampleFrame(QStringLiteral("Paint_Toolbar_TextureSampleFrame.png"), mTextureToolbarButton)),
      mButtons{mPaintBrushButton, mAirBrushButton, mColorToolbarButton, mTextureToolbarButton}
{
    resize(vornToolsPanel::kWidth, kHeight);
    // Ties property names to controls. The colour and colorize handlers later fetch their property
    // through the control named here.
    setPropertyMap({{QStringLiteral("color"), mColorToolbarButton},
                    {QStringLiteral("texture"), mTextureToolbarButton},
                    {QStringLiteral("colorize"), mColorizeSwitch}});

    mColorSwatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    mColorSwatch->setAutoFillBackground(true);
    // Inside a button it would fill with the button's role, not its colour.
    mColorSwatch->setBackgroundRole(QPalette::Window);
    mColorSwatch->setProperty("tag", kPaintThumbnailTag);
    mTextureThumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    mTextureThumbnail->setProperty("tag", kPaintThumbnailTag);
    // Created after the swatch, the frame is stacked above it. The button owns the label, so the
    // returned pointer need not be kept.
    paintSampleFrame(QStringLiteral("Paint_Toolbar_ColorFrame.png"), mColorToolbarButton);

    connect(mPaintBrushButton, &QAbstractButton::clicked, this, [this] { paintBrushSelected(mPaintBrushButton); });
    connect(mAirBrushButton, &QAbstractButton::clicked, this, [this] { airBrushSelected(mAirBrushButton); });
    connect(mColorToolbarButton, &QAbstractButton::clicked, this, [this] { colorToggled(mColorToolbarButton); });
    connect(mTextureToolbarButton, &QAbstractButton::clicked, this, [this] { textureToggled(mTextureToolbarButton); });
    // Only the user's changes: the texture button turns the switch on quietly.
    connect(mTextureSwitch, &QAbstractButton::clicked, this, [this] { textureSwitched(); });
    connect(mColorizeSwitch, &QAbstractButton::clicked, this, [this] { colorSwitched(); });
    // Texturing starts switched off, so its controls start hidden; textureSwitched shows them.
    setTextureControlsVisible(false);
}

PaintToolsViewController::~PaintToolsViewController()
{
    // The picker holds its client unowned.
    if (mSwatchPaletteVC && mSwatchPaletteVC->colorSelectorViewControllerInBlade()->delegate() == this)
        mSwatchPaletteVC->colorSelectorViewControllerInBlade()->setDelegate(nullptr);
}

void PaintToolsViewController::resizeEvent(QResizeEvent* event)
{
    uiPtyViewController::resizeEvent(event);
    // Six places: the two brushes, the two switches, the colour and the texture buttons.
    constexpr int kPlaces = 6;
    const int w = vornToolsPanel::kButtonWidth;
    const int spacing = vornToolsPanel::rowSpacing(width(), kPlaces);
    const int top = (height() - vornToolsPanel::kButtonHeight) / 2;
    // Each place is preceded by one gap: place(0) is one spacing from the left edge, place(2)
    // three spacings plus two button widths.
    const auto place = [&](int index) { return spacing + index * (spacing + w); };
    mPaintBrushButton->setGeometry(place(0), top, w, vornToolsPanel::kButtonHeight);
    mAirBrushButton->setGeometry(place(1), top, w, vornToolsPanel::kButtonHeight);
    mTextureSwitchLabel->setGeometry(place(2), top, w, 20);
    // The switch is centred under its caption: the caption ends at top + 20 and the switch starts
    // 8 pixels below that.
    mTextureSwitch->setGeometry(place(2) + (w - 44) / 2, top + 28, 44, 24);
    mColorizeSwitchLabel->setGeometry(place(3), top, w, 20);
    mColorizeSwitch->setGeometry(place(3) + (w - 44) / 2, top + 28, 44, 24);
    // The samples' frames fill the tops of the colour and texture buttons:
    // those stand taller, their titles below the frames, level with the others.
    constexpr int kSampleRise = 4;
    const QRect sampleButton(0, top - kSampleRise, w, vornToolsPanel::kButtonHeight + kSampleRise);
    mColorToolbarButton->setGeometry(sampleButton.translated(place(4), 0));
    mTextureToolbarButton->setGeometry(sampleButton.translated(place(5), 0));
    mColorSwatch->setGeometry(1, 1, w - 2, 42);
    mTextureThumbnail->setGeometry((w - 44) / 2, 1, 42, 42);
    // Centre minus centre gives the top left corner that lays the frame evenly over the thumbnail,
    // whatever the size of its picture.
    mTextureFrame->move(mTextureThumbnail->geometry().center() - mTextureFrame->rect().center());
}

void PaintToolsViewController::showEvent(QShowEvent* event)
{
    uiPtyViewController::showEvent(event);
    if (TabButton* tab = vornToolsPanel::currentTab())
        tab->setChangingToolChangesViews(true);
    // The panel becomes the controls' delegate before updates are registered for, so that an
    // update finds its receiver in place.
    for (QWidget* control : {static_cast<QWidget*>(mColorToolbarButton), static_cast<QWidget*>(mTextureToolbarButton),
                             static_cast<QWidget*>(mColorizeSwitch)})
        uiViewPty::setPtyDelegate(control, this);
    registerForPropertyUpdates();
}

void PaintToolsViewController::hideEvent(QHideEvent* event)
{
    // Mirrors showEvent: updates stop before the base class handles the hiding.
    unregisterForPropertyUpdates();
    uiPtyViewController::hideEvent(event);
}

void PaintToolsViewController::clearCurrentTool()
{
    uiHelpViewController::clearPrompt();
    vornToolsPanel::invokeTool(QStringLiteral("Empty"));
}

// Replays the selected button if there is one, otherwise starts with the paint brush. The loop
// ends at the first selected button, so the default below is reached only when none of the four is
// selected.
void PaintToolsViewController::selectCurrentOrDefaultTool()
{
    TabButton* tab = vornToolsPanel::currentTab();
    for (vornToolButton* button : std::as_const(mButtons)) {
        if (!button->isSelected())
            continue;
        // The click runs the button's handler before it returns, so the tab flag and the tool set
        // below come after anything the handler did.
        button->click();
        if (tab)
            tab->setChangingToolChangesViews(true);
        // The tool follows the texture switch and not the button: an airbrush with texturing on
        // still means ProjPaintBrush.
        vornToolsPanel::invokeTool(mTextureSwitch->isChecked() ? QStringLiteral("ProjPaintBrush")
                                                               : QStringLiteral("PaintBrush"));
        return;
    }
    vornToolsPanel::invokeTool(toolNameForButton(mPaintBrushButton));
    paintBrushSelected(mPaintBrushButton);
    if (tab) {
        // Recorded by hand on this path, so that the tab knows its tool from the first visit on.
        tab->setCurrentTool(QStringLiteral("PaintBrush"));
        tab->setChangingToolChangesViews(true);
    }
}

QString PaintToolsViewController::toolNameForButton(const QWidget* button) const
{
    // Both brushes are the same tool. What sets them apart is the stamp that brushSelected gives
    // it.
    if (button == mPaintBrushButton || button == mAirBrushButton)
        return QStringLiteral("PaintBrush");
    if (button == mTextureToolbarButton)
        return QStringLiteral("TextureBrowser");
    if (button == mColorToolbarButton)
        return QStringLiteral("ColorBrowser");
    return QStringLiteral("Empty");
}

// Makes the button the only highlighted one and loads its stamp. The index counts into the
// "Stamps" group of the "Sculpt" library, so the order of that group decides which stamp a brush
// gets.
void PaintToolsViewController::brushSelected(vornToolButton* sender, int stampIndex)
{
    const TabButton* tab = vornToolsPanel::currentTab();
    if (tab && tab->currentTabLevel() < 2)
        vornToolsPanel::postTabToolSelected(this, sender);
    highlightSelection(sender);
    const auto stamps = akResourceImage::getImagesFromResLib(QStringLiteral("Sculpt"), QStringLiteral("Stamps"));
    // Without the library, or with too few stamps in it, the highlight still moves and the former
    // stamp stays. With three stamps, index 2 is the last that passes.
    if (!stamps || stamps->size() <= stampIndex)
        return;
    const QString stamp = stamps->at(stampIndex).resourceName();
    // The stamp goes to both tools, under a different key in each, so the brush keeps its shape
    // when texturing is switched on or off.
    for (const char* key : {"ak.tools.PaintBrush.texture", "ak.tools.ProjPaintBrush.stamp"}) {
        if (const auto property = paintSession(QLatin1String(key)))
            property->setString(stamp);
    }
}

// Exactly the given button ends up selected; a pointer that is not in mButtons would deselect them
// all.
void PaintToolsViewController::highlightSelection(vornToolButton* button)
{
    for (vornToolButton* other : std::as_const(mButtons))
        other->setSelected(other == button);
}

// Announces the brush that is still selected, which hands the tab's choice back to it when a
// browser closes or texturing ends. With neither brush selected nothing is posted.
void PaintToolsViewController::postSelectedBrushes()
{
    for (vornToolButton* brush : {mPaintBrushButton, mAirBrushButton}) {
        if (brush->isSelected())
            vornToolsPanel::postTabToolSelected(this, brush);
    }
}

// The texture switch and its caption are left out, since they must stay reachable to turn
// texturing on again.
void PaintToolsViewController::setTextureControlsVisible(bool visible)
{
    mColorizeSwitch->setVisible(visible);
    mColorizeSwitchLabel->setVisible(visible);
    mTextureToolbarButton->setVisible(visible);
}

// Moves between plain and textured painting. The level is reset first, then the settings are
// copied and the tool invoked, and only then are the blades rebuilt, so that they are built for
// the tool already in use.
void PaintToolsViewController::textureSwitched()
{
    BladeControllerManager& manager = BladeControllerManager::instance();
    TabButton* tab = vornToolsPanel::currentTab();
    // The blades rebuilt below open to their highest level.
    if (tab)
        tab->setCurrentTabLevel(-1);
    // The clicked signal comes after the check state has changed, so this is the new state.
    const bool on = mTextureSwitch->isChecked();
    if (on) {
        vornToolsPanel::postTabToolSelected(this, mTextureToolbarButton);
        // Copied before the tool is invoked, so that it starts with the size, strength and colour
        // the user was painting with.
        paintCopyBrushSettings(QStringLiteral("PaintBrush"), QStringLiteral("ProjPaintBrush"));
        vornToolsPanel::invokeTool(QStringLiteral("ProjPaintBrush"));
    } else {
        postSelectedBrushes();
        // The same copy in the other direction, so changes made while texturing are not lost.
        paintCopyBrushSettings(QStringLiteral("ProjPaintBrush"), QStringLiteral("PaintBrush"));
        vornToolsPanel::invokeTool(QStringLiteral("PaintBrush"));
    }
    // Only the rebuilding of the blades depends on the tab; without one the tool and the controls
    // still switch.
    if (tab)
        manager.roomSelected(tab, on ? QStringLiteral("TextureBrowser") : QStringLiteral("PaintBrush"));
    setTextureControlsVisible(on);
}

// Folds the browser's blades away or brings them back without changing the tool. Folding returns
// the choice to the selected brush, unfolding gives it to the sender. The colour and texture
// buttons share this one flag, because both set it when they open their browser.
void PaintToolsViewController::toggleBrowserBlades(vornToolButton* sender)
{
    BladeControllerManager& manager = BladeControllerManager::instance();
    if (mTextureToggled) {
        postSelectedBrushes();
        manager.resetBladesToDefaultLevel();
    } else {
        vornToolsPanel::postTabToolSelected(this, sender);
        manager.restoreBlades();
    }
    mTextureToggled = !mTextureToggled;
}

// The first press opens the texture browser; while that is the tab's tool, further presses only
// fold and unfold its blades.
void PaintToolsViewController::textureToggled(vornToolButton* sender)
{
    TabButton* tab = vornToolsPanel::currentTab();
    if (!tab)
        return;
    tab->setCurrentTabLevel(-1);
    if (tab->currentTool() == QStringLiteral("TextureBrowser")) {
        toggleBrowserBlades(sender);
        return;
    }
    vornToolsPanel::invokeTool(QStringLiteral("ProjPaintBrush"));
    BladeControllerManager::instance().roomSelected(tab, QStringLiteral("TextureBrowser"));
    // The browser has just opened, so the next press must take the folding branch of
    // toggleBrowserBlades.
    mTextureToggled = true;
    // setChecked does not emit clicked, so textureSwitched does not run and rebuild the blades a
    // second time.
    mTextureSwitch->setChecked(true);
    vornToolsPanel::postTabToolSelected(this, sender);
}

// Works like textureToggled for the palette, but invokes no tool: the brush in use goes on
// painting, only with another browser beside it.
void PaintToolsViewController::colorToggled(vornToolButton* sender)
{
    TabButton* tab = vornToolsPanel::currentTab();
    if (!tab)
        return;
    tab->setCurrentTabLevel(-1);
    if (tab->currentTool() == QStringLiteral("ColorBrowser")) {
        toggleBrowserBlades(sender);
        return;
    }
    BladeControllerManager::instance().roomSelected(tab, QStringLiteral("ColorBrowser"));
    mTextureToggled = true;
    vornToolsPanel::postTabToolSelected(this, sender);
    // Shown when the palette is opened from another tool, not when its blades are folded or
    // unfolded, since that path returned above.
    paintShowPrompt(QStringLiteral("PaintSwatches"));
}

void PaintToolsViewController::colorSwitched()
{
    const bool on = mColorizeSwitch->isChecked();
    // The control may have no property bound to it; the prompt below then still follows the
    // switch.
    if (const std::shared_ptr<akProperty> property = uiViewPty::pty(mColorizeSwitch))
        property->setBool(on);
    paintShowPrompt(on ? QStringLiteral("ColorizeBrush") : QStringLiteral("ProjPaintBrush"));
}

// The argument is ignored: an update of whichever property rereads the colour and passes it on, so
// repeated calls do no harm.
void PaintToolsViewController::setControlFromProperty(const std::shared_ptr<akProperty>&)
{
    // The button shows the brush's colour whether or not the palette is up.
    const QColor colour = colorSelectorGetCurrentColor();
    // An invalid colour means that no property is bound, and the swatch keeps its last fill.
    if (colour.isValid())
        paintFillSwatch(mColorSwatch, colour);
    const BladeContainerViewController* container = BladeControllerManager::instance().foregroundBladeContainerVC();
    if (!container)
        return;
    for (QWidget* child : container->childVCs()) {
        // The container keeps the blades of its other tools too, unshown.
        auto* palette = dynamic_cast<SwatchPaletteViewController*>(child);
        if (!palette || palette->parentWidget() != container)
            continue;
        mSwatchPaletteVC = palette;
        iPColorSelectorViewController* picker = palette->colorSelectorViewControllerInBlade();
        // Set on each update, because rebuilt blades may bring a new palette. The destructor takes
        // the panel off the last palette found here.
        picker->setDelegate(this);
        picker->setCurrentColor(colour);
        picker->updateCurrentColor();
    }
}

// Answers the picker's request for the colour to start from. The invalid QColor returned without a
// property is what setControlFromProperty tests for.
QColor PaintToolsViewController::colorSelectorGetCurrentColor()
{
    const std::shared_ptr<akProperty> property = uiViewPty::pty(mColorToolbarButton);
    return property ? property->colorValue() : QColor();
}

void PaintToolsViewController::colorSelectorColorWasSelected(const QColor& colour)
{
    if (const std::shared_ptr<akProperty> property = uiViewPty::pty(mColorToolbarButton))
        property->setColor(colour);
    // Painted straight away, so the swatch does not depend on an update coming back from the
    // property.
    paintFillSwatch(mColorSwatch, colour);
}

// Shows the brush's texture on the texture button, scaled in proportion and laid over a backdrop
// that stays visible where the texture is transparent.
void PaintToolsViewController::updateTextureThumbnail(const QImage& image)
{
    const QImage fitted = uiImageTransform::imageByScalingProportionallyToSize(image, QSizeF(44, 44));
    const QImage backdrop = vornPanelIcon(QStringLiteral("Paint_Toolbar_TextureSampleBackdrop.png")).toImage();
    // If the backdrop picture cannot be loaded, the scaled texture is shown by itself.
    mTextureThumbnail->setPixmap(
        QPixmap::fromImage(backdrop.isNull() ? fitted : uiImageTransform::blendImageWithBackground(fitted, backdrop)));
}
