// scpMainViewController, the workspace screen: the engine's GL view, the
// corner buttons over it, the rooms along its bottom edge, the bake of the
// skeleton into a sculpt mesh and the project card.
#pragma once

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/scpProjectCard.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Window/akGLView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ProfileViewController;
class QPushButton;
class QToolButton;
class akAsyncOperation;

namespace akUI {
class Application;
}

/// The application's one editing screen, 768 x 1024 points, for the whole
/// run. The GL view fills it behind everything else; undo and redo sit in
/// the bottom corners above the rooms' tool bar, the skeleton and look-at
/// buttons in the top right, the project button in the top left.
/// It follows the engine's notifications: a tool change asks the panels to
/// rebind ("updateProperties"), an undo state change enables the undo and
/// redo buttons. The desktop's standard shortcuts anywhere in the window
/// press undo and redo and save as My Projects does while the workspace is
/// in front, and quit the application. Main thread only.
class scpMainViewController : public QWidget, public ProjectLauncherDelegate, private akGLViewDelegate {
public:
    /// Makes the project browser over the workspace; the program sets it, as
    /// the browser's screens stand above the shell.
    using DashboardMaker = std::function<QWidget*(scpMainViewController& presenter)>;
    static void setDashboardMaker(DashboardMaker maker);
    /// Makes the project card; set by the program likewise.
    using ProjectCardMaker = std::function<scpProjectCard*(scpMainViewController& presenter)>;
    static void setProjectCardMaker(ProjectCardMaker maker);
    /// Makes the member profile; set by the program likewise.
    using ProfileMaker = std::function<ProfileViewController*(scpMainViewController& presenter)>;
    static void setProfileMaker(ProfileMaker maker);

    /// The skeleton stage, until a bake succeeds, and the sculpt stage.
    enum Mode { SculptMode = 1, SkeletonMode = 2 };

    explicit scpMainViewController(akUI::Application& application, QWidget* parent = nullptr);
    ~scpMainViewController() override;

    akGLView* glView() const { return mGLView; }
    int currentMode() const { return mCurrentMode; }

    /// Builds the rooms of the stage when there are none: the skeleton
    /// button shows only at the skeleton stage; undo and redo move up from
    /// the corners to clear the tool bar.
    void updateUIOverlay();
    void resetCornerButtonPositions();

    void onUndoClicked();
    void onRedoClicked();
    void onHideSkelTapped();
    void onLookAtTapped();
    /// A room opens: while its introduction is still to play (the user
    /// default `key`, "SkeletonSlide" and so on, is set) the key is cleared
    /// and the slideshow of that identifier plays first; `completion` (may
    /// be empty) runs once it has gone, or at once when none plays. While
    /// introductions are held (loadRestoredProject), the room opens at once
    /// and its introduction waits.
    void onOpenRoomSlide(const QString& key, std::function<void()> completion);
    /// The help prompt of the topic over the workspace; a tap opens the topic.
    void showPromptForTopic(const QString& topic);

    /// Bakes the skeleton into a sculpt mesh in the background under the
    /// message overlay, with its progress and a cancel: success moves to the
    /// sculpt stage with an empty undo history, symmetry on and the camera
    /// fitted; a failure or cancel says so and changes nothing.
    void convertToSculpt();

    // The project flow: every project is a file of the "Form" folder.
    /// Saves a modified project under a new name, then removes its previous
    /// file; a failed save keeps that file, says so and answers false.
    /// Nothing to save: nothing, and true at once.
    void saveFile(std::function<void(bool saved)> saved = {}) override;
    /// Saves under a new name in "Form" (symmetry off for the picture, then as
    /// it was; the file written in the background) and makes it the current
    /// project, also the card's; false when it failed.
    void saveAsAction(std::function<void(bool saved)> saved = {}) override;
    /// The alert of a save that failed.
    void showSaveError();
    /// A new project from the starting skeleton, saved at once.
    void startNewProject() override;
    /// Opens a project of "Form"; a failure says so and leaves a new document.
    bool loadExistingProject(const scpLocalAsset& asset) override;
    /// Presents the project browser over the workspace, made on first use,
    /// on its local projects scrolled to the newest; nothing without a
    /// maker. Then the launch picture may go. `completion` (may be empty)
    /// runs once the gallery has opened.
    void showDashboard(std::function<void()> completion = {}) override;
    /// Null while it is not on screen.
    QWidget* dashboard() const { return mDashboard; }
    /// Takes the browser away, posting "DashboardDismissed".
    void dismissDashboard();
    /// The project the application reopened at launch, at its stage, in the
    /// room and with the symmetry it was parked with. Room introductions
    /// wait for playHeldRoomSlide: the launch arms them later.
    void loadRestoredProject();
    /// Once the launch has armed the introductions or not: the introduction
    /// of the room the restore opened plays if it is still to play, and
    /// rooms' introductions play as they open again.
    void playHeldRoomSlide();
    /// Before the project is parked: the open room and the symmetry are
    /// kept for the next start, and the render room's tool steps out, so
    /// that the parked camera is the scene's, not the one its landscape
    /// frame rolls.
    void parkWorkspace();
    /// Once the parked copy is written: the tool that stepped out returns.
    void resumeAfterParking();
    /// Opens the copy `asset` names in the temporary folder, reverts it to its
    /// skeleton and saves that as a new project.
    void loadProjectForSkeletonRevert(const scpLocalAsset& asset, const QString& copy) override;
    const scpLocalAsset& currentAsset() const { return mCurrentAsset; }

    // The project card: the workspace's view flies into the card's picture
    // frame and back; the corner buttons hide and the tool bar dims meanwhile.
    void onProjectCardIconTapped();
    void showDetailsWithCompletionBlock(std::function<void()> completion) override;
    void hideDetails(QWidget* view, int action, std::function<void()> completion) override;
    /// Null while none is shown.
    scpProjectCard* projectCard() const { return mProjectCard; }
    /// The member profile, made on first use and kept for the run as a
    /// hidden child of the workspace; null without a maker.
    ProfileViewController* profileViewController();

    QPushButton* undoButton() const { return mUndoButton; }
    QPushButton* redoButton() const { return mRedoButton; }
    QPushButton* hideSkelButton() const { return mHideSkelButton; }
    QPushButton* lookAtButton() const { return mLookAtButton; }
    QToolButton* cardButton() const { return mCardButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The tool prompt fades soon after the user touches the figure.
    void onViewTouchBegan() override;
    void setupCornerButtons();
    void setupShortcuts();
    /// Neither the project browser nor the card nor a message over it (a bake
    /// runs under one), nor the view flying.
    bool workspaceInFront() const;
    void restoreCornerButtons();
    /// Before the stage changes.
    void removeRooms();
    void flyGLView(const QRect& to, std::function<void()> landed);
    /// A click at `at`, in `target`'s points.
    static void sendClick(QWidget& target, QPoint at);
    void blockTouches(bool blocked);
    void onToolChanged();
    void onNewDocument();
    void onDocUpdate();
    void onUndoStatusChanged();
    /// The undo and redo buttons are enabled exactly when there is something to undo or redo.
    void followUndoState();
    void onDoneConvertToSculpt(akAsyncOperation& operation);
    void followEngineStage();

    akGLView* mGLView;
    int mCurrentMode = SkeletonMode;
    QPushButton* mUndoButton = nullptr;
    QPushButton* mRedoButton = nullptr;
    QPushButton* mHideSkelButton = nullptr;
    QPushButton* mLookAtButton = nullptr;
    QToolButton* mCardButton = nullptr;
    // Eats input while the view flies.
    QWidget* mTouchBlocker;
    std::vector<akNotificationCenter::Token> mObservations;
    scpLocalAsset mCurrentAsset;
    QPointer<QWidget> mDashboard;
    QPointer<scpProjectCard> mProjectCard;
    QPointer<ProfileViewController> mProfileViewController;
    // Where the GL view stood before it flew into the card.
    QRect mCurrentGLFrame;
    // Where a tap on the view in the card began; none outside one.
    std::optional<QPoint> mTapInCardStart;
    // While the card flies out, the last click on the touch blocker, in this
    // screen's points: it goes to what stands there once the card has landed.
    bool mHoldsClick = false;
    std::optional<QPoint> mHeldClick;
    // The render room's tool is out while its scene is parked.
    bool mRenderToolParked = false;
    // While room introductions wait for the launch: the key of the one due
    // (empty while no room has opened).
    std::optional<QString> mHeldRoomSlide;
    // The tool whose prompt the last tool change showed.
    QString mPromptedTool;
    // The bake under way. Its worker uses the engine, which goes after this
    // screen: the screen cancels it and waits as it goes.
    std::weak_ptr<akAsyncOperation> mBake;
};
