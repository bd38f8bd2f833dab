// Zuvoroda3DViewController, the print client's 3D design screen: one design
// in the viewer, turned by touch, with buy, save and share.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignDelegate.h"
#include "Zuvoroda/Screens/Zuvoroda3DGestures.h"
#include "Zuvoroda/Viewer/MView.h"

#include <QAction>
#include <QColor>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <array>
#include <memory>

class QImage;
class Zuvoroda3DGLView;
class Zuvoroda3DViewController;
class uiNavigationController;
struct uiNavigationItem;

class Zuvoroda3DViewControllerDelegate {
public:
    enum Action { Done = 0, Buy = 1 };
    virtual ~Zuvoroda3DViewControllerDelegate() = default;
    virtual void zuvoroda3DViewControllerDidFinishWithAction(Zuvoroda3DViewController& screen, int action) = 0;
    /// Optional: false (the default) when the delegate does not answer it.
    virtual bool zuvoroda3DViewControllerSaveButtonClicked(Zuvoroda3DViewController&, QAction&) { return false; }
};

class ZuvorodaMeshPlacementDelegate {
public:
    virtual ~ZuvorodaMeshPlacementDelegate() = default;
    virtual void zuvorodaMeshPlacedAtLocation(ZuvorodaMesh&, const std::array<float, 3>& /*location*/) {}
};

/// Lives on the main thread. The viewer exists once the GL view has its
/// context (the view shown); until then, and without a design, what needs
/// it waits or does nothing.
class Zuvoroda3DViewController : public QWidget,
                                 public DesignDelegate,
                                 public ZuvorodaMeshDelegate,
                                 public MViewRenderDelegate,
                                 public Zuvoroda3DGestureHandler {
public:
    /// The share choice's action codes.
    enum ShareAction { SaveImage = 2, SendMail = 3, ShareFacebook = 4, Tweet = 5 };
    /// What a server render is for.
    enum RenderType { RenderForAlbum = 0, RenderForMail = 1 };

    /// A new screen, laid out for the device.
    static Zuvoroda3DViewController* zuvoroda3DViewController();
    ~Zuvoroda3DViewController() override;

    const vx::Reference<Design>& design() const;
    void setDesign(const vx::Reference<Design>& design);
    /// Not owned.
    void setDelegate(Zuvoroda3DViewControllerDelegate* delegate);

    const vx::Reference<ZuvorodaMesh>& mesh() const { return mMesh; }
    /// Handed to the viewer at set-up, then forgotten; not owned.
    void setBackgroundTexture(const _texture_* texture, float aspectRatio);
    const QColor& bgcolor() const { return mBgColor; }
    void setBgcolor(const QColor& color);
    bool autorotate() const;
    void setAutorotate(bool on);
    MView* mview() const { return mView.get(); }
    Zuvoroda3DGLView* glView() const { return mGLView; }

    // The layout's items.
    QAction* actionButton() const { return mActionButton; }
    QAction* optionButton() const { return mOptionButton; }
    QToolBar* optionToolbar() const { return mOptionToolbar; }

    // What the design's owner passes on.
    void designDidUpdateMesh(Design& design, ZuvorodaMesh* mesh);
    void designMeshDidProgress(Design& design, ZuvorodaMesh& mesh, float progress);
    void didUpdatePrice(Design& design);
    void useDesignMaterial(Design& design);
    void updateTransform();
    /// Unpauses the loop and asks the viewer for an update.
    void setUpdate();

    // Placement mode.
    void placeMeshIn3DView(const vx::Reference<ZuvorodaMesh>& mesh, ZuvorodaMeshPlacementDelegate* delegate);
    void placementDone();

    // The user's actions.
    void doneButtonAction();
    void actionButtonAction();
    void buyButtonAction();
    void descriptionButtonAction();
    void shareButtonAction();
    void saveButtonAction(QAction& sender);
    /// The share choice on screen, and the code of each of its buttons in
    /// order; none when it is not showing.
    QMenu* shareActionSheet() const { return mShareActionSheet; }
    const QList<int>& shareActionSheetActions() const { return mShareActionSheetActions; }
    /// The share choice went with its button `index` pressed.
    void shareActionSheetDismissed(int index);

    // The commit and finish of the shared or saved design.
    void didCommitForSave(Design& design, Design& newCopy);
    void didCommitForMail(Design& design, Design& newCopy);
    void didCommitForFacebook(Design& design, Design& newCopy);
    void didCommitForTwitter(Design& design, Design& newCopy);
    void refreshList(Design& design);
    void prepareMail(Design& design);
    void didFinishForFacebook(Design& design);
    void didFinishForTwitter(Design& design);

    // The viewer's.
    void didLoadModel();
    void didRender(Design& design, const QImage& image, unsigned type) override;
    /// The GL view has its context: the viewer is made.
    void viewDidLoadViewer();
    void update(double timeSinceLastUpdate);
    void drawInRect(const QRect& rect);

    // The mesh's.
    void zuvorodaMeshReady(ZuvorodaMesh& mesh) override;
    void zuvorodaMeshError(ZuvorodaMesh&, const std::string&) override {}

    // Touches and recognisers.
    void touchesBegan();
    void touchesMoved();
    void touchesEnded();
    void touchesCancelled();
    void onOneFingerPanGesture(MViewGesture& gesture) override;
    void onRotationGesture(MViewGesture& gesture) override;
    void onPinchGesture(MViewGesture& gesture) override;
    void onPanGesture(MViewGesture& gesture) override;
    void onTapGesture(MViewGesture&) override {}

    // As the delegate of a design it shows.
    void didUpdateMesh(Design& design, ZuvorodaMesh& mesh) override;
    void updateMeshProgress(Design& design, ZuvorodaMesh& mesh, float progress) override;
    /// The recognisers run from set-up with a design on.
    bool recognisersInstalled() const { return mRecognisers; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Zuvoroda3DViewController();

    void configureView();
    void installToolbarItems();
    uiNavigationController* navigationController() const;
    uiNavigationItem* navigationItem() const;
    /// The screen becomes the delegate of a committed copy that differs.
    void adopt(Design& design, Design& newCopy);
    void releaseViewer();
    /// The viewer's handler, once the recognisers run; the loop goes on.
    void recognised(void (MView::*handler)(MViewGesture&), MViewGesture& gesture);

    vx::Reference<Design> mDesign;
    vx::Reference<ZuvorodaMesh> mMesh;
    const _texture_* mBackgroundTexture = nullptr;
    float mBackgroundAspectRatio = 1;
    QColor mBgColor;
    Zuvoroda3DViewControllerDelegate* mDelegate = nullptr;
    Zuvoroda3DGLView* mGLView = nullptr;
    std::unique_ptr<MView> mView;
    QMetaObject::Connection mContextGone;
    bool mLoaded = false;
    bool mFirstRender = false;
    bool mRecognisers = false;

    QPointer<QAction> mActionButton, mOptionButton, mDoneButton;
    QPointer<QToolBar> mOptionToolbar;
    QPointer<QMenu> mShareActionSheet;
    QList<int> mShareActionSheetActions;
    /// The design a share or save runs for until its render or finish.
    vx::Reference<Design> mSharedDesign;

    ZuvorodaMeshPlacementDelegate* mPlacementDelegate = nullptr;
    vx::Reference<ZuvorodaMesh> mPlacementMesh;
    QPointer<QAction> mPlacementDone;
};
