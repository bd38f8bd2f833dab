/*
 * Collects one reply's body in memory and tells the owner of progress and of the end. start issues
 * the request and wires two signals: readyRead leads to receiveData and finished to finish, and
 * whichever comes first checks the status through receiveResponse. The endings that are reported
 * pass through complete, which drops the reply before calling back; stop and the destructor drop
 * it silently. A null mConnection means no transfer runs, and both handlers test it first.
 */
#include "Components/Qt/Utilities/URLConnection.h"

#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

URLConnection::URLConnection(const QNetworkRequest& request, ProgressBlock progress, CompletionBlock completion,
                             QObject* parent)
    : QObject(parent),
      mUrl(request.url()),
      mRequest(request),
      mProgressBlock(std::move(progress)),
      mCompletionBlock(std::move(completion))
{
}

URLConnection::URLConnection(const QUrl& url, ProgressBlock progress, CompletionBlock completion, QObject* parent)
    : URLConnection(QNetworkRequest(url), std::move(progress), std::move(completion), parent)
{
}

URLConnection::~URLConnection()
{
    dropConnection();
}

void URLConnection::start()
{
    if (mConnection)
        return;
    mResponseSeen = false;
    mContentLength = 0;
    mDownloadData.clear();
    mPreviousMilestone = 0;
    mConnection = uiNetworkAccess().get(mRequest);
    connect(mConnection, &QNetworkReply::readyRead, this, &URLConnection::receiveData);
    connect(mConnection, &QNetworkReply::finished, this, &URLConnection::finish);
}

void URLConnection::stop()
{
    dropConnection();
    mDownloadData = QByteArray();
    mContentLength = 0;
    mProgressBlock = {};
    mCompletionBlock = {};
}

float URLConnection::percentComplete() const
{
    if (mContentLength < 1)
        return 0;
    // Multiplied first, so that whole percentages come out whole.
    return float(100.0 * double(mDownloadData.size()) / double(mContentLength));
}

// Answers false when the answer ended the download. An answer that is not
// HTTP's has no status and is taken as it comes.
bool URLConnection::receiveResponse()
{
    mResponseSeen = true;
    const QVariant status = mConnection->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return true;
    // Only 200 passes, so another success such as 206 also ends here, and a 404 is reported under
    // the status domain before finish looks at the reply's own error.
    if (status.toInt() != 200) {
        const URLConnectionError error{QLatin1String(statusErrorDomain), status.toInt(),
                                       mConnection->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()};
        complete(nullptr, &error);
        return false;
    }
    bool valid = false;
    const qlonglong length = mConnection->rawHeader("Content-Length").trimmed().toLongLong(&valid);
    // A length above the 32-bit range is held at 2147483647; zero, negative or unreadable ones
    // become 0, which keeps percentComplete at 0.
    mContentLength = valid && length > 0 ? std::int32_t(std::min<qlonglong>(length, std::numeric_limits<std::int32_t>::max())) : 0;
    return true;
}

void URLConnection::receiveData()
{
    if (!mConnection || (!mResponseSeen && !receiveResponse()))
        return;
    const QByteArray piece = mConnection->readAll();
    // Tested before appending, so the piece that would cross the maximum is not kept; a body of
    // exactly that length passes.
    if (mDownloadData.size() + piece.size() > mMaximumLength) {
        const URLConnectionError error{QLatin1String(tooLongErrorDomain), 0,
                                       QStringLiteral("more than %1 bytes").arg(mMaximumLength)};
        complete(this, &error);
        return;
    }
    mDownloadData += piece;
    const float milestone = std::floor(percentComplete());
    // With a threshold of 5 and 1000 bytes announced, 49 bytes give 4 and no report, 73 give 7 and
    // one, and the next is due at 12.
    if (milestone - mPreviousMilestone >= float(mProgressThreshold)) {
        mPreviousMilestone = milestone;
        // A copy: the callback may stop or delete the download.
        if (const ProgressBlock progress = mProgressBlock)
            progress(*this);
    }
}

void URLConnection::finish()
{
    if (!mConnection || (!mResponseSeen && !receiveResponse()))
        return;
    // Takes what is still unread when the reply finishes; receiveData may end the transfer itself
    // when the body grows too long, leaving nothing to report here.
    if (mConnection->bytesAvailable() > 0) {
        receiveData();
        if (!mConnection)
            return;
    }
    if (mConnection->error() != QNetworkReply::NoError) {
        const URLConnectionError error{QLatin1String(networkErrorDomain), int(mConnection->error()),
                                       mConnection->errorString()};
        complete(this, &error);
        return;
    }
    complete(this, nullptr);
}

void URLConnection::complete(URLConnection* download, const URLConnectionError* error)
{
    // Dropped first, so the completion finds no transfer and may call start again. The error lives
    // in the caller's frame and is valid only during the callback.
    dropConnection();
    if (const CompletionBlock completion = mCompletionBlock)
        completion(download, error);
}

void URLConnection::dropConnection()
{
    uiDiscardReply(std::exchange(mConnection, nullptr), this);
}
