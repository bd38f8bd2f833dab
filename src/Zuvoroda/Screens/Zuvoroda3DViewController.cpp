/*
 * Runs the screen that shows one design in an OpenGL viewer and lets the user turn, buy, save and
 * share it. The viewer comes later than the widget: the first show sets up title, toolbar and
 * buttons, and viewDidLoadViewer() makes the viewer and runs the same set-up again, so state kept
 * in members reaches it then. Sharing by mail, Facebook or Twitter, like saving, runs as a chain
 * of callbacks from commit to finish and on to the last step, with the committed copy held in
 * mSharedDesign. Drawing pauses itself once the picture is still, so a change must go through
 * setUpdate() or unpause the GL view to be seen.
 */
#include "Zuvoroda/Screens/Zuvoroda3DViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Designs/OrderMaterial.h"
#include "Zuvoroda/Screens/Zuvoroda3DGLView.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

/// Where "Save image to library" puts its pictures: the user's pictures.
QString saveToPictures(const QImage& image, const QString& name, QString& error)
{
    // Returns the path of the written file, or an empty string with `error` filled in, so the
    // caller tests the result and not the error text.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        error = QStringLiteral("The pictures folder cannot be written.");
        return {};
    }
    QString base = name;
    // Characters other than word characters, hyphens and spaces become underscores, so "Cup/3:1"
    // turns into "Cup_3_1" and a slash cannot lead into another folder. The time is added
    // afterwards, which is why its dots survive.
    base.replace(QRegularExpression(QStringLiteral("[^\\w\\- ]")), QStringLiteral("_"));
    base += QDateTime::currentDateTime().toString(QStringLiteral(" yyyy-MM-dd hh.mm.ss"));
    // Two saves within a second share a name: the later one takes a number
    // rather than replacing the earlier picture.
    QFile file;
    // NewOnly makes open() fail on an existing file, so the name is tested and claimed in one
    // step. The tries run "base.png", "base (2).png", "base (3).png" and so on until one opens.
    for (int copy = 1; !file.isOpen(); ++copy) {
        // The second arg() would also replace a "%2" inside the base name, but the replacement
        // above has already turned percent signs into underscores.
        file.setFileName(QDir(folder).filePath(copy == 1 ? base + QStringLiteral(".png")
                                                         : QStringLiteral("%1 (%2).png").arg(base).arg(copy)));
        // A failure with no file of that name is a real error, such as a folder without write
        // permission, and ends the search at once. When the name is merely taken the loop goes on,
        // up to the hundredth try.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && (!file.exists() || copy == 100)) {
            error = file.errorString();
            return {};
        }
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        error = writer.errorString();
        // A failed write leaves an empty or partial file behind, so it is removed before the error
        // is reported.
        file.remove();
        return {};
    }
    return file.fileName();
}

}  // namespace

Zuvoroda3DViewController* Zuvoroda3DViewController::zuvoroda3DViewController()
{
    // The constructor is private, so screens are made here on the heap. The new screen has no
    // parent yet; the caller has to give it one or delete it.
    return new Zuvoroda3DViewController;
}

// Builds the widgets and actions only. The viewer waits for the GL context, and the bar buttons
// wait for the first show, when the navigation item is looked up.
Zuvoroda3DViewController::Zuvoroda3DViewController()
{
    setObjectName(QStringLiteral("Zuvoroda3DViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mGLView = new Zuvoroda3DGLView(*this, this);
    layout->addWidget(mGLView);

    mDoneButton = uiBarButtonItem(QStringLiteral("Done"), uiBarButtonStyle::Done, this, [this] { doneButtonAction(); });
    mActionButton =
        uiBarButtonItem(QStringLiteral("Buy"), uiBarButtonStyle::Bordered, this, [this] { actionButtonAction(); });
    // The toolbar is a child of the GL view and in no layout, so it floats over the picture at the
    // fixed position set below.
    mOptionToolbar = new QToolBar(mGLView);
    mOptionToolbar->setObjectName(QStringLiteral("optionToolbar"));
    mOptionButton =
        mOptionToolbar->addAction(QStringLiteral("Description"), this, [this] { descriptionButtonAction(); });
    mOptionToolbar->move(8, 8);
}

Zuvoroda3DViewController::~Zuvoroda3DViewController()
{
    // The GL view is a child widget and dies in the base class destructor, after this class's
    // members are gone. The connection is cut first so that the end of its context cannot call
    // releaseViewer() on a half destroyed screen, and the viewer is released while the context can
    // still be made current.
    disconnect(mContextGone);
    releaseViewer();
    // Designs and meshes are reference counted and may outlive the screen. Their back pointers are
    // cleared, but only where they still point here, so a delegate set by someone else in the
    // meantime stays.
    for (Design* design : {mDesign.get(), mSharedDesign.get()})
        if (design && design->delegate == this)
            design->delegate = nullptr;
    if (mPlacementMesh && mPlacementMesh->delegate() == this)
        mPlacementMesh->setDelegate(nullptr);
}

const vx::Reference<Design>& Zuvoroda3DViewController::design() const
{
    return mDesign;
}

// Only stores the reference. Title, toolbar, rotation and mesh follow when configureView() next
// runs, which is at the first show or when a viewer is made.
void Zuvoroda3DViewController::setDesign(const vx::Reference<Design>& design)
{
    mDesign = design;
}

void Zuvoroda3DViewController::setDelegate(Zuvoroda3DViewControllerDelegate* delegate)
{
    mDelegate = delegate;
}

void Zuvoroda3DViewController::setBackgroundTexture(const _texture_* texture, float aspectRatio)
{
    mBackgroundTexture = texture;
    mBackgroundAspectRatio = aspectRatio;
}

// The colour is kept as well as passed on, so that a viewer made later gets it in
// viewDidLoadViewer().
void Zuvoroda3DViewController::setBgcolor(const QColor& color)
{
    mBgColor = color;
    if (mView)
        mView->setBackgroundColor(color);
    ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("set bg color1"));
}

bool Zuvoroda3DViewController::autorotate() const
{
    return mView && mView->autoRotate();
}

// Without a viewer the request is dropped; unlike the background colour it is not kept for later.
// The update at the end wakes a paused loop, and drawInRect() then leaves it running while the
// rotation is on.
void Zuvoroda3DViewController::setAutorotate(bool on)
{
    if (!mView)
        return;
    mView->setAutoRotate(on);
    setUpdate();
}

uiNavigationController* Zuvoroda3DViewController::navigationController() const
{
    return uiNavigationController::of(this);
}

// Null when the screen has no navigation controller, so callers test the result before use.
uiNavigationItem* Zuvoroda3DViewController::navigationItem() const
{
    uiNavigationController* navigation = navigationController();
    return navigation ? &navigation->navigationItem(const_cast<Zuvoroda3DViewController*>(this)) : nullptr;
}

void Zuvoroda3DViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, but the bar items and the first set-up belong to the first
    // show only. The price check further down runs at each show.
    if (!mLoaded) {
        mLoaded = true;
        if (uiNavigationItem* item = navigationItem()) {
            item->leftBarButtonItem = mDoneButton;
            item->rightBarButtonItem = mActionButton;
        }
        configureView();
    }
    // Buying and sharing wait for a price.
    uiNavigationController* navigation = navigationController();
    if (navigation)
        navigation->setToolbarHidden(false, true);
    // The buy button is only switched off here; didUpdatePrice() switches it on again and brings
    // the toolbar back. A design that is still syncing is treated like one without a price.
    if (!mDesign || mDesign->edit_syncing() || !mDesign->printingOptions->price) {
        mActionButton->setEnabled(false);
        if (navigation)
            navigation->setToolbarHidden(true, false);
    }
}

// Called once the GL view has its context. An earlier viewer is released before the new one is
// made, so two never exist side by side.
void Zuvoroda3DViewController::viewDidLoadViewer()
{
    releaseViewer();
    mView = std::make_unique<MView>(*mGLView);
    // The signal comes while the context still exists, which is the last chance to free the
    // viewer's GL resources in it.
    mContextGone = connect(mGLView->context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { releaseViewer(); });
    if (mBgColor.isValid())
        mView->setBackgroundColor(mBgColor);
    // Cleared so that the first frame of the new viewer does not pause the loop; see drawInRect().
    mFirstRender = false;
    configureView();
}

// Clears and destroys the viewer with its context current, since GL objects can only be deleted in
// a current context. The null check makes repeated calls harmless, as when the context goes first
// and the destructor follows.
void Zuvoroda3DViewController::releaseViewer()
{
    if (!mView)
        return;
    mGLView->makeCurrent();
    mView->clear();
    mView.reset();
    mGLView->doneCurrent();
}

// Brings the widgets and, if there is one, the viewer into line with the design. It can run before
// the viewer exists and again after, so each step must stand being repeated. Without a design it
// returns early and gestures stay off.
void Zuvoroda3DViewController::configureView()
{
    if (!mDesign)
        return;
    const QString title = mDesign->name.value_or(QString());
    setWindowTitle(title);
    if (uiNavigationItem* item = navigationItem())
        item->title = title;
    installToolbarItems();
    setUpdate();
    updateTransform();
    if (mView) {
        // The texture pointer is dropped once handed over, so a later run does not pass on a
        // pointer that this screen does not own.
        if (mBackgroundTexture) {
            mView->setBackgroundTexture(mBackgroundTexture, mBackgroundAspectRatio);
            mBackgroundTexture = nullptr;
        }
        // A null texture, as from a picture that could not be turned into one, leaves the
        // environment map unset.
        if (_texture_* envmap =
                MView::getPOTTextureFromUIImage(QImage(Zuvoroda::resourcePath(QStringLiteral("envmap_default.jpg"))))) {
            mView->setEnvmap(envmap);
            texture_delete(envmap);
        }
    }
    // Replays the last known mesh, which may have arrived before there was a viewer. With none
    // yet, the viewer shows its loading state.
    designDidUpdateMesh(*mDesign, mMesh.get());
    // From here on recognised() lets gestures through to the viewer.
    mRecognisers = true;
}

// Rebuilds the list from scratch, giving either save, null, share or just null, share. Saving is
// offered only to a user who is not anonymous, for a design with an edit session.
void Zuvoroda3DViewController::installToolbarItems()
{
    uiNavigationController* navigation = navigationController();
    if (!navigation || !mDesign)
        return;
    uiNavigationItem& item = navigation->navigationItem(this);
    // Null entries hold no action and are skipped. The others go through deleteLater(), so an
    // action whose signal is still being handled is not destroyed under its caller.
    for (const auto& old : item.toolbarItems)
        if (old)
            old->deleteLater();
    item.toolbarItems.clear();
    if (!Zuvoroda::isAnonymous() && mDesign->edit_session()) {
        // Made with an empty callback and connected afterwards, because the handler needs the
        // action itself, which does not exist until this call returns.
        QAction* save = uiBarButtonItem(QStringLiteral("Save to My Designs"), uiBarButtonStyle::Bordered, this, {});
        connect(save, &QAction::triggered, this, [this, save] { saveButtonAction(*save); });
        item.toolbarItems << save;
    }
    item.toolbarItems << nullptr << uiBarButtonItem(QStringLiteral("Share"), uiBarButtonStyle::Bordered, this, [this] {
        shareButtonAction();
    });
    navigation->updateBars();
}

void Zuvoroda3DViewController::designDidUpdateMesh(Design& design, ZuvorodaMesh* mesh)
{
    // Stored even without a viewer, so that configureView() can pass the mesh on once there is
    // one.
    mMesh = mesh;
    if (!mView)
        return;
    if (!mesh || !mesh->ready()) {
        mView->setLoading(true);
        return;
    }
    // The design's material is used only if it asks for that with useMaterial; otherwise the
    // viewer gets null.
    const auto& material = design.printingOptions->orderMaterial;
    mView->setModel(mMesh, material && material->useMaterial ? &material->viewerMaterial : nullptr);
    mView->setLoading(false);
    setUpdate();
    // Comes after setModel(), because it asks the viewer for the model's bounding box.
    didLoadModel();
}

void Zuvoroda3DViewController::designMeshDidProgress(Design&, ZuvorodaMesh&, float progress)
{
    if (mView)
        mView->setLoadingProgress(progress);
}

// Undoes the waiting state set in showEvent(). The toolbar is rebuilt too, as the save button
// depends on the design's edit session at this moment.
void Zuvoroda3DViewController::didUpdatePrice(Design&)
{
    installToolbarItems();
    mActionButton->setEnabled(true);
    if (uiNavigationController* navigation = navigationController())
        navigation->setToolbarHidden(false, true);
}

void Zuvoroda3DViewController::useDesignMaterial(Design& design)
{
    if (!mView)
        return;
    const auto& given = design.printingOptions->orderMaterial;
    // Without a design the conditional yields an empty temporary reference, which the const
    // reference keeps alive to the end of the method. The passed design decides whether a material
    // is used; the material itself is taken from the design on screen.
    const auto& own = mDesign ? mDesign->printingOptions->orderMaterial : vx::Reference<OrderMaterial>();
    mView->setMaterial(given && given->useMaterial && own ? &own->viewerMaterial : nullptr);
    setUpdate();
}

void Zuvoroda3DViewController::updateTransform()
{
    if (mView && mDesign)
        mView->setTransform(mDesign->rotqw, mDesign->rotqx, mDesign->rotqy, mDesign->rotqz);
}

void Zuvoroda3DViewController::setUpdate()
{
    // The loop has to be unpaused along with the viewer's update, since drawInRect() may have
    // paused it and the change would then not be drawn.
    if (!mView)
        return;
    mGLView->unpause();
    mView->setUpdate();
}

// Turns the screen to placement: the title and bar buttons change, and Done stays disabled until
// the mesh is ready. The delegate is not owned and must live until placementDone() has reported to
// it.
void Zuvoroda3DViewController::placeMeshIn3DView(const vx::Reference<ZuvorodaMesh>& mesh,
                                                 ZuvorodaMeshPlacementDelegate* delegate)
{
    QAction* done = uiBarButtonItem(QStringLiteral("Done"), uiBarButtonStyle::Done, this, [this] { placementDone(); });
    if (uiNavigationController* navigation = navigationController()) {
        uiNavigationItem& item = navigation->navigationItem(this);
        item.title = QStringLiteral("Place Design");
        item.rightBarButtonItem = done;
        item.leftBarButtonItem = nullptr;
        item.leftItemsSupplementBackButton = true;
        navigation->updateBars();
    }
    // The members are set before the mesh gets its delegate, so that zuvorodaMeshReady() finds the
    // mesh and button to compare and enable.
    mPlacementDelegate = delegate;
    mPlacementMesh = mesh;
    mPlacementDone = done;
    if (mesh) {
        mesh->setDelegate(this);
        done->setEnabled(mesh->ready());
    }
}

void Zuvoroda3DViewController::zuvorodaMeshReady(ZuvorodaMesh& mesh)
{
    // A mesh from an earlier placement may still report here; only the one being placed may enable
    // the button.
    if (&mesh == mPlacementMesh.get() && mPlacementDone)
        mPlacementDone->setEnabled(true);
}

void Zuvoroda3DViewController::placementDone()
{
    if (mPlacementDelegate && mPlacementMesh)
        mPlacementDelegate->zuvorodaMeshPlacedAtLocation(*mPlacementMesh, {0, 0, 0});
    // With the reference dropped, pressing Done again reports nothing.
    mPlacementMesh = nullptr;
}

void Zuvoroda3DViewController::doneButtonAction()
{
    if (mDelegate)
        mDelegate->zuvoroda3DViewControllerDidFinishWithAction(*this, Zuvoroda3DViewControllerDelegate::Done);
}

void Zuvoroda3DViewController::actionButtonAction()
{
    buyButtonAction();
}

void Zuvoroda3DViewController::buyButtonAction()
{
    const QString price = mDesign ? mDesign->printingOptions->price.value_or(QString()) : QString();
    // The answer may come after the screen is gone, so the callback holds a guarded pointer. The
    // delegate is looked up at the time of the answer, not now.
    showBlockAlertView(this, QStringLiteral("Confirm"), QStringLiteral("Add to cart for %1 ?").arg(price),
                       QStringLiteral("No"), {}, QStringLiteral("Yes"), [self = QPointer(this)] {
                           if (self && self->mDelegate)
                               self->mDelegate->zuvoroda3DViewControllerDidFinishWithAction(
                                   *self, Zuvoroda3DViewControllerDelegate::Buy);
                       });
}

void Zuvoroda3DViewController::descriptionButtonAction()
{
    showBlockAlertView(this, QStringLiteral("Description"), mDesign ? mDesign->descr.value_or(QString()) : QString(),
                       QStringLiteral("OK"));
}

void Zuvoroda3DViewController::shareButtonAction()
{
    if (mShareActionSheet)
        mShareActionSheet->deleteLater();
    mShareActionSheet = new QMenu(this);
    mShareActionSheet->setObjectName(QStringLiteral("shareActionSheet"));
    mShareActionSheetActions.clear();
    // Cancel must stay last, because shareActionSheetDismissed() rejects the last index whatever
    // its code is.
    const std::pair<const char*, int> buttons[] = {{"Send via email", SendMail},
                                                   {"Share on Facebook", ShareFacebook},
                                                   {"Tweet it!", Tweet},
                                                   {"Save image to library", SaveImage},
                                                   {"Cancel", -1}};
    for (const auto& [title, code] : buttons) {
        // The index is the button's place in the code list, so the two stay in step as long as
        // both grow in this loop. "Tweet it!" gets index 2, and entry 2 of the list holds Tweet,
        // which is 5.
        const int index = int(mShareActionSheetActions.size());
        mShareActionSheetActions << code;
        mShareActionSheet->addAction(QLatin1String(title), this, [this, index] { shareActionSheetDismissed(index); });
    }
    // Lines the menu up with the top right corner: a screen 800 wide and a menu 200 wide put it at
    // x 600.
    mShareActionSheet->popup(mapToGlobal(QPoint(width() - mShareActionSheet->sizeHint().width(), 0)));
}

void Zuvoroda3DViewController::shareActionSheetDismissed(int index)
{
    // Copied first, because the member is cleared before the code is looked up. Of five entries,
    // indices 0 to 3 go on and 4, Cancel, returns. A second call finds an empty list, where the
    // limit is -1, and returns as well.
    const QList<int> codes = mShareActionSheetActions;
    if (mShareActionSheet)
        mShareActionSheet->deleteLater();
    mShareActionSheetActions.clear();
    if (index < 0 || index >= codes.size() - 1 || !mDesign)
        return;
    const QPointer self(this);
    switch (codes[index]) {
    case SendMail:
        mDesign->commit([self](Design& design, Design& copy) {
            if (self)
                self->didCommitForMail(design, copy);
        });
        break;
    case ShareFacebook:
        mDesign->commit([self](Design& design, Design& copy) {
            if (self)
                self->didCommitForFacebook(design, copy);
        });
        break;
    case Tweet:
        mDesign->commit([self](Design& design, Design& copy) {
            if (self)
                self->didCommitForTwitter(design, copy);
        });
        break;
    case SaveImage:
        // Saving a picture needs no commit: the design on screen is rendered as it is, and the
        // picture comes back in didRender().
        if (mView)
            mView->remoteRender(*mDesign, this, 0, 0, QStringLiteral("Rendering..."), RenderForAlbum);
        break;
    }
}

void Zuvoroda3DViewController::saveButtonAction(QAction& sender)
{
    if (!mDesign || !mDesign->edit_session())
        return;
    // A delegate that returns true has taken over the save. The default returns false, and the
    // screen then commits the design itself.
    if (mDelegate && mDelegate->zuvoroda3DViewControllerSaveButtonClicked(*this, sender))
        return;
    // Disabled so that a second press does not start another commit while this one runs.
    sender.setEnabled(false);
    mDesign->commit([self = QPointer(this)](Design& design, Design& copy) {
        if (self)
            self->didCommitForSave(design, copy);
    });
}

// Commit may hand back the same design or a new copy. Only a new copy gets this screen as
// delegate; the original keeps the one it has. The reference keeps the design alive while finish
// and render run, and lets the destructor clear the delegate.
void Zuvoroda3DViewController::adopt(Design& design, Design& newCopy)
{
    if (&newCopy != &design)
        newCopy.delegate = this;
    mSharedDesign = &newCopy;
}

// Second link of the save chain: takes on the copy, finishes it, then goes to refreshList(). The
// mail, Facebook and Twitter versions below differ in the last step and in the flag given to
// finish(), which is true for saving and Facebook and false for the other two.
void Zuvoroda3DViewController::didCommitForSave(Design& design, Design& newCopy)
{
    adopt(design, newCopy);
    newCopy.finish(
        [self = QPointer(this)](Design& finished) {
            if (self)
                self->refreshList(finished);
        },
        true);
}

void Zuvoroda3DViewController::didCommitForMail(Design& design, Design& newCopy)
{
    adopt(design, newCopy);
    newCopy.finish(
        [self = QPointer(this)](Design& finished) {
            if (self)
                self->prepareMail(finished);
        },
        false);
}

void Zuvoroda3DViewController::didCommitForFacebook(Design& design, Design& newCopy)
{
    adopt(design, newCopy);
    newCopy.finish(
        [self = QPointer(this)](Design& finished) {
            if (self)
                self->didFinishForFacebook(finished);
        },
        true);
}

void Zuvoroda3DViewController::didCommitForTwitter(Design& design, Design& newCopy)
{
    adopt(design, newCopy);
    newCopy.finish(
        [self = QPointer(this)](Design& finished) {
            if (self)
                self->didFinishForTwitter(finished);
        },
        false);
}

void Zuvoroda3DViewController::refreshList(Design& design)
{
    akNotificationCenter::defaultCenter().post(QStringLiteral("savedDesign"), &design);
    showBlockAlertView(this, QString(), QStringLiteral("Design saved."), QStringLiteral("OK"));
}

void Zuvoroda3DViewController::prepareMail(Design& design)
{
    // The mail is not composed here but in didRender(), once the 400 by 400 picture arrives with
    // the type RenderForMail. Without a viewer the chain ends here.
    if (mView)
        mView->remoteRender(design, this, 400, 400, QStringLiteral("Preparing email..."), RenderForMail);
}

void Zuvoroda3DViewController::didFinishForFacebook(Design& design)
{
    design.shareFacebook();
}

void Zuvoroda3DViewController::didFinishForTwitter(Design& design)
{
    design.shareTwitter(this);
}

void Zuvoroda3DViewController::didLoadModel()
{
    if (mDesign && mView)
        mDesign->fetchExtendedInformationWithBbox(mView->getBBox());
}

// The type is the one given to remoteRender() and tells the two uses apart; other values are
// ignored.
void Zuvoroda3DViewController::didRender(Design& design, const QImage& image, unsigned type)
{
    if (type == RenderForMail) {
        // The last argument tells whether the mail is for a committed copy rather than the design
        // on screen.
        design.composeMail(image, this, &design != mDesign.get());
    } else if (type == RenderForAlbum) {
        QString error;
        if (saveToPictures(image, design.name.value_or(QStringLiteral("design")), error).isEmpty())
            showBlockAlertView(this, QStringLiteral("Error"), error, QStringLiteral("OK"));
        else
            showBlockAlertView(this, QString(), QStringLiteral("Image saved to library."), QStringLiteral("OK"));
    }
}

void Zuvoroda3DViewController::update(double timeSinceLastUpdate)
{
    if (mView)
        mView->update(timeSinceLastUpdate);
}

// Draws a frame and pauses the loop when nothing moves. After a new viewer, frame 1 only sets the
// flag and frame 2 pauses, unless the model rotates by itself. Later, each setUpdate() or gesture
// wakes the loop, and the next frame pauses it again.
void Zuvoroda3DViewController::drawInRect(const QRect& rect)
{
    if (!mView)
        return;
    mView->drawInRect(rect);
    if (mFirstRender && !mView->autoRotate())
        mGLView->pause();
    mFirstRender = true;
}

void Zuvoroda3DViewController::touchesBegan()
{
    if (mView)
        mView->touchesBegan();
}

void Zuvoroda3DViewController::touchesMoved()
{
    if (mView)
        mView->touchesMoved();
}

void Zuvoroda3DViewController::touchesEnded()
{
    if (mView)
        mView->touchesEnded(mDesign.get());
}

void Zuvoroda3DViewController::touchesCancelled()
{
    if (mView)
        mView->touchesCancelled();
}

// Shared path of the four gesture handlers below, which pass the matching MView method as a member
// pointer. Gestures before set-up or without a viewer are dropped. The loop is unpaused afterwards
// so that the new position is drawn.
void Zuvoroda3DViewController::recognised(void (MView::*handler)(MViewGesture&), MViewGesture& gesture)
{
    if (!mRecognisers || !mView)
        return;
    (mView.get()->*handler)(gesture);
    mGLView->unpause();
}

void Zuvoroda3DViewController::onOneFingerPanGesture(MViewGesture& gesture)
{
    recognised(&MView::onOneFingerPanGesture, gesture);
}

void Zuvoroda3DViewController::onRotationGesture(MViewGesture& gesture)
{
    recognised(&MView::onRotationGesture, gesture);
}

void Zuvoroda3DViewController::onPinchGesture(MViewGesture& gesture)
{
    recognised(&MView::onPinchGesture, gesture);
}

void Zuvoroda3DViewController::onPanGesture(MViewGesture& gesture)
{
    recognised(&MView::onPanGesture, gesture);
}

// This can also come from a copy taken on in adopt(), whose mesh then replaces the one on screen.
void Zuvoroda3DViewController::didUpdateMesh(Design& design, ZuvorodaMesh& mesh)
{
    designDidUpdateMesh(design, &mesh);
}

void Zuvoroda3DViewController::updateMeshProgress(Design& design, ZuvorodaMesh& mesh, float progress)
{
    designMeshDidProgress(design, mesh, progress);
}
