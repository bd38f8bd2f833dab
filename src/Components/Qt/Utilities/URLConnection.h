// URLConnection, one HTTP body downloaded into memory with progress reports.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

class QNetworkReply;

/// Why a download ended without its body.
struct URLConnectionError {
    QString domain;
    int code = 0;
    QString description;
};

/// Downloads the body of one request through the application's HTTP client
/// (uiNetworkAccess) into memory. Progress is reported at whole-percent
/// milestones of the announced "Content-Length", each at most once; without
/// that header nothing is reported, but the body is still collected. The
/// completion reports the end exactly once: with the download and no error
/// on success; with the download and the client's error when the transfer
/// fails; with no download and an error in `statusErrorDomain` whose code is
/// the status when the answer is not 200; with the download and an error in
/// `tooLongErrorDomain` when the body outgrows `maximumLength`. The body
/// grows only as bytes arrive: the announced length is never allocated.
/// Lives on the main thread; callbacks run there.
class URLConnection : public QObject {
public:
    using ProgressBlock = std::function<void(URLConnection& download)>;
    /// `error` is null on success.
    using CompletionBlock = std::function<void(URLConnection* download, const URLConnectionError* error)>;

    static constexpr char statusErrorDomain[] = "URLConnection did not get error code 200, instead :";
    static constexpr char tooLongErrorDomain[] = "URLConnection got a body longer than its maximum length :";
    static constexpr char networkErrorDomain[] = "URLConnection network error :";
    static constexpr qint64 defaultMaximumLength = qint64(256) << 20;

    /// Made ready, not started. Either callback may be empty.
    URLConnection(const QNetworkRequest& request, ProgressBlock progress, CompletionBlock completion,
                  QObject* parent = nullptr);
    URLConnection(const QUrl& url, ProgressBlock progress, CompletionBlock completion, QObject* parent = nullptr);
    /// Cancels a running transfer without reporting.
    ~URLConnection() override;

    /// Starts the transfer; does nothing while one runs.
    void start();
    /// Cancels the transfer and forgets the body, the length and both
    /// callbacks, so that nothing more is reported.
    void stop();

    const QUrl& url() const { return mUrl; }
    const QNetworkRequest& urlRequest() const { return mRequest; }
    /// The running transfer; null before `start` and once it has ended.
    QNetworkReply* connection() const { return mConnection; }
    /// The announced "Content-Length"; 0 until a 200 answer arrives, and
    /// when it has none or an unreadable one.
    std::int32_t contentLength() const { return mContentLength; }
    const QByteArray& downloadData() const { return mDownloadData; }
    std::uint32_t progressThreshold() const { return mProgressThreshold; }
    void setProgressThreshold(std::uint32_t percent) { mProgressThreshold = percent; }
    float previousMilestone() const { return mPreviousMilestone; }
    /// 0 when `contentLength` is below 1, otherwise the bytes received as a
    /// percentage of it.
    float percentComplete() const;
    qint64 maximumLength() const { return mMaximumLength; }
    void setMaximumLength(qint64 bytes) { mMaximumLength = bytes; }

private:
    bool receiveResponse();
    void receiveData();
    void finish();
    /// Ends the transfer and reports the end; the download may be gone after.
    void complete(URLConnection* download, const URLConnectionError* error);
    void dropConnection();

    QUrl mUrl;
    QNetworkRequest mRequest;
    QNetworkReply* mConnection = nullptr;
    bool mResponseSeen = false;
    std::int32_t mContentLength = 0;
    QByteArray mDownloadData;
    std::uint32_t mProgressThreshold = 1;
    float mPreviousMilestone = 0;
    qint64 mMaximumLength = defaultMaximumLength;
    ProgressBlock mProgressBlock;
    CompletionBlock mCompletionBlock;
};
