// PhotoShootToolsViewController, the render room's tools panel.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCache.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCompositor.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootEffectLayer.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPicturePicker.h"
#include "Components/Qt/BladeController/BladeDelegates.h"
#include "Components/Qt/TappableSlider/TappableSlider.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Bridge/akResourceImage.h"
#include "Framework/Platform/Bridge/akUserTextures.h"
#include "Framework/Platform/Window/akGLView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AlertOverlay;
class akPendingRender;
class PhotoShootPresetStrip;
class QLabel;
class QThreadPool;
class QTimer;
class akProperty;
class vornPhotoRoomComposer;
class vornToolButton;

/// The render room: the user stages the finished figure for a picture. Its
/// own view is the strip of the four mode buttons (light rigs, backgrounds,
/// effects, frames) and the share button; its effects controller's view, the
/// room's second blade, holds the preset strip and, for light rigs, the rig
/// rotation slider. While the room is shown the engine tool "SculptRender"
/// is current, the GL view shrinks to a stage in the middle of the screen,
/// and whenever the user is not touching the scene the stage shows the
/// composed picture: the engine's render of the figure over a background,
/// with an effect. The choices live in the tool's session properties.
/// Main thread only, but for the preset thumbnails, made on a worker pool,
/// and the compositions, made on a worker of their own.
class PhotoShootToolsViewController : public QWidget,
                                      public ToolsViewControllerDelegate,
                                      public TappableSliderDelegate,
                                      private akGLViewDelegate {
public:
    enum Mode { LightRigs = 0, Backgrounds = 1, Effects = 2, Frames = 3 };
    static constexpr int kHeight = 90;
    static constexpr int kEffectsHeight = 110;

    /// Answers the file to save the shared picture in, empty when cancelled.
    using PictureFileChooser = std::function<QString(QWidget* parent)>;
    /// Replaces the save dialog (tests); an empty chooser restores it.
    static void setPictureFileChooser(PictureFileChooser chooser);
    using ImageFileChooser = vornPictureFileChooser;
    /// Replaces the photo dialog (tests); an empty chooser restores it.
    static void setImageFileChooser(ImageFileChooser chooser);

    explicit PhotoShootToolsViewController(QWidget* parent = nullptr);
    ~PhotoShootToolsViewController() override;

    /// The second blade, 768 x 110 points, made with the panel and owned by
    /// whoever it is handed to (the rooms' manager); it goes after the panel.
    QWidget* effectsController() const { return fEffectsController; }

    // Room panel interface.
    void clearCurrentTool() override;
    void setHiddenViews(const QList<QWidget*>& views) override { viewsToHide = views; }
    QList<QWidget*> hiddenViews() const override { return viewsToHide; }

    /// Entering: builds the stage and makes "SculptRender" current; reads
    /// the stored choices back only when `entering` (not after the project
    /// card).
    void setupRenderRoomEffects(bool entering);
    /// Leaving: stores the choices, leaves the tool and restores the full
    /// GL view, animated only when `leaving` (not for the project card).
    void teardownRenderRoomEffects(bool leaving);

    void switchMode(vornToolButton* button);
    void switchModeTo(int mode);
    void applyFrameStyle();
    void fadeInScene();
    void fadeOutScene();
    void delayedRefresh();

    // The compositing.
    /// The figure's render is taken anew for the next composition, on the
    /// turn after its overlay shows; a render still being drawn ends now.
    void loadContentImage();
    /// Takes the active background for the compositions to come; the
    /// worker reads and makes it.
    void loadBackgroundImage();
    /// Shows the "Processing film..." overlay over the stage, composes on
    /// the worker (what the composition takes from this thread is taken on
    /// the next turn) and puts the picture on the stage; `done` (may be empty)
    /// runs after that. A newer request supersedes it: then `done` runs once
    /// the newer picture is on the stage. `fadeInScene` drops both.
    void applyEffects(std::function<void()> done);
    /// Whether a picture is being composed.
    bool isComposing() const;

    /// Shares the stage's picture: with the frame's border, turned upright
    /// for a landscape frame, saved as PNG where the user chooses and put on
    /// the clipboard. A picture being composed is shared once it lands.
    void performExport();

    // The choices, as the preset strip reads and sets them.
    int mode() const { return fMode; }
    int activeBackground() const { return fActiveBackgroundPortrait; }
    int activeEffect() const { return fActiveEffectPortrait; }
    int activeFrame() const { return fActiveFrame; }
    bool frameIsLandscape() const;
    const QString& activeBackgroundName() const { return fActiveBackgroundName; }
    const QStringList& lightRigs() const { return fLightRigs; }
    /// The lists of the active frame's orientation.
    const QStringList& backgrounds() const;
    const QStringList& effects() const;
    void chooseLightRig(const QString& rig);
    void chooseBackground(int index);
    void chooseUserBackground(const QString& resourceName);
    void chooseEffect(int index);
    void chooseFrame(int frame);

    const akUserTextures& userTextures() const { return fUserTextures; }
    /// The user's backgrounds, newest first.
    QList<akResourceImage> backgroundImages() const;
    const vornPhotoRoomCache& cache() const { return fCache; }
    QThreadPool& workQueue() const { return *fWorkQueue; }
    /// The screen's bounds in points, as thumbnails are made.
    QRectF screenBounds() const;

    const QList<vornToolButton*>& buttons() const { return fButtons; }
    vornToolButton* exportButton() const { return fExportButton; }
    PhotoShootPresetStrip* navigator() const { return fNavigator; }
    TappableSlider* rigRotationSlider() const { return fRigRotationSlider; }
    QWidget* sliderPanel() const { return fSliderPanel; }
    QWidget* collectionView() const { return fCollectionView; }
    PhotoShootEffectLayer* effectLayer() const { return fEffectLayer; }
    QWidget* backdrop() const { return fBGView; }
    /// Whether the stage shows the picture (rather than the live view).
    bool showsPicture() const;
    /// Milliseconds until the mode's prompt fades out; -1 when none is due.
    int promptClearDue() const;

    // The rotation slider.
    void setControlFromPropertyForViewWithTag(int tag) override;
    void sliderTouchesBeganWithValue(double value, int tag) override;
    void sliderTouchesMovedWithValue(double value, int tag) override;
    void sliderTouchesEndedWithValue(double value, int tag) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onViewTouchBegan() override;
    void onViewTouchEnded() override;
    void onViewTouchCancelled() override;
    void scheduleFadeOut(int milliseconds);
    /// Puts the background, the effect and the border in the session
    /// properties. On every choice as well as on leaving: only the room's
    /// tool keeps them with the figure, and the project card drops the tool
    /// before the room hears of the card, so a save from it would miss them.
    void storeChoices();
    void selectActiveItem();
    void layoutSecondBlade();
    void showModePrompt();
    /// The workspace's GL view; null without a workspace.
    akGLView* glView() const;
    /// The screen's pixels per point.
    double contentsScale() const;
    /// Takes down the overlay of the compositions, when still shown.
    void dismissProcessingOverlay(double delay);

    // The blade it becomes may go first, with it.
    QPointer<QWidget> fEffectsController;
    QWidget* fCollectionView;
    QWidget* fSliderPanel;
    TappableSlider* fRigRotationSlider;
    QLabel* lightRotationLabel;
    QPointer<akGLView> fGLView;
    QPointer<QWidget> fBGView;
    QPointer<PhotoShootEffectLayer> fEffectLayer;
    QRectF fImageRect;
    int fMode = LightRigs;
    std::shared_ptr<akProperty> fRigNamePty, fRigRotationPty, fRigInteractiveModePty, fBackgroundPty, fEffectPty,
        fFrameIsPortraitPty, fFrameHasBorderPty;
    PhotoShootPresetStrip* fNavigator;
    akUserTextures fUserTextures{QStringLiteral("UserPhotoRoomBackgrounds")};
    QStringList fLightRigs;
    int fActiveBackgroundPortrait = 0;
    int fActiveEffectPortrait = -1;
    int fActiveFrame = 0;
    QString fActiveBackgroundName;
    vornPhotoRoomCompositor::Background fBackgroundImage;
    // The worker's alone, between its compositions.
    std::shared_ptr<vornPhotoRoomCompositor::LoadedBackground> fLoadedBackground =
        std::make_shared<vornPhotoRoomCompositor::LoadedBackground>();
    // The figure's render; the image graph takes it in on the worker.
    QImage fContentImage;
    bool fContentWanted = false;
    // While the GL draws the render: the render, and the compositions that
    // wait for it.
    std::unique_ptr<akPendingRender> fContentRender;
    std::vector<std::function<void()>> fAfterContent;
    vornPhotoRoomCache fCache;
    std::unique_ptr<QThreadPool> fWorkQueue;
    QList<QWidget*> viewsToHide;
    QList<vornToolButton*> fButtons;
    vornToolButton* fExportButton;
    QTimer* fFadeOutTimer;
    QTimer* fPromptTimer;
    QList<akNotificationCenter::Token> fObservers;
    QMetaObject::Connection fLookAtConnection;
    akGLViewDelegate* fWorkspaceViewDelegate = nullptr;
    QRectF fStage;
    // Raised by every teardown, so that a stage still landing from an
    // earlier entry does nothing.
    int fStageGeneration = 0;
    bool fRoomShown = false;
    QPointer<AlertOverlay> fOverlay;
    // Last, so that it goes first: its pictures land on the fields above.
    std::unique_ptr<vornPhotoRoomComposer> fComposer;
};
