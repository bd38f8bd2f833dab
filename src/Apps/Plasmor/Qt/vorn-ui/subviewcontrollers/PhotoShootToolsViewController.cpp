/*
 * Runs the render room from entry to exit. Showing the panel shrinks the workspace's GL view onto
 * a stage, makes the engine tool current and reads the stored choices; hiding it stores them and
 * gives the view back. In between, the scene alternates between the live view (`fadeInScene`) and
 * the composed picture (`fadeOutScene`): touches, the slider and the look-at button bring the live
 * view up, and a timer or the end of the slide brings the picture back. Choices from the preset
 * strip update the fields and session properties, then ask for a new composition. Moves that land
 * late compare `fStageGeneration`, so a stage already torn down is left alone.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootToolsViewController.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Apps/Plasmor/Qt/ui/uiViewPty.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomComposer.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomLayout.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootEffectLayer.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootPresetStrip.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolsPanel.h"
#include "Components/Qt/BladeController/BladeAnimation.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akProperty.h"
#include "Framework/Platform/Bridge/akRender.h"

#include <QLabel>
#include <QShowEvent>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

namespace {

// Prefix of the tool's session properties: `photoShootTake` with "activeLightRig" looks up
// "ak.tools.SculptRender.activeLightRig".
const QString kPhotoShootKey = QStringLiteral("ak.tools.SculptRender.");

/// The mode buttons in mode order: title, (no tool), picture, selected picture.
const vornToolEntry kPhotoShootModes[] = {
    {"Light Rigs", "", "Render_Lights.png", "Render_Lights_Active.png"},
    {"Background", "", "Render_Background.png", "Render_Background_Active.png"},
    {"Effects", "", "Render_Effects.png", "Render_Effects_Active.png"},
    {"Orientation", "", "Render_Orientation.png", "Render_Orientation_Active.png"},
};
// Must equal the number of entries in `kPhotoShootModes`: the constructor makes one button per
// entry, and `resizeEvent` takes the index equal to this count for the share button.
constexpr int kPhotoShootModeCount = 4;
// Help topics indexed by `fMode`, so their order has to follow the `Mode` enum.
const char* const kPhotoShootPrompts[] = {"PhotoRoomLights", "PhotoRoomBackground", "PhotoRoomEffect",
                                          "PhotoRoomFrame"};
constexpr int kPhotoShootSliderPanelWidth = 200;

vornToolButton* photoShootButton(const char* title, const char* icon, const char* selectedIcon, QWidget* parent)
{
    return new vornToolButton(QString::fromLatin1(title), vornPanelIcon(QString::fromLatin1(icon)),
                              vornPanelIcon(QString::fromLatin1(selectedIcon)), parent);
}

// Null when there is no app delegate; callers test the result before using it.
scpMainViewController* photoShootWorkspace()
{
    scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    return delegate ? delegate->mainVC() : nullptr;
}

// A missing property gives no wrapper: reading it then gives the defaults.
std::shared_ptr<akProperty> photoShootTake(akProperty::Map& session, const char* key)
{
    // The wrapper is moved out of the map, so a key can be taken just once from the same session
    // map.
    const auto found = session.find(kPhotoShootKey + QLatin1String(key));
    return found == session.end() ? nullptr : std::shared_ptr<akProperty>(std::move(found->second));
}

QString photoShootText(const std::shared_ptr<akProperty>& property)
{
    return property ? property->stringValue() : QString();
}

bool photoShootBool(const std::shared_ptr<akProperty>& property)
{
    return property && property->boolValue();
}

// The flag the animation passes to its end callback is ignored, so `landed` has to find out for
// itself whether its work is still wanted. The stage moves do so by comparing the generation they
// captured with the current one.
void photoShootMove(QWidget* widget, const QRect& to, int milliseconds, std::function<void()> landed)
{
    BladeAnimation::start(
        {widget}, [widget, to] { widget->setGeometry(to); }, milliseconds, QEasingCurve::InOutQuad,
        [landed = std::move(landed)](bool) {
            if (landed)
                landed();
        });
}

}  // namespace

// Members are initialized in the order the header declares them, and the child widgets rely on it:
// the effects controller has to exist before the collection view and slider panel, and the slider
// panel before its slider and label. The effects controller gets no parent here, since it is
// handed out as a separate blade.
PhotoShootToolsViewController::PhotoShootToolsViewController(QWidget* parent)
    : QWidget(parent), fEffectsController(new QWidget), fCollectionView(new QWidget(fEffectsController)),
      fSliderPanel(new QWidget(fEffectsController)), fRigRotationSlider(new TappableSlider(fSliderPanel)),
      lightRotationLabel(vornPanelCaption(tr("Light Rotation"), 14, fSliderPanel)), fNavigator(nullptr),
      fCache(vornPhotoRoomCache::defaultFolder()), fWorkQueue(std::make_unique<QThreadPool>()),
      fExportButton(photoShootButton("Share", "Render_Share.png", "Render_Share_Active.png", this)),
      fFadeOutTimer(new QTimer(this)), fPromptTimer(new QTimer(this)),
      fComposer(std::make_unique<vornPhotoRoomComposer>())
{
    // Started here, on the main thread, before any thumbnail job uses it.
    vornPhotoRoomImage::initializeLibrary();
    resize(vornToolsPanel::kWidth, kHeight);
    fEffectsController->setAttribute(Qt::WA_TranslucentBackground);
    fEffectsController->setGeometry(0, 0, vornToolsPanel::kWidth, kEffectsHeight);
    fCollectionView->setGeometry(0, 0, vornToolsPanel::kWidth, kEffectsHeight);
    // Parked just past the right edge, out of sight until `layoutSecondBlade` slides it in for the
    // light rigs.
    fSliderPanel->setGeometry(vornToolsPanel::kWidth, 0, kPhotoShootSliderPanelWidth, kEffectsHeight);
    auto* sliderStand = new QLabel(fSliderPanel);
    sliderStand->setPixmap(vornPanelIcon(QStringLiteral("Render_LightRotationSliderBackplate.png")));
    sliderStand->setGeometry(fSliderPanel->rect());
    // The backplate goes to the bottom of the stack so that the caption and the slider stay
    // visible over it.
    sliderStand->lower();
    lightRotationLabel->setGeometry(10, 18, 180, 20);
    fRigRotationSlider->setGeometry(10, 44, 180, 40);
    fRigRotationSlider->setSliderLabel(lightRotationLabel);
    fRigRotationSlider->setSliderDelegate(this);
    uiViewPty::setPtyDelegate(fRigRotationSlider, fRigRotationSlider);

    auto layout = std::make_unique<HierarchyFlowLayout>();
    layout->setItemSize(QSizeF(vornPhotoRoomLayout::kStripItem, vornPhotoRoomLayout::kStripItem));
    fNavigator = new PhotoShootPresetStrip(*this, std::move(layout), fCollectionView);
    fNavigator->setGeometry(fCollectionView->rect().adjusted(5, 4, -5, -4));

    for (const vornToolEntry& entry : kPhotoShootModes) {
        vornToolButton* button = photoShootButton(entry.title, entry.icon, entry.selectedIcon, this);
        // `pressed` rather than `clicked`: the mode changes as the button goes down, without
        // waiting for the release.
        connect(button, &QAbstractButton::pressed, this, [this, button] { switchMode(button); });
        fButtons.append(button);
    }
    connect(fExportButton, &QAbstractButton::clicked, this, &PhotoShootToolsViewController::performExport);
    // The buttons did not exist yet at the `resize` above, so they are placed now. The null event
    // tells `resizeEvent` to skip the base class.
    resizeEvent(nullptr);

    fFadeOutTimer->setSingleShot(true);
    connect(fFadeOutTimer, &QTimer::timeout, this, &PhotoShootToolsViewController::fadeOutScene);
    fPromptTimer->setSingleShot(true);
    fPromptTimer->setInterval(30000);
    connect(fPromptTimer, &QTimer::timeout, this, [] { uiHelpViewController::fadeOutPromptWithDuration(0.75, 0.75); });
}

PhotoShootToolsViewController::~PhotoShootToolsViewController()
{
    // Compositions are dropped first, while the fields their pictures land on still exist.
    fComposer->cancel();
    dismissProcessingOverlay(0);
    // Thumbnail jobs end before the strip they report to goes.
    fWorkQueue->waitForDone();
    for (akNotificationCenter::Token token : std::as_const(fObservers))
        akNotificationCenter::defaultCenter().removeObserver(token);
    // Gone with the stage up: the workspace gets its whole view back.
    if (fGLView && fGLView->viewDelegate() == this)
        fGLView->setViewDelegate(fWorkspaceViewDelegate);
    if (fGLView && fBGView) {
        fGLView->setQuarterTurn(false);
        fGLView->setGeometry(fBGView->geometry());
    }
    // Null after an ordinary teardown, in which case the delete does nothing.
    delete fBGView;
}

void PhotoShootToolsViewController::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    // Runs one past the last mode: with four modes, indices 0 to 3 place the mode buttons and
    // index 4 the share button, all in one row layout.
    for (int i = 0; i <= kPhotoShootModeCount; ++i) {
        QWidget* button = i < kPhotoShootModeCount ? static_cast<QWidget*>(fButtons[i]) : fExportButton;
        button->setGeometry(vornPhotoRoomLayout::buttonFrame(i, kPhotoShootModeCount, size()).toRect());
    }
}

akGLView* PhotoShootToolsViewController::glView() const
{
    scpMainViewController* workspace = photoShootWorkspace();
    return workspace ? workspace->glView() : nullptr;
}

double PhotoShootToolsViewController::contentsScale() const
{
    // Without a stage there is no `fGLView`, and the panel's own pixel ratio stands in.
    return fGLView ? fGLView->devicePixelRatioF() : devicePixelRatioF();
}

QRectF PhotoShootToolsViewController::screenBounds() const
{
    const QWidget* screen = fGLView ? fGLView->parentWidget() : nullptr;
    return screen ? QRectF(screen->rect()) : QRectF(0, 0, kBladeScreenWidth, kBladeScreenHeight);
}

bool PhotoShootToolsViewController::frameIsLandscape() const
{
    return vornPhotoRoomPresets::frameIsLandscape(fActiveFrame);
}

const QStringList& PhotoShootToolsViewController::backgrounds() const
{
    // `fActiveBackgroundPortrait` indexes both lists, and `storeChoices` looks the name up in the
    // portrait one whatever the frame. The two lists therefore need the same order.
    return frameIsLandscape() ? vornPhotoRoomPresets::backgroundsLandscape()
                              : vornPhotoRoomPresets::backgroundsPortrait();
}

const QStringList& PhotoShootToolsViewController::effects() const
{
    return frameIsLandscape() ? vornPhotoRoomPresets::effectsLandscape() : vornPhotoRoomPresets::effectsPortrait();
}

QList<akResourceImage> PhotoShootToolsViewController::backgroundImages() const
{
    // No images at all gives an empty list. Otherwise the stored order is turned round: a, b, c
    // comes back as c, b, a.
    QList<akResourceImage> images = fUserTextures.getResourceImages().value_or(QList<akResourceImage>());
    std::reverse(images.begin(), images.end());
    return images;
}

bool PhotoShootToolsViewController::isComposing() const
{
    return fComposer->isComposing();
}

int PhotoShootToolsViewController::promptClearDue() const
{
    return fPromptTimer->remainingTime();
}

bool PhotoShootToolsViewController::showsPicture() const
{
    if (!fBGView || !fGLView || !fEffectLayer || fEffectLayer->contents().isNull())
        return false;
    // Qt keeps sibling widgets in stacking order, later ones on top. The backdrop after the GL
    // view in this list means that the picture covers the live view.
    const QObjectList& siblings = fBGView->parentWidget()->children();
    return siblings.indexOf(fBGView) > siblings.indexOf(fGLView);
}

void PhotoShootToolsViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restored window; they must not
    // build the stage again.
    if (event->spontaneous() || fRoomShown)
        return;
    fRoomShown = true;
    akNotificationCenter& centre = akNotificationCenter::defaultCenter();
    // The project card takes the stage down and puts it back while the room stays shown. Passing
    // false keeps the choices held in the fields and skips the leaving animation.
    fObservers << centre.addObserver(QStringLiteral("showingProjectCard"),
                                     [this](const akNotification&) { teardownRenderRoomEffects(false); });
    fObservers << centre.addObserver(QStringLiteral("dismissingProjectCard"),
                                     [this](const akNotification&) { setupRenderRoomEffects(false); });
    setupRenderRoomEffects(true);
}

void PhotoShootToolsViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Pairs with `showEvent`: `fRoomShown` lets one teardown and one removal of the observers
    // follow each entry.
    if (event->spontaneous() || !fRoomShown)
        return;
    fRoomShown = false;
    teardownRenderRoomEffects(true);
    for (akNotificationCenter::Token token : std::as_const(fObservers))
        akNotificationCenter::defaultCenter().removeObserver(token);
    fObservers.clear();
}

void PhotoShootToolsViewController::setupRenderRoomEffects(bool entering)
{
    fGLView = glView();
    // An existing backdrop means the stage is already up; a second setup would save this panel as
    // the workspace's delegate and lose the real one.
    if (!fGLView || fBGView)
        return;
    QWidget* screen = fGLView->parentWidget();
    fStage = vornPhotoRoomLayout::stageRect(screen->size());
    if (scpMainViewController* workspace = photoShootWorkspace())
        fLookAtConnection = connect(workspace->lookAtButton(), &QAbstractButton::clicked, this,
                                    &PhotoShootToolsViewController::delayedRefresh);

    fBGView = new QWidget(screen);
    // The backdrop lies over the GL view while the picture shows. Letting the mouse through keeps
    // touches reaching the view, which is how the user gets back to the live scene.
    fBGView->setAttribute(Qt::WA_TransparentForMouseEvents);
    fBGView->setAutoFillBackground(true);
    QPalette backdrop = fBGView->palette();
    backdrop.setColor(QPalette::Window, QColor(31, 30, 30));
    fBGView->setPalette(backdrop);
    fBGView->setGeometry(screen->rect());
    fEffectLayer = new PhotoShootEffectLayer(fBGView);
    fEffectLayer->setStage(fStage);
    const double scale = contentsScale();
    // In pixels, not points: a screen of 1024 x 768 points at scale 2 gives 2048 x 1536.
    fImageRect = QRectF(0, 0, screen->width() * scale, screen->height() * scale);
    fBGView->show();
    fBGView->stackUnder(fGLView);
    // Kept so that teardown, or the destructor, can hand the view back to the workspace's
    // delegate.
    fWorkspaceViewDelegate = fGLView->viewDelegate();
    fGLView->setViewDelegate(this);

    // Captured before the move: if the room is left during this second, teardown raises the
    // counter and the landing returns before it can invoke the tool again.
    const int generation = fStageGeneration;
    photoShootMove(fGLView, fStage.toRect(), 1000, [this, generation, entering] {
        if (generation != fStageGeneration)
            return;
        // The tool is made current before the session properties are read, because the choices
        // below live in that tool's session.
        vornToolsPanel::invokeTool(QStringLiteral("SculptRender"));
        akProperty::Map session = akProperty::getSessionProperties();
        fRigNamePty = photoShootTake(session, "activeLightRig");
        fRigRotationPty = photoShootTake(session, "lightRigRotation");
        fRigInteractiveModePty = photoShootTake(session, "interactiveMode");
        fBackgroundPty = photoShootTake(session, "photoroom.background");
        fEffectPty = photoShootTake(session, "photoroom.effect");
        fFrameIsPortraitPty = photoShootTake(session, "photoroom.frameIsPortrait");
        fFrameHasBorderPty = photoShootTake(session, "photoroom.frameHasBorder");
        fLightRigs = akDynamicDispatch::tryCallFunction(QStringLiteral("getSessionPropertyValue"),
                                                        {kPhotoShootKey + QStringLiteral("lightRigs")})
                         .toStringList();
        if (fRigRotationPty)
            uiViewPty::setPty(fRigRotationSlider, fRigRotationPty);
        // After the project card the fields still hold the choices, so they are not read over.
        if (entering) {
            fActiveBackgroundPortrait = vornPhotoRoomPresets::backgroundIndex(photoShootText(fBackgroundPty));
            fActiveEffectPortrait = vornPhotoRoomPresets::effectIndex(photoShootText(fEffectPty));
            fActiveFrame = vornPhotoRoomPresets::frameIndex(photoShootBool(fFrameIsPortraitPty),
                                                            photoShootBool(fFrameHasBorderPty));
        }
        // Comes after the rigs and the stored choices are read, since it fills the strip and
        // selects the active item from them.
        switchMode(fButtons[fMode]);
        // A landscape frame needs the view turned and moved again, and `applyFrameStyle` starts
        // the picture once that lands. For portrait it would return early on a layer that is
        // already upright, so the background and the fade out are started here.
        if (frameIsLandscape()) {
            applyFrameStyle();
        } else {
            fEffectLayer->setBorderVisible(fActiveFrame == 0);
            loadBackgroundImage();
            fadeOutScene();
        }
    });
}

void PhotoShootToolsViewController::teardownRenderRoomEffects(bool leaving)
{
    if (!fBGView)
        return;
    // Disarms the landings of moves still under way from this stage.
    ++fStageGeneration;
    fFadeOutTimer->stop();
    fPromptTimer->stop();
    fEffectLayer->setLandscape(false);
    disconnect(fLookAtConnection);
    if (fGLView) {
        fGLView->setViewDelegate(fWorkspaceViewDelegate);
        fGLView->setQuarterTurn(false);
    }
    uiHelpViewController::clearPrompt();
    // Needs `fBGView`, so it runs before the pointer is cleared below; it also ends compositions
    // and their overlay.
    fadeInScene();

    // Before the switch to the "Empty" tool, while the render tool whose properties these are is
    // still current.
    storeChoices();
    akDynamicDispatch::tryCallFunction(QStringLiteral("eraseCurrentDocumentUndo"));
    vornToolsPanel::invokeTool(QStringLiteral("Empty"));

    // The member is cleared at once, so a new setup can build its own backdrop, while the old one
    // stays behind the growing view until the move ends. The guarded pointer covers the backdrop
    // being destroyed with its screen in the meantime.
    QPointer<QWidget> backdrop = fBGView;
    fBGView = nullptr;
    const auto removeBackdrop = [backdrop] { delete backdrop.data(); };
    if (fGLView && leaving)
        photoShootMove(fGLView, backdrop->geometry(), 500, removeBackdrop);
    else {
        // For the project card the view is restored at once, with no animation to wait for.
        if (fGLView)
            fGLView->setGeometry(backdrop->geometry());
        removeBackdrop();
    }
}

void PhotoShootToolsViewController::storeChoices()
{
    // Writes the preset index even while a user background is active, so what is kept is the
    // preset held before it. `value` gives an empty string for an index out of range: effect -1,
    // "None", is stored as empty text.
    if (fBackgroundPty)
        fBackgroundPty->setString(vornPhotoRoomPresets::backgroundsPortrait().value(fActiveBackgroundPortrait));
    if (fEffectPty)
        fEffectPty->setString(vornPhotoRoomPresets::effectsPortrait().value(fActiveEffectPortrait));
    if (fFrameHasBorderPty)
        fFrameHasBorderPty->setBool(vornPhotoRoomPresets::frameHasBorder(fActiveFrame));
}

void PhotoShootToolsViewController::clearCurrentTool()
{
    uiHelpViewController::clearPrompt();
    vornToolsPanel::invokeTool(QStringLiteral("Empty"));
}

void PhotoShootToolsViewController::switchMode(vornToolButton* button)
{
    for (vornToolButton* other : std::as_const(fButtons))
        other->setSelected(other == button);
    vornToolsPanel::postTabToolSelected(this, button);
    const int mode = int(fButtons.indexOf(button));
    // A button that is not one of the modes gives -1: it clears the selection and is posted, but
    // the mode stays.
    if (mode < 0 || mode >= kPhotoShootModeCount)
        return;
    switchModeTo(mode);
    selectActiveItem();
}

// Turns the active choice of the current mode into a cell of the strip's top level.
void PhotoShootToolsViewController::selectActiveItem()
{
    int item = -1;
    switch (fMode) {
    case LightRigs:
        // A rig missing from the list gives -1, and the range check below then selects nothing.
        item = int(fLightRigs.indexOf(photoShootText(fRigNamePty)));
        break;
    case Backgrounds:
        // The presets are the last cells, after a lead that grows by one with the "My Backgrounds"
        // folder. With 12 root items and 9 presets, preset 2 is item 2 + 12 - 9 = 5; without the
        // folder there are 11 items and it is item 4. A user background selects the folder's cell
        // instead.
        item = fActiveBackgroundName.isEmpty()
                   ? fActiveBackgroundPortrait + int(fNavigator->rootItems().size()) - int(backgrounds().size())
                   : PhotoShootPresetStrip::kUserBackgroundsItem;
        break;
    case Effects:
        // "None" is the first cell, so effect -1 lands on item 0 and effect 0 on item 1.
        item = fActiveEffectPortrait + 1;
        break;
    default:
        item = fActiveFrame;
        break;
    }
    HierarchyStripView* strip = fNavigator->collectionView();
    if (item >= 0 && item < strip->numberOfItemsInSection(0))
        strip->selectItem({0, item});
}

void PhotoShootToolsViewController::switchModeTo(int mode)
{
    // Pressing the current mode again does nothing at the top level, but inside an open folder it
    // goes on and reloads the top level.
    if (mode == fMode && !fNavigator->rootItems().isEmpty() && fNavigator->hierarchyLevel() == 0)
        return;
    fMode = mode;
    layoutSecondBlade();
    fNavigator->showMode(mode);
    showModePrompt();
}

// Makes room for the rotation slider in the light rig mode. With a blade of 768 and a panel of
// 200, the collection view becomes 768 - 200 + 10 = 578 wide and the panel starts at 568,
// overlapping it by 10 and ending flush with the blade. In the other modes the collection view
// takes all 768 and the panel waits at 768.
void PhotoShootToolsViewController::layoutSecondBlade()
{
    const int blade = fEffectsController->width();
    const int width = fMode == LightRigs ? blade - fSliderPanel->width() + 10 : blade;
    if (width == fCollectionView->width())
        return;
    const int panelX = fMode == LightRigs ? width - 10 : blade;
    BladeAnimation::start(
        {fCollectionView, fSliderPanel},
        [this, width, panelX] {
            fCollectionView->resize(width, fCollectionView->height());
            fSliderPanel->move(panelX, fSliderPanel->y());
        },
        250, QEasingCurve::InOutQuad,
        [this](bool) {
            // The strip is fitted once the slide is over, from the mode current at that moment.
            // The margin of 10 for light rigs ends it where the slider panel begins, clear of the
            // overlap.
            fNavigator->setGeometry(fCollectionView->rect().adjusted(5, 4, fMode == LightRigs ? -10 : -5, -4));
        });
}

void PhotoShootToolsViewController::showModePrompt()
{
    if (!fGLView)
        return;
    const QString topic = QString::fromLatin1(kPhotoShootPrompts[fMode]);
    uiHelpViewController::showPromptForTopicWithId(topic, fGLView->parentWidget(), [topic] {
        if (scpMainViewController* workspace = photoShootWorkspace())
            uiHelpViewController::presentHelpTopicWithId(topic, workspace);
    });
    // The first prompt's clear stands: a user going through the modes does
    // not keep a prompt up for longer.
    if (!fPromptTimer->isActive())
        fPromptTimer->start();
}

void PhotoShootToolsViewController::chooseLightRig(const QString& rig)
{
    if (fRigNamePty)
        fRigNamePty->setString(rig);
    // A rig changes the light on the figure itself, so the figure has to be rendered anew before
    // composing. Background and effect choices reuse the render they have.
    loadContentImage();
    applyEffects({});
}

void PhotoShootToolsViewController::chooseBackground(int index)
{
    fActiveBackgroundPortrait = index;
    // An empty name is what marks a preset as active, here and in `selectActiveItem`.
    fActiveBackgroundName.clear();
    storeChoices();
    loadBackgroundImage();
    applyEffects({});
}

void PhotoShootToolsViewController::chooseUserBackground(const QString& resourceName)
{
    // The preset index is left alone, so the preset held before can still be stored and returned
    // to.
    fActiveBackgroundName = resourceName;
    loadBackgroundImage();
    applyEffects({});
}

void PhotoShootToolsViewController::chooseEffect(int index)
{
    fActiveEffectPortrait = index;
    storeChoices();
    applyEffects({});
}

void PhotoShootToolsViewController::chooseFrame(int frame)
{
    fActiveFrame = frame;
    // The orientation is written here because `storeChoices` covers the border but not the
    // orientation.
    if (fFrameIsPortraitPty)
        fFrameIsPortraitPty->setBool(!vornPhotoRoomPresets::frameIsLandscape(frame));
    storeChoices();
    applyFrameStyle();
}

void PhotoShootToolsViewController::applyFrameStyle()
{
    if (!fEffectLayer || !fGLView)
        return;
    const bool landscape = frameIsLandscape();
    fEffectLayer->setBorderVisible(vornPhotoRoomPresets::frameHasBorder(fActiveFrame));
    // Between two frames of the same orientation just the border differs. The layer shows that by
    // itself, so no move or new composition is needed.
    if (fEffectLayer->isLandscape() == landscape)
        return;
    // Back to the live view before the layer hides and the view moves, so that no picture made for
    // the old orientation can land meanwhile.
    fadeInScene();
    fEffectLayer->hide();
    fEffectLayer->setLandscape(landscape);
    // The tool rolls the camera for a landscape frame; the view shows the
    // rolled picture turned back upright, as the stage shows the composed one.
    fGLView->setQuarterTurn(landscape);
    const int generation = fStageGeneration;
    photoShootMove(fGLView, PhotoShootEffectLayer::shownRect(fStage, landscape).toRect(), 250, [this, generation] {
        if (generation != fStageGeneration)
            return;
        fEffectLayer->show();
        // Each orientation has its own list of backgrounds, so the active one is taken again
        // before the composition that `fadeOutScene` starts.
        loadBackgroundImage();
        fadeOutScene();
    });
}

void PhotoShootToolsViewController::fadeInScene()
{
    // The live view stands: no picture is wanted until the next fade out,
    // which takes the figure anew.
    fComposer->cancel();
    loadContentImage();
    // Compositions waiting for the figure's render are dropped too; otherwise one could still
    // start after the live view is back.
    fAfterContent.clear();
    dismissProcessingOverlay(0);
    if (!fBGView || !fGLView)
        return;
    // Undoes what `fadeOutScene` did: the view comes back on top, draws again, and the old picture
    // is let go.
    fBGView->stackUnder(fGLView);
    fGLView->setCovered(false);
    fEffectLayer->setContents({});
}

void PhotoShootToolsViewController::fadeOutScene()
{
    loadContentImage();
    // The picture will cover the live view: the view keeps its frame
    // meanwhile rather than draw the figure again under the overlay.
    if (fGLView)
        fGLView->setCovered(true);
    // The backdrop is raised once the picture is on the stage, so the user never sees an empty
    // layer in its place. The pointers are tested again because the stage may have gone by then.
    applyEffects([this] {
        if (fBGView && fGLView && fBGView->parentWidget())
            fGLView->stackUnder(fBGView);
    });
}

void PhotoShootToolsViewController::delayedRefresh()
{
    fadeInScene();
    scheduleFadeOut(750);
}

void PhotoShootToolsViewController::scheduleFadeOut(int milliseconds)
{
    // Starting a running timer restarts it, so the latest request decides. A release at 0 s asks
    // for 1 s; the look-at button at 0.4 s moves the fade out to 1.15 s.
    fFadeOutTimer->start(milliseconds);
}

void PhotoShootToolsViewController::onViewTouchBegan()
{
    // Stopped first, or a fade out left from an earlier touch would cover the scene under the
    // user's finger.
    fFadeOutTimer->stop();
    fadeInScene();
}

void PhotoShootToolsViewController::onViewTouchEnded()
{
    scheduleFadeOut(1000);
}

void PhotoShootToolsViewController::onViewTouchCancelled()
{
    scheduleFadeOut(1000);
}

void PhotoShootToolsViewController::setControlFromPropertyForViewWithTag(int)
{
    // The property is in degrees and the slider runs over a full turn: 90 degrees sets it to 0.25.
    if (fRigRotationPty)
        fRigRotationSlider->setValue(float(fRigRotationPty->doubleValue() / 360));
}

void PhotoShootToolsViewController::sliderTouchesBeganWithValue(double value, int)
{
    // The live view is needed while sliding, since the light's turn shows there and not in a
    // finished picture.
    fadeInScene();
    if (fRigInteractiveModePty)
        fRigInteractiveModePty->setBool(true);
    if (fRigRotationPty)
        fRigRotationPty->setDouble(value * 360);
}

void PhotoShootToolsViewController::sliderTouchesMovedWithValue(double value, int)
{
    // Writes to the engine when the slider is more than 0.1 away from the property's fraction.
    // Against a fraction of 0.25, 0.30 writes nothing and 0.40 writes 144 degrees.
    if (fRigRotationPty && std::abs(value - fRigRotationPty->doubleValueFraction()) > 0.1)
        fRigRotationPty->setDouble(value * 360);
}

void PhotoShootToolsViewController::sliderTouchesEndedWithValue(double, int)
{
    // Interactive mode ends before the fade out, which asks for a new render of the figure.
    if (fRigInteractiveModePty)
        fRigInteractiveModePty->setBool(false);
    fadeOutScene();
}
