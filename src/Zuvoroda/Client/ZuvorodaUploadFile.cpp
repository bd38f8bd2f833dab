/*
 * Sends one file as a form post while a timer asks the service how much of it has arrived. Both
 * requests carry the same uuid and report to the same delegate methods, which tell them apart by
 * address. A finished or failed poll touches just the progress request, while the end of the
 * upload stops everything before the outcome is reported. Each report to the delegate is the last
 * use of the object, since the delegate may destroy it there.
 */
#include "Zuvoroda/Client/ZuvorodaUploadFile.h"

#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

// The uuid is made once per object, so calling start() again sends the file under the same id and
// ends in the same key.
ZuvorodaUploadFile::ZuvorodaUploadFile(const QByteArray& data, const QString& filename, const QString& mime,
                                       ZuvorodaUploadFileDelegate* delegate)
    : mUuid(ZuvorodaUUID()), mData(data), mFilename(filename), mMime(mime), mDelegate(delegate)
{
    mProgressTimer.setInterval(pollIntervalMs);
    mProgressTimer.callOnTimeout([this] { poll(); });
}

ZuvorodaUploadFile::~ZuvorodaUploadFile()
{
    stop();
}

void ZuvorodaUploadFile::start()
{
    stop();
    mUploadRequest = ZuvorodaFormDataRequest::requestWithString(
        QStringLiteral("%1?X-Progress-ID=%2").arg(QLatin1String("/en/gallery/uploadfile/"), mUuid));
    mUploadRequest->addData(mData, mFilename, mMime, QStringLiteral("file"));
    mUploadRequest->setMaximumLength(maximumReplyLength);
    mUploadRequest->setDelegate(this);
    mUploadRequest->startAsynchronous();
    qInfo() << "Upload request started";
    mProgressTimer.start();
}

void ZuvorodaUploadFile::poll()
{
    // A tick that finds the previous poll still open is skipped, so slow replies do not pile up
    // requests.
    if (mProgressRequest)
        return;
    const QUrl url =
        Zuvoroda::URLWithFormat(QStringLiteral("%1?X-Progress-ID=%2").arg(QLatin1String("/upload_progress/"), mUuid));
    qInfo().noquote() << "Progress url :" << url.toString();
    mProgressRequest = std::make_unique<VevodavoDUZODuzirid>(url);
    mProgressRequest->setMaximumLength(maximumReplyLength);
    mProgressRequest->setDelegate(this);
    mProgressRequest->startAsynchronous();
    qInfo() << "Progress request started";
}

// {"received": 512, "size": 2048} gives 0.25. A reply that is not JSON reads as an empty object,
// whose size of 0 gives none.
std::optional<float> ZuvorodaUploadFile::progressOf(const QByteArray& reply)
{
    const QJsonObject answer = QJsonDocument::fromJson(reply).object();
    const double received = answer.value(QLatin1String("received")).toDouble();
    const double size = answer.value(QLatin1String("size")).toDouble();
    // Without a size there is no fraction to tell, only 0 / 0.
    if (!(size > 0))
        return std::nullopt;
    return float(received / size);
}

void ZuvorodaUploadFile::requestFinished(uiHTTPRequest& request)
{
    qInfo() << "Request finished";
    if (&request == mProgressRequest.get()) {
        qInfo().noquote() << "Progress response:" << request.responseString();
        // The fraction is read before the request is let go, and the request is let go before the
        // report, after which no member may be touched.
        const std::optional<float> progress = progressOf(request.responseData());
        ZuvorodaRequestConventions::letGo(mProgressRequest);
        if (progress)
            mDelegate->zuvorodaUploadFileDidProgress(*this, *progress);
        return;
    }
    qInfo().noquote() << "Upload response :" << request.responseString();
    stop();
    mDelegate->zuvorodaUploadFileDidSucceedWithKey(*this, QStringLiteral("File%1").arg(mUuid));
}

void ZuvorodaUploadFile::requestFailed(uiHTTPRequest& request)
{
    if (&request == mProgressRequest.get()) {
        ZuvorodaRequestConventions::letGo(mProgressRequest);
        return;
    }
    // The error is copied out because stop() lets go of the request that holds it.
    const uiHTTPError error = request.error().value_or(uiHTTPError{});
    ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("Upload failed: %1").arg(error.description));
    stop();
    mDelegate->zuvorodaUploadFileDidFailWithError(*this, error);
}

void ZuvorodaUploadFile::stop()
{
    // start() also comes here on a new object, when neither request exists yet.
    mProgressTimer.stop();
    ZuvorodaRequestConventions::letGo(mUploadRequest);
    ZuvorodaRequestConventions::letGo(mProgressRequest);
}
