/*
 * Takes the user through printing a design: intro pages, naming, upload, then size, price and
 * cart. zuvorodaStartUploadTapped has the card export an archive, performZuvorodaUploadProcess
 * sends it, and the answer comes back through the upload's delegate methods, to the summary page
 * or to an alert. The panel is the delegate of up to two designs, the uploaded one and a second
 * one fetched for the 3D view, so the price and fetch callbacks first check which design they got.
 * The background transaction begun at Start is ended on success, failure and cancel.
 */
#include "Zuvoroda/Screens/DetailsZuvorodaViewController.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Screens/ZuvorodaCardHost.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <utility>

namespace {

// Export, reading and deletion must agree on this name: the exporter gets the bare name, while the
// others add zuvorodaExportFolder, so the archive has to land in that folder.
const QString exportName = QStringLiteral("ZuvorodaExport.zip");
const QString trackIdKey = QStringLiteral("TRACKID");
const QString defaultTrackId = QStringLiteral("kTmbWeRu");

// One opener for all panels. As a function-local static it exists by the first call, even when
// setStorefrontOpener runs during start-up.
DetailsZuvorodaViewController::StorefrontOpener& storefrontOpener()
{
    static DetailsZuvorodaViewController::StorefrontOpener opener;
    return opener;
}

}  // namespace

void DetailsZuvorodaViewController::setStorefrontOpener(StorefrontOpener opener)
{
    storefrontOpener() = std::move(opener);
}

bool DetailsZuvorodaViewController::hasStorefrontOpener()
{
    return bool(storefrontOpener());
}

void DetailsZuvorodaViewController::zuvorodaStorefrontTapped()
{
    if (const StorefrontOpener& open = storefrontOpener())
        open(*mCard.view());
}

/// The upload's progress delegate: hands the reports to the panel, which
/// takes them on its own thread.
class DetailsZuvorodaViewController::ProgressRelay : public ZuvorodaDesignUploadProgressDelegate {
public:
    explicit ProgressRelay(DetailsZuvorodaViewController& panel) : mPanel(panel) {}
    void setProgress(float progress) override { mPanel.setProgress(progress); }

private:
    DetailsZuvorodaViewController& mPanel;
};

DetailsZuvorodaViewController::DetailsZuvorodaViewController(ZuvorodaCardHost& card, QWidget* parent)
    : QWidget(parent), mCard(card), mProgressRelay(std::make_unique<ProgressRelay>(*this))
{
    resize(320, 500);
    buildIntroView();
    buildStartView();
    buildSummaryView();
    mZuvorodaIntroView->hide();
    mZuvorodaStartView->hide();
    mZuvorodaSummaryView->hide();
}

DetailsZuvorodaViewController::~DetailsZuvorodaViewController()
{
    removeIntroPictureViews();
    // The cart and the 3D screen are handed references to these designs and may keep them alive
    // after the panel, so its pointer is taken out, but only where no other delegate has replaced
    // it.
    for (const vx::Reference<Design>& design : {mUploadedDesign, mGlviewDesign})
        if (design && design->delegate == this)
            design->delegate = nullptr;
    if (mGlViewController)
        mGlViewController->setDelegate(nullptr);
    // The upload's reports must not reach a panel that is gone.
    mUploadToZuvoroda.reset();
}

QString DetailsZuvorodaViewController::zuvorodaExportFolder()
{
    // QTemporaryDir makes the folder for the owner alone, under a name no one
    // can have made before, so no one else can plant or read the archive.
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("PlasmorPrint-XXXXXX")));
    // An empty path means the folder could not be made. exportedArchivePath passes it on and
    // deleteExportedArchive checks for it, as a bare file name would otherwise point into the
    // working directory.
    return folder.isValid() ? folder.path() : QString();
}

QString DetailsZuvorodaViewController::exportedArchivePath()
{
    const QString folder = zuvorodaExportFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(exportName);
}

QString DetailsZuvorodaViewController::trackId()
{
    const QString stored = Constants::userDefaults().value(trackIdKey).toString();
    return stored.isEmpty() ? defaultTrackId : stored;
}

QString DetailsZuvorodaViewController::inchesText(const Design::Box& box, const QString& unit)
{
    const auto inches = [&](double value) { return double(float(Constants::convertUnit(value, unit, "in"))); };
    // The conversion ends at the f, so the unit follows without a space: 1, 2.5 and 3 inches print
    // as 1.00 x 2.50 x 3.00inches.
    return QString::asprintf("%1.2f x %1.2f x %1.2finches", inches(box[0]), inches(box[1]), inches(box[2]));
}

QString DetailsZuvorodaViewController::millimetresText(const Design::Box& box, const QString& unit)
{
    // In inches the single-precision 25.4 in double arithmetic, as the
    // labels always did.
    const auto mm = [&](double value) {
        // Goes by way of inches whatever the unit. 25.4f is slightly below 25.4, so 2 inches
        // become 50.799999 and print as 51.
        return double(float(Constants::convertUnit(value, unit, "in"))) * double(25.4f);
    };
    return QString::asprintf("%1.0f x %1.0f x %1.0fmm", mm(box[0]), mm(box[1]), mm(box[2]));
}

QString DetailsZuvorodaViewController::getHTMLForText(const QString& text)
{
    // The text is inserted as HTML and not escaped, so its tags and links take effect and the
    // caller has to pass HTML.
    return QStringLiteral(
               "<html><head><style type=\"text/css\">"
               "* { margin: 0; padding: 0; }"
               "body { font-family: \"Avenir\"; font-size: 12px; background-color: transparent; color: #FFFFFF;"
               " word-wrap: break-word; }"
               "a { color: #1c85e0; text-decoration: none; }"
               "</style></head><body><p>%1</p></body></html>")
        .arg(text);
}

void DetailsZuvorodaViewController::setView(QWidget* page)
{
    // Any other pointer, null included, hides all three pages.
    for (QWidget* each : {mZuvorodaIntroView, mZuvorodaStartView, mZuvorodaSummaryView})
        each->setVisible(each == page);
    mView = page;
}

// Intro pages.

void DetailsZuvorodaViewController::zuvorodaIntroNextTapped()
{
    // The counter moves first, so the switch sees the page to show now, not the one being left.
    ++mZuvorodaIntroPage;
    makeIntroPictureViews();
    switch (mZuvorodaIntroPage) {
    case 1:
        showIntroEntry(1);
        setView(mZuvorodaIntroView);
        layIntroPictureOverCard();
        break;
    case 2:
    case 3:
        showIntroEntry(mZuvorodaIntroPage);
        break;
    case 4:
        showIntroEntry(4);
        removeIntroPictureViews();
        break;
    case 5:
        setView(mZuvorodaStartView);
        mCard.setHasSeenZuvorodaTutorial(true);
        break;
    // A finished upload reaches the summary through showUploadedDesign, which leaves this counter
    // alone.
    case 6:
        setView(mZuvorodaSummaryView);
        break;
    default:
        break;
    }
}

bool DetailsZuvorodaViewController::shouldStartLoad(const QUrl& url, bool linkClicked)
{
    if (!linkClicked)
        return true;
    QDesktopServices::openUrl(url);
    return false;
}

// Start and upload.

void DetailsZuvorodaViewController::deleteExportedArchive()
{
    const QString path = exportedArchivePath();
    if (!path.isEmpty())
        QFile::remove(path);
}

void DetailsZuvorodaViewController::zuvorodaStartUploadTapped()
{
    mZuvorodaModelNameField->clearFocus();
    if (mUploadedDesign)
        showUploadedDesign(*mUploadedDesign);
    mCard.beginBackgroundNetworkTransaction();
    // An archive left from an earlier try must go before the export, or it could be uploaded in
    // place of a new one that failed to be written.
    deleteExportedArchive();
    mCard.exportMeshWithFileName(exportName, false);
}

void DetailsZuvorodaViewController::performZuvorodaUploadProcess()
{
    QFile archive(exportedArchivePath());
    const QByteArray bytes = archive.open(QIODevice::ReadOnly) ? archive.readAll() : QByteArray();
    const QString typed = mZuvorodaModelNameField->toPlainText();
    const ZuvorodaFormFields extra{
        {QStringLiteral("name"), typed.isEmpty() ? QStringLiteral("My Vexling.") : typed},
        {QStringLiteral("description"), QStringLiteral("A model created in Plasmor.")},
        {QStringLiteral("share"), QStringLiteral("0")},
        {QStringLiteral("trackid"), trackId()},
    };
    mUploadToZuvoroda = std::make_unique<ZuvorodaDesignUpload>(bytes, QStringLiteral("ZuvorodaExport"),
                                                               QStringLiteral("application/zip"), extra, this,
                                                               mProgressRelay.get());
    if (scpAppDelegate* app = scpAppDelegate::appDelegate()) {
        // The overlay belongs to the app and may call back after the panel is gone; the guarded
        // pointer is null then.
        QPointer<DetailsZuvorodaViewController> self(this);
        app->showAlertOverlay(QStringLiteral("Uploading Vexling"), false, true, mCard.view()->geometry(), true,
                              [self] {
                                  if (self)
                                      self->cancelUpload();
                              });
        // The upload fills the second half of the bar, so it starts in the middle, which is what
        // setProgress computes for 0.
        app->updateAlertOverlayProgress(0.5f);
    }
    // Qt's requests belong to the thread that makes them, and only the main
    // thread runs their events: the start waits for the next turn of its loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (mUploadToZuvoroda)
                mUploadToZuvoroda->start();
        },
        Qt::QueuedConnection);
}

// A cancelled upload reports nothing, even when its answer comes while
// "Cancelling..." still shows.
void DetailsZuvorodaViewController::cancelUpload()
{
    if (mUploadToZuvoroda) {
        mUploadToZuvoroda->delegate = nullptr;
        mUploadToZuvoroda->progressDelegate = nullptr;
    }
    QPointer<DetailsZuvorodaViewController> self(this);
    const auto drop = [self] {
        if (!self)
            return;
        // Forgetting the design keeps an earlier upload from being shown by the next tap on Start.
        self->mUploadedDesign = {};
        self->mUploadToZuvoroda.reset();
        self->mCard.endBackgroundNetworkTransaction();
    };
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QStringLiteral("Cancelling..."), 1.0, drop);
    else
        drop();
}

void DetailsZuvorodaViewController::setProgress(float progress)
{
    // The upload's first reports come from whichever thread starts it.
    if (QThread::currentThread() != thread()) {
        // Posts the same call to the panel's thread, where the check lets it through. The value is
        // copied, and Qt drops the call if the panel is destroyed first.
        QMetaObject::invokeMethod(this, [this, progress] { setProgress(progress); }, Qt::QueuedConnection);
        return;
    }
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return;
    // A progress of 0.4 puts the bar at 0.7. From 0.99 on, the overlay no longer offers to cancel.
    app->updateAlertOverlayProgress(0.5f + 0.5f * progress);
    if (double(progress) >= 0.99)
        app->updateAlertOverlayCancelAvailability(false);
}

void DetailsZuvorodaViewController::zuvorodaDesignUploadDidSucceed(ZuvorodaDesignUpload&, Design& design)
{
    showUploadedDesign(design);
}

void DetailsZuvorodaViewController::showUploadedDesign(Design& design)
{
    // Taken before the steps below, as updateMaterialInfo and zuvorodaSizeChanged work on
    // mUploadedDesign and need it set. Being the delegate brings the price back to
    // didFetchPriceInformation.
    mUploadedDesign = vx::Reference<Design>(&design);
    design.delegate = this;
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QStringLiteral("Vexling Upload Complete!"), 1.0);
    deleteExportedArchive();
    updateMaterialInfo();
    zuvorodaSizeChanged(mSizeButtons[Small]);
    setView(mZuvorodaSummaryView);
    mCard.endBackgroundNetworkTransaction();
    AnalyticsEvent::sendUploadedToZuvoroda();
}

void DetailsZuvorodaViewController::zuvorodaDesignUploadDidFail(ZuvorodaDesignUpload&, const uiHTTPError&)
{
    // Once the progress box has gone, not behind it.
    const auto failed = [] {
        // Captures nothing of the panel, since the overlay can run it after zuvorodaCancelTapped
        // below has had the card take the panel away.
        showBlockAlertView(Zuvoroda::alertParent(), QStringLiteral("Upload Failed"),
                           QStringLiteral("Please check your connection and try again."), QStringLiteral("OK"));
    };
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0.5, failed);
    else
        failed();
    deleteExportedArchive();
    mCard.endBackgroundNetworkTransaction();
    // Comes last, because the card may delete the panel in answer.
    zuvorodaCancelTapped();
}

void DetailsZuvorodaViewController::zuvorodaCancelTapped()
{
    mCard.popSubVC();
}

// Dimensions, price and sizes.

void DetailsZuvorodaViewController::updateMaterialInfo()
{
    if (!mUploadedDesign)
        return;
    // Without a box the labels keep their last text, but the price is still asked for.
    if (const std::optional<Design::Box> box = mUploadedDesign->getCurrentBbox()) {
        // The box is in the unit the user chose; the labels show both.
        const QString unit = Constants::currentUnit();
        mZuvorodaObjectDimensionsInches->setText(inchesText(*box, unit));
        mZuvorodaObjectDimensionsMm->setText(millimetresText(*box, unit));
    }
    mUploadedDesign->fetchPriceInformation();
    mZuvorodaObjectPrice->setText(QStringLiteral("..."));
}

void DetailsZuvorodaViewController::didFetchPriceInformation(Design& design, const QString& price)
{
    // The panel is also the delegate of the 3D view's design, whose price must not replace the one
    // shown.
    if (&design != mUploadedDesign.get())
        return;
    mZuvorodaObjectPrice->setText(price);
    // An empty price disables the cart button again.
    mZuvorodaAddToCartButton->setEnabled(!price.isEmpty());
}

// The design is not compared: whichever one synced, the uploaded design's figures are read again.
void DetailsZuvorodaViewController::didSyncOperationsWithServer(Design&)
{
    updateMaterialInfo();
}

// Cart and 3D view.

uiNavigationController* DetailsZuvorodaViewController::presentCart(const vx::Reference<Design>& design,
                                                                   QWidget* presenter, const QString& leftTitle)
{
    ZuvorodaCartViewController* cart = ZuvorodaCartViewController::zuvorodaCartViewController();
    mCartViewController = cart;
    // With an empty reference the cart opens as it is, which
    // zuvorodaDesignDetailsViewControllerDidBuyDesign uses after adding the design itself.
    if (design)
        cart->setDesign(design);
    auto* navigation = new uiNavigationController(cart);
    mCartNavigation = navigation;
    // The bar item is set before updateBars, which brings it onto the bar. The navigation is
    // returned so that a caller can add an item of its own and update again.
    navigation->navigationItem(cart).leftBarButtonItem =
        uiBarButtonItem(leftTitle, uiBarButtonStyle::Done, navigation, [this] { dismissCart(); });
    navigation->updateBars();
    navigation->present(presenter, true);
    return navigation;
}

void DetailsZuvorodaViewController::zuvorodaBuyTapped()
{
    presentCart(mUploadedDesign, mCard.view(), QStringLiteral("Back"));
}

void DetailsZuvorodaViewController::dismissCart()
{
    if (mCartNavigation)
        mCartNavigation->dismiss(true);
}

void DetailsZuvorodaViewController::didClick3DViewButton()
{
    if (!mUploadedDesign || !mUploadedDesign->uuid)
        return;
    // A design from an earlier tap no longer reports here, so a late answer to it cannot open a
    // screen.
    if (mGlviewDesign && mGlviewDesign->delegate == this)
        mGlviewDesign->delegate = nullptr;
    // A separate object made from the uuid, so that fetching for the 3D view leaves the uploaded
    // design and its chosen scale untouched.
    mGlviewDesign = vx::Reference<Design>(new Design(*mUploadedDesign->uuid));
    mGlviewDesign->delegate = this;
    mAwaiting3DView = true;
    mGlviewDesign->fetchExtendedInformationWithBbox(std::nullopt);
}

// The design is compared first, so an answer for another one leaves mAwaiting3DView set; the
// matching answer clears it, whether it arrives here or in failFetchExtendedDesignInformation.
void DetailsZuvorodaViewController::didFetchExtendedDesignInformation(Design& design)
{
    // Once per tap: the screen asks the design again once its model is in.
    if (&design != mGlviewDesign.get() || !std::exchange(mAwaiting3DView, false))
        return;
    Zuvoroda3DViewController* screen = Zuvoroda3DViewController::zuvoroda3DViewController();
    mGlViewController = screen;
    screen->setDelegate(this);
    screen->setDesign(mGlviewDesign);
    mGlNavigation = new uiNavigationController(screen);
    mGlNavigation->present(mCard.view(), true);
    // Nothing else fetches the model of a design just uploaded: without
    // this the screen would show its loading state for good.
    mGlviewDesign->updateMesh();
}

void DetailsZuvorodaViewController::failFetchExtendedDesignInformation(Design& design)
{
    if (&design != mGlviewDesign.get() || !std::exchange(mAwaiting3DView, false))
        return;
    showBlockAlertView(Zuvoroda::alertParent(), QStringLiteral("Error"), QStringLiteral("Could not load design"),
                       QStringLiteral("OK"));
}

void DetailsZuvorodaViewController::zuvoroda3DViewControllerDidFinishWithAction(Zuvoroda3DViewController&, int)
{
    dismiss3DView();
}

void DetailsZuvorodaViewController::didUpdateMesh(Design& design, ZuvorodaMesh& mesh)
{
    // The mesh can arrive after the 3D screen has gone. The overlay opened by updateMeshProgress
    // is closed either way, without delay.
    if (mGlViewController)
        mGlViewController->designDidUpdateMesh(design, &mesh);
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0);
}

void DetailsZuvorodaViewController::updateMeshProgress(Design&, ZuvorodaMesh&, float progress)
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return;
    // Exactly 0 marks the start and opens the box over the 3D screen; the bar is then set for this
    // value as for later ones.
    if (progress == 0 && mGlViewController)
        app->showAlertOverlay(QStringLiteral("Updating mesh"), false, true, mGlViewController->geometry(), true);
    app->updateAlertOverlayProgress(progress);
}

void DetailsZuvorodaViewController::show3DView()
{
    // The screen is presented over the cart, so there must be one. It shows mUploadedDesign
    // itself, not the separate design didClick3DViewButton fetches.
    if (!mCartViewController)
        return;
    Zuvoroda3DViewController* screen = Zuvoroda3DViewController::zuvoroda3DViewController();
    mGlViewController = screen;
    screen->setDelegate(this);
    screen->setDesign(mUploadedDesign);
    auto* navigation = new uiNavigationController(screen);
    mGlNavigation = navigation;
    navigation->navigationItem(screen).leftBarButtonItem =
        uiBarButtonItem(QStringLiteral("Back"), uiBarButtonStyle::Done, navigation, [this] { dismiss3DView(); });
    navigation->updateBars();
    navigation->present(mCartViewController, true);
}

void DetailsZuvorodaViewController::dismiss3DView()
{
    if (mGlNavigation)
        mGlNavigation->dismiss(true);
}

void DetailsZuvorodaViewController::zuvorodaDesignDetailsViewControllerDidBuyDesign(QWidget& page, Design& design)
{
    design.addToCart();
    // In the cart already: the cart only shows it.
    uiNavigationController* navigation = presentCart({}, &page, QStringLiteral("Continue shopping"));
    navigation->navigationItem(mCartViewController).rightBarButtonItem =
        uiBarButtonItem(QStringLiteral("3D View"), uiBarButtonStyle::Done, navigation, [this] { dismiss3DView(); });
    // presentCart has already updated the bars once; the item added since needs another pass.
    navigation->updateBars();
}
