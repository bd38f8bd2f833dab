// DetailsViewController, the project card's frame, and how a card talks to
// the screen that showed it.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

/// The screen that shows a card brings it up and takes it down.
class DetailsViewManagerDelegate {
public:
    virtual ~DetailsViewManagerDelegate() = default;
    virtual void showDetailsWithCompletionBlock(std::function<void()> completion) = 0;
    /// Takes down the card whose root view is `view`, for the reason
    /// `action` (one of `DetailsViewController::CloseAction`); `completion`
    /// may be empty.
    virtual void hideDetails(QWidget* view, int action, std::function<void()> completion) = 0;
};

/// The card's root view covers the whole screen; the card itself
/// (`cardContainerView`) stands inside it with the project's picture on the
/// left and a panel the application's card fills on the right. A tap on the
/// background around the card closes it. The controller is its own root
/// view. Main thread only.
class DetailsViewController : public QWidget {
public:
    /// Why a card is taken down.
    enum CloseAction {
        OpenProject = 0,
        ProjectDeleted = 1,
        CommunityUploaded = 2,
        PrivateCloudUploaded = 3,
        ReturnToBrowserSaving = 4,
        ReturnToBrowserWithoutSaving = 5,
        SkeletonRevert = 6,
        TagSearch = 7,
        BackgroundTap = 8,
        CardClose = 9,
        PanelLoadFailed = 10,
    };

    /// The card's frame in the 768 by 1024 screen, centred: as tall as the
    /// longest list of rows its menus show.
    static constexpr QRect cardFrame{64, 256, 640, 512};

    explicit DetailsViewController(QWidget* parent = nullptr);

    bool refreshOnClose() const { return mRefreshOnClose; }
    void setRefreshOnClose(bool refresh) { mRefreshOnClose = refresh; }
    /// Not owned; the screen that showed the card, which outlives it.
    DetailsViewManagerDelegate* detailsRootDelegate() const { return mDetailsRootDelegate; }
    void setDetailsRootDelegate(DetailsViewManagerDelegate* delegate) { mDetailsRootDelegate = delegate; }

    QWidget* cardContainerView() const { return mCardContainerView; }
    QPushButton* leftSideOverlayButton() const { return mLeftSideOverlayButton; }
    QLabel* leftSideImageView() const { return mLeftSideImageView; }
    QWidget* rightSideContainerView() const { return mRightSideContainerView; }

    /// A tap at `position` (root view coordinates) that ended: on the
    /// background, not on the card, it asks the root delegate to close with
    /// `BackgroundTap`.
    void handleTapToDismiss(const QPoint& position);
    /// A tap on the workspace's view over the card's picture.
    void handleTapInOverlay();
    /// Hook; the application's card closes itself.
    virtual void handleTapOnAssetImage() {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool mRefreshOnClose = false;
    DetailsViewManagerDelegate* mDetailsRootDelegate = nullptr;
    QWidget* mCardContainerView;
    QPushButton* mLeftSideOverlayButton;
    QLabel* mLeftSideImageView;
    QWidget* mRightSideContainerView;
};
