// The card's upload of a local project, public or private.
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/community/scpAnswerValues.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceUpload.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsMetadataUploadViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornLocalMenuTouches.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornTextView.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiImageTransform.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

/// The form's three texts, trimmed, when each was typed and is not empty
/// (checked in the order name, description, tags); nothing otherwise.
bool readUploadForm(const DetailsMetadataUploadViewController* form, scpMarketplaceUpload& upload)
{
    // prepareUpload passes the result of a dynamic_cast, so a panel of another kind arrives here
    // as null and ends in the same missing-fields alert as an empty text.
    if (!form)
        return false;
    // Gives the trimmed text, or nothing when it is blank or the view still shows its placeholder,
    // whose words must not be uploaded as the member's own.
    const auto typed = [](const QTextEdit* view) -> std::optional<QString> {
        const QString text = view->toPlainText().trimmed();
        if (text.isEmpty() || VornTextView::showsPlaceholder(*view))
            return std::nullopt;
        return text;
    };
    // Each field is read only if the one before it was filled, so a value in tags proves that all
    // three are there and the dereferences below hold.
    const std::optional<QString> name = typed(form->altViewProjectName());
    const std::optional<QString> description = name ? typed(form->altViewProjectDesc()) : std::nullopt;
    const std::optional<QString> tags = description ? typed(form->altViewProjectTags()) : std::nullopt;
    if (!tags)
        return false;
    upload.title = *name;
    upload.description = *description;
    upload.tags = *tags;
    // Focus is taken away only once the form is complete; after a failed check the member can go
    // on typing where they were.
    for (QTextEdit* view : {form->altViewProjectName(), form->altViewProjectDesc(), form->altViewProjectTags()})
        view->clearFocus();
    return true;
}

// Only raises the card's flag and shows that it was heard. The upload itself ends when the next
// progress report passes through stopIfAsked.
void cancelUpload(VornDetailsViewController& card, scpAppDelegate& app)
{
    app.showAlertOverlay(QStringLiteral("Cancelling..."), true, false, card.geometry(), true);
    card.setStopUpload(true);
}

// A stop the member asked for takes effect at the machine's next report.
void stopIfAsked(const QPointer<VornDetailsViewController>& card, bool* stop)
{
    if (!card || !card->stopUpload())
        return;
    *stop = true;
    // The flag is cleared in the dismissal's callback and not before, so a report that comes in
    // meanwhile still finds it set and stops too.
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QStringLiteral("Upload cancelled"), 1.0, [card] {
            if (card)
                card->setStopUpload(false);
        });
}

// Gives the upload its four callbacks. They hold the card by QPointer because the upload may
// outlive it, and each one checks the pointer before touching the card.
void setUploadBlocks(VornDetailsViewController& card, scpMarketplaceUpload& upload, bool makePublic)
{
    QPointer<VornDetailsViewController> self(&card);
    // An upload may end before its overlay comes back: that overlay would
    // then stay over the closed card.
    auto ended = std::make_shared<bool>(false);
    upload.beginBlock = [self, makePublic, ended] {
        scpAppDelegate* app = scpAppDelegate::appDelegate();
        if (!app)
            return;
        const QString message =
            makePublic ? QStringLiteral("Uploading Vexling. It may take a moment for it to appear in the community.")
                       : QStringLiteral("Uploading...");
        // The overlay of the preparation goes first, and the upload's own, with its cancel action,
        // is shown from the dismissal's callback. The card may have gone or the upload ended in
        // between, hence the check inside.
        app->dismissAlertOverlay(QString(), 0.5, [self, app, message, ended] {
            if (!self || *ended)
                return;
            app->showAlertOverlay(message, false, true, self->geometry(), true, [self, app] {
                if (self)
                    cancelUpload(*self, *app);
            });
        });
    };
    upload.progressBlock = [self](int step, int totalSteps, bool* stop) {
        if (!self)
            return;
        // Kept on the card because fileUploadProgressBlock is told only a percentage and needs the
        // step it belongs to.
        self->setAltViewCurrentUploadStep(step);
        self->setAltViewTotalUploadSteps(totalSteps);
        if (scpAppDelegate* app = scpAppDelegate::appDelegate())
            app->updateAlertOverlayProgress(float(step) / float(totalSteps));
        stopIfAsked(self, stop);
    };
    upload.fileUploadProgressBlock = [self](int percent, bool* stop) {
        if (!self)
            return;
        // Both step values come from the last progressBlock report, so a step report has to
        // precede the first file report.
        const int totalSteps = self->altViewTotalUploadSteps();
        const float done = float(self->altViewCurrentUploadStep()) / float(totalSteps);
        // One file fills the share of a single step. At step 2 of 5 with 50 percent sent, done is
        // 0.4 and part is 0.5 * 0.2 = 0.1, so the overlay shows 0.5.
        const double part = (double(percent) / 100.0) * (1.0 / double(totalSteps));
        if (scpAppDelegate* app = scpAppDelegate::appDelegate())
            app->updateAlertOverlayProgress(float(double(done) + part));
        stopIfAsked(self, stop);
    };
    // The end is noted before the card is checked, so that an overlay still waiting in beginBlock
    // is held back. The background transaction opened in prepareUpload is closed here for success
    // and failure alike.
    upload.completionBlock = [self, makePublic, ended](bool success) {
        *ended = true;
        if (!self)
            return;
        self->endBackgroundNetworkTransaction();
        scpAppDelegate* app = scpAppDelegate::appDelegate();
        if (!app)
            return;
        // After a failure the card stays open, since hideDetails is reached only by way of the
        // success message.
        if (!success) {
            app->dismissAlertOverlay(QString(), 0.5);
            return;
        }
        AnalyticsEvent::sendUploadedProject(makePublic ? QStringLiteral("community") : QStringLiteral("mycorner"));
        // Ended while the first overlay made way for the upload's own: no
        // overlay would say so.
        if (!app->alertOverlay())
            app->showAlertOverlay(QStringLiteral("Upload Complete"), false, false, self->geometry(), true);
        // The card closes once the message has gone. The action passed on tells the root whether
        // the project went to the community or to the private cloud.
        app->dismissAlertOverlay(QStringLiteral("Upload Complete"), 1.5, [self, makePublic] {
            if (self && self->detailsRootDelegate())
                self->detailsRootDelegate()->hideDetails(self,
                                                         makePublic ? DetailsViewController::CommunityUploaded
                                                                    : DetailsViewController::PrivateCloudUploaded,
                                                         {});
        });
    };
}

// Once the member is signed in: the pictures and metadata, then the machine.
void prepareUpload(VornDetailsViewController& card, bool makePublic)
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return;
    app->showAlertOverlay(QStringLiteral("Preparing for Upload..."), true, false, card.geometry(), true);
    // Each way out from here on has to end this transaction: the missing-fields branch does so
    // itself, a started upload does so in completionBlock.
    card.beginBackgroundNetworkTransaction();
    card.setFilename(card.localAsset().filename());
    const QVariant metadata = akDynamicDispatch::tryCallFunction(
        QStringLiteral("getDocumentFileMetadata"), {FileIO::getPathInDir(FileIO::FormFolder, card.filename())});
    card.setCamera(scpAnswerValues::map(metadata).value(QStringLiteral("cameraInfo")));
    const QImage thumbnail = scpAppDelegate::extractThumbnailFromFilePath(card.filename());
    card.setThumbnail(thumbnail);
    // A project without a thumbnail keeps a null image here and is not blended onto the
    // background.
    card.setThumbnailWithBackground(
        thumbnail.isNull() ? QImage()
                           : uiImageTransform::blendImageWithBackground(
                                 thumbnail, vornCommunityPicture(QStringLiteral("Gallery_Model_Background_600.png"))));

    const std::shared_ptr<scpMarketplaceUpload> upload = scpMarketplaceUpload::uploadFile(card.filename());
    if (makePublic) {
        if (!readUploadForm(dynamic_cast<DetailsMetadataUploadViewController*>(card.childVCForDetails()), *upload)) {
            // The preparing overlay stays up behind the alert and goes when the member answers it.
            // The upload object is dropped without having been started.
            showBlockAlertView(&card, QStringLiteral("Missing Fields"),
                               QStringLiteral("Name, Description, and Tags are required."), QStringLiteral("Ok"),
                               [app] { app->dismissAlertOverlay(QString(), 0.5); });
            card.endBackgroundNetworkTransaction();
            return;
        }
        upload->publish = true;
    } else {
        // A private upload has no form to read, so it carries fixed texts.
        upload->title = QStringLiteral("No Title");
        upload->tags = QStringLiteral("vexling");
        upload->description = QStringLiteral("No Description");
        upload->publish = false;
    }
    upload->thumbnail = card.thumbnail();
    upload->thumbnailAlt = card.thumbnailWithBackground();
    upload->camera = scpAnswerValues::text(card.camera()).value_or(QString());
    setUploadBlocks(card, *upload, makePublic);
    vornEnableLocalMenu(card);
    // The lambda's shared pointer keeps the upload alive until the timer fires. With the card as
    // context, a card destroyed within the 100 ms means the upload is never started.
    QTimer::singleShot(100, &card, [upload] { upload->start(); });
}

}  // namespace

VornDetailsPanel* VornDetailsViewController::makeUploadForm()
{
    return new DetailsMetadataUploadViewController(*this);
}

void VornDetailsViewController::upload(bool makePublic)
{
    // Without a profile no sign-in begins and neither callback below would run, so the menu is
    // enabled here.
    VornProfileViewController* profile = VornProfileViewController::workspaceProfile();
    if (!profile) {
        vornEnableLocalMenu(*this);
        return;
    }
    // The sign-in page, when it is needed, stands over the card.
    profile->setDelegate(this);
    QPointer<VornDetailsViewController> self(this);
    profile->communitySignInWithCompletionBlock(
        [self, makePublic] {
            if (self)
                prepareUpload(*self, makePublic);
        },
        [self] {
            if (self)
                vornEnableLocalMenu(*self);
        });
}

void VornDetailsViewController::onCancel()
{
    // The flag stops the upload at its next progress report, while cancelRequest acts at once on
    // the shared client.
    mStopUpload = true;
    vxMarketplace::sharedInstance().cancelRequest();
}
