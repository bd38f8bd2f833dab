/*
 * Sends one project file and two thumbnails through the shared community client as a chain of
 * single requests. The client's outcome callbacks only record the next state through advance() or
 * call fail(). The end of the request, in marketplaceDidFinishRequest(), then counts the step and
 * queues startStep(), which sends the request of the recorded state. Ids kept from earlier answers
 * feed the later requests, so the order of steps matters. finish() is the single way out, and
 * mEnded makes every call after the first do nothing.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceUpload.h"

#include "Apps/Plasmor/Qt/community/scpAnswerValues.h"
#include "Apps/Plasmor/Qt/community/scpCommunicationErrorAlert.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The buffer writes straight into `bytes`, so no temporary file is needed. A null image cannot be
// saved and gives an empty array.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

std::shared_ptr<scpMarketplaceUpload> scpMarketplaceUpload::uploadFile(const QString& name)
{
    return std::make_shared<scpMarketplaceUpload>(name);
}

// completeBaseName() drops only the last suffix: "ship.v2.kpf" gives the copy "ship.v2z.zlxg". The
// copy's name depends on the project's name alone, so two uploads of one project would share it.
scpMarketplaceUpload::scpMarketplaceUpload(const QString& name)
    : mSrcFilename(FileIO::getPathInDir(FileIO::FormFolder, name)),
      mTmpFilename(FileIO::getPathInDir(FileIO::FormFolder, QFileInfo(name).completeBaseName() + "z.zlxg"))
{
}

void scpMarketplaceUpload::start()
{
    Q_ASSERT(mState == GetServer && !mStarted);
    // Q_ASSERT is normally compiled out of release builds, so this check is what turns a second
    // call away there.
    if (mStarted)
        return;
    mStarted = true;
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (client.processingRequest()) {
        // Another request's owner keeps the client; this upload never began.
        QTimer::singleShot(0, [self = shared_from_this()] { self->finish(false); });
        return;
    }
    // From here the client shares ownership, so the caller may drop its own pointer. The early
    // exits queue finish() instead of calling it, so completionBlock runs only after start() has
    // returned.
    client.setDelegate(shared_from_this());
    mCurrentStep = 0;
    mTotalSteps = publish ? 9 : 8;
    beginBlock();
    const bool compressed =
        akDynamicDispatch::tryCallFunction(QStringLiteral("compressFile"), {mSrcFilename, mTmpFilename}).toBool();
    if (!compressed) {
        // Without the copy there is nothing to send, and no request to fail
        // and say so.
        QTimer::singleShot(0, [self = shared_from_this()] {
            scpCommunicationErrorAlert::show(nullptr, unpreparedMessage);
            self->finish(false);
        });
        return;
    }
    // The first request goes out directly. startStep() sends only the later ones and has nothing
    // to do for GetServer.
    client.getUploadServer();
}

vxMarketplaceSculptMetadata scpMarketplaceUpload::metadata() const
{
    vxMarketplaceSculptMetadata record;
    record.title = title;
    record.description = description;
    // Works on a copy because replace() changes the string in place. "red, big" becomes "red", two
    // blanks and "big"; skipping empty parts leaves the two tags "red" and "big".
    record.tags = QString(tags).replace(u',', u' ').split(u' ', Qt::SkipEmptyParts);
    record.categories = {QStringLiteral("vorn")};
    record.appName = QStringLiteral("VORN");
    record.version = QStringLiteral("1.0.9");
    const QVariant fileMetadata =
        akDynamicDispatch::tryCallFunction(QStringLiteral("getDocumentFileMetadata"), {mSrcFilename});
    record.parentAssetId =
        scpAnswerValues::text(scpAnswerValues::map(fileMetadata).value(QStringLiteral("parentAssetID")))
            .value_or(QString());
    return record;
}

void scpMarketplaceUpload::didGetUploadServer(vxMarketplace&, const QVariant& answer)
{
    mServer = vxMarketplace::uploadServerFromResults(answer).toString();
    advance(UploadProjectFile);
}

// Each answer names the file just sent; one without its id would shift every
// later id onto the wrong file.
void scpMarketplaceUpload::didUploadFile(vxMarketplace& client, const QVariant& fileItemIds)
{
    const std::optional<qint64> id = scpAnswerValues::integer(fileItemIds);
    if (!id) {
        fail(client);
        return;
    }
    // The three uploads share this callback, so the count of answers tells them apart: 0 is the
    // project, 1 the first thumbnail, 2 the second. It relies on startStep() sending them in that
    // order.
    switch (mFileIDs++) {
    case 0:
        mKpfFileID = *id;
        advance(UploadThumbnail);
        break;
    case 1:
        mThumbFileID = *id;
        advance(UploadThumbnailAlt);
        break;
    default:
        mThumbFileIDAlt = *id;
        advance(CreateAsset);
        break;
    }
}

void scpMarketplaceUpload::sculptDidCreateAsset(vxMarketplace& client, const QVariant& assetId)
{
    const std::optional<qint64> id = scpAnswerValues::integer(assetId);
    if (!id) {
        fail(client);
        return;
    }
    mAssetID = *id;
    advance(AddFile);
}

// Sends nothing itself. mAnswered lets marketplaceDidFinishRequest() tell a request that succeeded
// from one that merely ended, so this has to run before the request's end is reported.
void scpMarketplaceUpload::advance(State next)
{
    mState = next;
    mAnswered = true;
}

void scpMarketplaceUpload::fail(vxMarketplace& client)
{
    // State and flag are set before the cancel, so that if the request's end is reported from
    // within cancelRequest() it already takes the failure path. The alert still shows then, and
    // the second finish() does nothing.
    mState = Done;
    mFailed = true;
    client.cancelRequest();
    handleMarketplaceError();
}

// Unlike fail(), shows no alert and does not end the upload: that is left to the request's end, or
// to the caller when the request has already ended.
void scpMarketplaceUpload::stop(vxMarketplace& client)
{
    mState = Done;
    mFailed = true;
    client.cancelRequest();
}

void scpMarketplaceUpload::uploadProgress(vxMarketplace& client, int percent)
{
    if (mEnded)
        return;
    fileUploadProgressBlock(percent, &mShouldStop);
    if (mShouldStop)
        stop(client);
}

void scpMarketplaceUpload::marketplaceDidFinishRequest(vxMarketplace& client)
{
    if (mEnded)
        return;
    // A request that ended without its outcome was cancelled by someone
    // else: sending it again, or going on, would not be what was asked.
    if (mFailed || !mAnswered) {
        finish(false);
        return;
    }
    // Cleared for each step, or the last answer would pass for the next request's. A private
    // upload counts 1 of 8 up to 8 of 8, and the pass after that finds Done.
    mAnswered = false;
    ++mCurrentStep;
    progressBlock(mCurrentStep, mTotalSteps, &mShouldStop);
    if (mShouldStop) {
        stop(client);
        finish(false);
        return;
    }
    QTimer::singleShot(0, [self = shared_from_this()] { self->startStep(); });
}

void scpMarketplaceUpload::startStep()
{
    if (mEnded)
        return;
    // The only place that reports success, reached when the last answer has set Done and its
    // request has ended.
    if (mState == Done) {
        finish(true);
        return;
    }
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (client.processingRequest()) {
        // The client would ignore this step's request and the upload would
        // wait for good.
        finish(false);
        return;
    }
    // Set again for each step, since another owner may have taken and released the client between
    // two passes.
    client.setDelegate(shared_from_this());
    // The order of the steps comes from the callbacks, not from the enum's values: CreateAsset is
    // 5 but runs before AddFile, 4, which needs mAssetID.
    switch (mState) {
    case UploadProjectFile:
        akDynamicDispatch::tryCallFunction(QStringLiteral("declareMemoryUsageToCache"), {8 * 1024 * 1024});
        client.uploadFile(mTmpFilename, mServer);
        break;
    case UploadThumbnail:
        client.uploadData(pngOf(thumbnail), mServer);
        break;
    case UploadThumbnailAlt:
        client.uploadData(pngOf(thumbnailAlt), mServer);
        break;
    case CreateAsset:
        if (scpAppDelegate* delegate = scpAppDelegate::appDelegate())
            delegate->updateAlertOverlayCancelAvailability(false);
        client.sculptCreateAssetWithMetadata(metadata());
        break;
    case AddFile:
        client.sculptAddFile(mKpfFileID, mAssetID);
        break;
    case AddThumbnail:
        client.sculptAddThumbnail(mThumbFileID, mAssetID, camera);
        break;
    case AddThumbnailAlt:
        client.sculptAddThumbnailAlt(mThumbFileIDAlt, mAssetID, camera);
        break;
    case PublishAsset:
        client.sculptPublishAsset(mAssetID, true);
        break;
    case GetServer:
    case Done:
        break;
    }
}

void scpMarketplaceUpload::handleMarketplaceError()
{
    scpCommunicationErrorAlert::show(nullptr);
    finish(false);
}

void scpMarketplaceUpload::finish(bool success)
{
    if (mEnded)
        return;
    // Set before completionBlock, so that anything the block causes to call back here returns at
    // once.
    mEnded = true;
    mState = Done;
    QFile::remove(mTmpFilename);
    completionBlock(success);
    vxMarketplace& client = vxMarketplace::sharedInstance();
    // The block may have started another upload, which is then the delegate and must stay so.
    // Letting go comes last because the client's share may be the one keeping this object alive.
    if (client.delegate().get() == this)
        client.setDelegate(nullptr);
}
