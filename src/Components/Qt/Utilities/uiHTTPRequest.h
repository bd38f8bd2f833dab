// uiHTTPRequest, one HTTP request with a delegate, sent synchronously or
// asynchronously through the application's HTTP client.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QEventLoop;
class QHttpMultiPart;
class QNetworkReply;
class QTimer;
class uiHTTPRequest;

/// Receiver of a request's end: exactly one of the two, once.
class uiHTTPRequestDelegate {
public:
    virtual ~uiHTTPRequestDelegate() = default;
    virtual void requestFinished(uiHTTPRequest& request) = 0;
    virtual void requestFailed(uiHTTPRequest& request) = 0;
};

/// Receiver of upload or download progress, a fraction from 0 to 1.
class uiHTTPProgressDelegate {
public:
    virtual ~uiHTTPProgressDelegate() = default;
    virtual void setProgress(float progress) = 0;
};

/// Why a request failed.
struct uiHTTPError {
    QString domain;
    int code = 0;
    QString description;
};

/// Any HTTP answer finishes the request, whatever its status; only a
/// transport failure, a time-out after its retries, a body (or the length it
/// announces) past the maximum length or a cancel fail it. Certificates are verified against the system's
/// authorities, or only those of the CA bundle when one is set. The time-out
/// counts silence: it restarts with every byte sent or received. A redirect
/// is followed only to the request's own scheme, host and port; any other
/// fails the request (ConnectionFailure), and cookies go only over https to
/// the host that set them (see uiNetworkAccess). The body
/// grows only as bytes arrive. Lives on the main thread; the delegates are
/// not owned and are told on the main thread.
class uiHTTPRequest : public QObject {
public:
    static constexpr char errorDomain[] = "uiHTTPRequest";
    enum ErrorCode { ConnectionFailure = 1, TimedOut = 2, Cancelled = 4, TooLong = 5 };
    static constexpr qint64 defaultMaximumLength = qint64(256) << 20;
    static constexpr double defaultTimeOutSeconds = 30;

    explicit uiHTTPRequest(const QUrl& url, QObject* parent = nullptr);
    /// Cancels a running transfer without telling anyone.
    ~uiHTTPRequest() override;

    const QUrl& url() const { return mUrl; }
    /// A query value as an address carries it: every reserved character
    /// percent-encoded.
    static QString percentEncoded(const QString& value);

    void addRequestHeader(const QByteArray& name, const QByteArray& value);
    const QList<QPair<QByteArray, QByteArray>>& requestHeaders() const { return mHeaders; }
    /// "GET" unless set; a form request posts.
    void setRequestMethod(const QByteArray& method) { mMethod = method; }
    /// The body sent as it is with the method; a form request sends its own.
    void setPostBody(const QByteArray& body) { mPostBody = body; }
    /// A PEM file of the only authorities to trust; empty for the system's.
    void setCABundle(const QString& path) { mCABundle = path; }
    double timeOutSeconds() const { return mTimeOutSeconds; }
    void setTimeOutSeconds(double seconds) { mTimeOutSeconds = seconds; }
    int numberOfTimesToRetryOnTimeout() const { return mRetriesOnTimeout; }
    void setNumberOfTimesToRetryOnTimeout(int times) { mRetriesOnTimeout = times; }
    /// The retries made so far.
    int retryCount() const { return mRetryCount; }
    void setMaximumLength(qint64 bytes) { mMaximumLength = bytes; }
    /// Work on a whole answer done away from the main thread before the
    /// delegate hears that the request finished, for answers too costly to
    /// take in on the main thread: it keeps what it makes for the delegate.
    /// The request runs on meanwhile, so a cancel ends it as during the
    /// transfer.
    using AnswerReader = std::function<void(const QByteArray& body)>;
    void setAnswerReader(AnswerReader reader) { mReader = std::move(reader); }
    /// Reads the answer as JSON that way: responseJSON() then holds it (null
    /// for an answer that is not JSON).
    void setReadsJSON(bool reads) { mReadsJSON = reads; }
    const QJsonDocument& responseJSON() const { return mJSON; }

    void setDelegate(uiHTTPRequestDelegate* delegate) { mDelegate = delegate; }
    void setUploadProgressDelegate(uiHTTPProgressDelegate* delegate) { mUploadProgress = delegate; }
    void setDownloadProgressDelegate(uiHTTPProgressDelegate* delegate) { mDownloadProgress = delegate; }

    /// Returns once the request has finished or failed, after telling the
    /// delegate. Waits in a local event loop that takes no user input.
    void startSynchronous();
    /// Returns at once; does nothing while the request runs.
    void startAsynchronous();
    /// Fails a running request with `Cancelled`.
    void cancel();
    /// Forgets the delegates, then cancels: nothing more is told.
    void clearDelegatesAndCancel();

    bool isFinished() const { return mFinished; }
    /// 0 until an answer arrives.
    int responseStatusCode() const { return mStatus; }
    /// The answer's header of that name; empty when it has none.
    QByteArray responseHeader(const QByteArray& name) const;
    /// The whole answer, once the request has finished.
    const QByteArray& responseData() const { return mBody; }
    QString responseString() const { return QString::fromUtf8(mBody); }
    const std::optional<uiHTTPError>& error() const { return mError; }

protected:
    /// The body to send, made for each attempt; null for none.
    virtual QHttpMultiPart* makeMultiPart() { return nullptr; }
    /// The step after a whole answer: tells the delegate it finished, after
    /// reading the answer when it has an answer reader or reads JSON. Kinds of request that turn
    /// some answers into failures override it.
    virtual void finishRequest();
    /// Ends the request as failed and tells the delegate.
    void failWithError(const uiHTTPError& error);

private:
    void send();
    /// False when the body outgrew its limit: the request has then ended,
    /// and its delegate may have deleted it.
    bool receiveData();
    void replyEnded();
    void timedOut();
    void end();
    void dropReply();
    void tellFinished();

    QUrl mUrl;
    QByteArray mMethod = "GET";
    QByteArray mPostBody;
    QList<QPair<QByteArray, QByteArray>> mHeaders;
    QString mCABundle;
    double mTimeOutSeconds = defaultTimeOutSeconds;
    int mRetriesOnTimeout = 0;
    int mRetryCount = 0;
    qint64 mMaximumLength = defaultMaximumLength;
    bool mReadsJSON = false;
    AnswerReader mReader;
    uiHTTPRequestDelegate* mDelegate = nullptr;
    uiHTTPProgressDelegate* mUploadProgress = nullptr;
    uiHTTPProgressDelegate* mDownloadProgress = nullptr;

    QNetworkReply* mReply = nullptr;
    QTimer* mSilence = nullptr;
    QEventLoop* mSyncLoop = nullptr;
    bool mRunning = false;
    bool mFinished = false;
    int mStatus = 0;
    QList<QPair<QByteArray, QByteArray>> mResponseHeaders;
    /// The answer as it arrives; the whole, `mBody`, once it has ended.
    QByteArrayList mPieces;
    qint64 mReceived = 0;
    QByteArray mBody;
    QJsonDocument mJSON;
    /// Counts the request's ends: a reading of an answer that an end
    /// overtook has nothing left to finish.
    quint64 mEnds = 0;
    std::optional<uiHTTPError> mError;
};
