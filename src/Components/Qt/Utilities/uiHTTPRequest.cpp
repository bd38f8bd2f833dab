/*
 * Carries one request from start to a single end. startAsynchronous() clears the last outcome and
 * send() makes one attempt, whose reply signals feed receiveData() and replyEnded(), while a timer
 * restarted by progress watches for silence. A whole answer leaves through finishRequest(), which
 * may join and read it on another thread; every failure leaves through failWithError(). Both
 * routes call end() first and the delegate last, because the delegate may delete or restart the
 * request, so no code touches the request after telling it.
 */
#include "Components/Qt/Utilities/uiHTTPRequest.h"

#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

// 256 × 1024 = 262144 bytes.
constexpr qint64 kReadPiece = qint64(256) << 10;
/// An answer this large goes away from the main thread with its request.
constexpr qint64 kLetGoAway = qint64(1) << 20;

// Qt reports some answers as errors; for this client every answer that
// came whole is the server's word, whatever its status.
bool isAnswer(QNetworkReply::NetworkError error)
{
    // The two ranges rely on the order of Qt's error enum: a 404 (ContentNotFoundError) and a 503
    // fall inside them and count as answers, while a refused connection lies below both. Qt
    // reports status 400 as ProtocolInvalidOperationError, which lies outside the ranges and is
    // therefore named by itself.
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

}  // namespace

uiHTTPRequest::uiHTTPRequest(const QUrl& url, QObject* parent) : QObject(parent), mUrl(url)
{
    mSilence = new QTimer(this);
    mSilence->setSingleShot(true);
    connect(mSilence, &QTimer::timeout, this, &uiHTTPRequest::timedOut);
}

uiHTTPRequest::~uiHTTPRequest()
{
    // The reply goes first, so that none of its signals reaches a half-destroyed request.
    dropReply();
    if (mBody.size() >= kLetGoAway)
        uiLetGoOffMainThread(std::exchange(mBody, {}));
}

QString uiHTTPRequest::percentEncoded(const QString& value)
{
    // The value is encoded as UTF-8 and the result is pure ASCII, so Latin-1 loses nothing: "a
    // b&c" gives "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void uiHTTPRequest::addRequestHeader(const QByteArray& name, const QByteArray& value)
{
    // HTTP header names ignore case, so "accept" replaces the value of "Accept"; the entry keeps
    // its first spelling and its place.
    for (auto& header : mHeaders)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    mHeaders.append({name, value});
}

QByteArray uiHTTPRequest::responseHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : mResponseHeaders)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void uiHTTPRequest::startSynchronous()
{
    startAsynchronous();
    // Without a running request no end would come to quit the loop. A request that was running
    // before the call is not restarted: its end is awaited.
    if (!mRunning)
        return;
    // The end quits the loop before telling the delegate, so nothing here
    // touches the request after the wait.
    QEventLoop loop;
    mSyncLoop = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void uiHTTPRequest::startAsynchronous()
{
    if (mRunning)
        return;
    mRunning = true;
    mFinished = false;
    // Reset here and not in send(), which a retry calls again and which must keep the count.
    mRetryCount = 0;
    mError.reset();
    send();
}

void uiHTTPRequest::send()
{
    // A retry starts from nothing, so pieces of an attempt that timed out never mix with the next
    // answer.
    mStatus = 0;
    mBody.clear();
    mPieces.clear();
    mReceived = 0;
    mJSON = QJsonDocument();
    mResponseHeaders.clear();
    QNetworkRequest request(mUrl);
    for (const auto& [name, value] : mHeaders)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    uiTrustOnly(request, mCABundle);
    // A form takes precedence: it is posted whatever the method and the plain body are set to.
    if (QHttpMultiPart* parts = makeMultiPart()) {
        mReply = uiNetworkAccess().post(request, parts);
        // Qt reads the parts during the transfer, so they must live as long as the reply; as its
        // child they are deleted with it.
        parts->setParent(mReply);
    } else {
        // A post without a body still says how long it is: servers refuse
        // one that does not.
        if (mMethod == "POST" && mPostBody.isEmpty())
            request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        mReply = mPostBody.isEmpty() ? uiNetworkAccess().sendCustomRequest(request, mMethod)
                                     : uiNetworkAccess().sendCustomRequest(request, mMethod, mPostBody);
    }
    // What the reply holds for the main thread to take at once: a large
    // answer arrives in pieces of this size, never in one long copy.
    uiBoundReadBuffer(*mReply, kReadPiece);
    connect(mReply, &QNetworkReply::readyRead, this, [this] { receiveData(); });
    connect(mReply, &QNetworkReply::finished, this, &uiHTTPRequest::replyEnded);
    connect(mReply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        // start() without an argument reuses the interval set at the end of send(). Qt gives a
        // total of -1 when it is unknown, and the test also keeps out a division by 0; 512 of 2048
        // bytes reports 0.25.
        mSilence->start();
        if (mUploadProgress && total > 0)
            mUploadProgress->setProgress(float(double(sent) / double(total)));
    });
    connect(mReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        mSilence->start();
        if (mDownloadProgress && total > 0)
            mDownloadProgress->setProgress(float(double(received) / double(total)));
    });
    // Seconds to milliseconds: 30 becomes 30000. The wait for the first byte counts as silence
    // too.
    mSilence->start(int(mTimeOutSeconds * 1000));
}

bool uiHTTPRequest::receiveData()
{
    // An answer that says it is too long is refused before any of it is read.
    const qint64 announced = mReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // An answer without a length header reads as 0 here, so only the running count limits it. A
    // body of exactly the maximum length is still accepted.
    const QByteArray piece = announced > mMaximumLength ? QByteArray() : mReply->readAll();
    if (announced > mMaximumLength || mReceived + piece.size() > mMaximumLength) {
        dropReply();
        failWithError({QLatin1String(errorDomain), TooLong, QStringLiteral("more than %1 bytes").arg(mMaximumLength)});
        return false;
    }
    // Kept as it came: the whole is put together once, away from the main
    // thread for an answer read there.
    mPieces.append(piece);
    mReceived += piece.size();
    return true;
}

void uiHTTPRequest::replyEnded()
{
    // The reply can finish with bytes still in its buffer. After a false result the request may be
    // gone, so nothing else may run.
    if (mReply->bytesAvailable() > 0 && !receiveData())
        return;
    // All that is needed from the reply is copied before dropReply() gives it up.
    const QVariant status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = mReply->error();
    const QString description = mReply->errorString();
    mResponseHeaders = mReply->rawHeaderPairs();
    dropReply();
    // Both tests are needed: a connection lost halfway can leave a status of 200 together with a
    // transport error, and that is a failure.
    if (status.isValid() && isAnswer(error)) {
        mStatus = status.toInt();
        finishRequest();
    } else {
        failWithError({QLatin1String(errorDomain), ConnectionFailure, description});
    }
}

void uiHTTPRequest::timedOut()
{
    dropReply();
    // With 2 retries allowed there are up to three attempts, each with the full time-out. Other
    // failures are not retried.
    if (mRetryCount < mRetriesOnTimeout) {
        ++mRetryCount;
        send();
        return;
    }
    failWithError({QLatin1String(errorDomain), TimedOut, QStringLiteral("The request timed out")});
}

void uiHTTPRequest::cancel()
{
    if (!mRunning)
        return;
    dropReply();
    failWithError({QLatin1String(errorDomain), Cancelled, QStringLiteral("The request was cancelled")});
}

void uiHTTPRequest::clearDelegatesAndCancel()
{
    mDelegate = nullptr;
    mUploadProgress = nullptr;
    mDownloadProgress = nullptr;
    cancel();
}

void uiHTTPRequest::finishRequest()
{
    // With nothing to read, the request finishes within this call and the JSON stays null.
    if (!mReadsJSON && !mReader) {
        mBody = uiJoined(std::exchange(mPieces, {}));
        tellFinished();
        return;
    }
    auto body = std::make_shared<QByteArray>();
    auto json = std::make_shared<QJsonDocument>();
    // The work holds its own copies and shared results, never the request, which may be deleted
    // meanwhile. The silence timer was stopped with the reply, so a slow reading cannot time out.
    uiRunOffMainThread(
        [pieces = std::exchange(mPieces, {}), body, json, reader = mReader, readsJSON = mReadsJSON] {
            *body = uiJoined(pieces);
            if (reader)
                reader(*body);
            if (readsJSON)
                *json = QJsonDocument::fromJson(*body);
        },
        [request = QPointer<uiHTTPRequest>(this), ends = mEnds, body, json] {
            // The count catches a request cancelled and started again during the reading: ends was
            // 0, mEnds is now 1, and the old answer is dropped instead of finishing the new run.
            if (!request || request->mEnds != ends)
                return;
            request->mBody = std::move(*body);
            request->mJSON = std::move(*json);
            request->tellFinished();
        });
}

void uiHTTPRequest::tellFinished()
{
    // Ended first, so that the delegate finds the request finished and can start it again from its
    // callback.
    end();
    if (mDelegate)
        mDelegate->requestFinished(*this);
}

void uiHTTPRequest::failWithError(const uiHTTPError& error)
{
    // Set before the delegate is told, which reads it through error().
    mError = error;
    end();
    if (mDelegate)
        mDelegate->requestFailed(*this);
}

void uiHTTPRequest::end()
{
    ++mEnds;
    mSilence->stop();
    mRunning = false;
    mFinished = true;
    // The pointer is cleared before quitting, as the loop lives on the stack of
    // startSynchronous().
    if (QEventLoop* loop = std::exchange(mSyncLoop, nullptr))
        loop->quit();
}

void uiHTTPRequest::dropReply()
{
    mSilence->stop();
    uiDiscardReply(std::exchange(mReply, nullptr), this);
}
